#pragma once
// Texts that reach the terminal. A dump's passport, a file name found in a
// folder, a layout's text: any of them may carry control characters, and an
// escape sequence printed raw would act on the user's terminal.
#include <string>
#include <string_view>

namespace zorvel::cli {

// `text` with every control character (C0, DEL, and the C1 range that
// cp1251's undefined byte decodes to) and every byte that is not UTF-8
// replaced by '?'.
std::string Printable(std::string_view text);

// The same, but tabs and line ends stay: for tab-separated lines whose
// fields have had their own control characters taken out.
std::string PrintableLines(std::string_view text);

}  // namespace zorvel::cli
