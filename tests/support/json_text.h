#pragma once
// A text as JSON writes it inside a string: the commands' JSON output holds
// Windows paths with each backslash doubled.
#include <string>
#include <string_view>

namespace zorvel::test {

inline std::string JsonEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace zorvel::test
