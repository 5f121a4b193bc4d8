#pragma once
// A whole-text regular expression matcher that means the same on every
// system: GoogleTest's own falls back on Windows to a simple syntax without
// brackets or counts.
#include <gmock/gmock.h>

#include <regex>
#include <string>

namespace zorvel::test {

MATCHER_P(MatchesPattern, pattern, "matches the regular expression " + std::string(pattern)) {
  return std::regex_match(std::string(arg), std::regex(std::string(pattern)));
}

}  // namespace zorvel::test
