#pragma once
// JSON string literals for machine-readable output.
#include <string>
#include <string_view>

namespace zorvel::cli {

// The text as a quoted JSON string: quotes, backslashes and control characters
// escaped; bytes that are not valid UTF-8 (a file name can hold any bytes)
// become U+FFFD, so the output is always valid UTF-8.
std::string JsonString(std::string_view utf8);

}  // namespace zorvel::cli
