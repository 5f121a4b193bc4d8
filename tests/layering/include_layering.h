#pragma once
// Reads the `#include` lines of a source tree and finds the ones that break its
// layering: a folder using a folder it does not build on, or a file outside the
// GUI including a Qt header. The core libraries already declare their links in
// CMake, but a header-only use slips past the linker; this check does not.
#include <filesystem>
#include <string>
#include <vector>

namespace zorvel::layering {

struct IncludeScan {
  int files = 0;     // source files read
  int includes = 0;  // `#include "..."` lines between folders of the table
  // "src/dump/x.h:3: #include \"report/y.h\": dump may not use report (...)"
  std::vector<std::string> violations;
};

// Scans src/, cli/, tools/, bench/, fuzz/ and tests/ under `root` (tests/data aside).
IncludeScan ScanTree(const std::filesystem::path& root);

}  // namespace zorvel::layering
