/*
 * Finds type names that are defined more than once in the headers below src/. It gathers the
 * headers, matches each line against a pattern for the opening of a struct or class, and groups
 * the hits by name.
 */
#include "type_definitions.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>

namespace zorvel::layering {

namespace fs = std::filesystem;

std::vector<std::string> TypesDefinedTwice(const fs::path& root) {
  // A definition opens its body on its own line: "struct X {", "class X final
  // : public Y {"; a declaration ends in ";".
  static const std::regex kDefinition(R"(^(?:struct|class) ([A-Za-z_][A-Za-z0-9_]*)\b[^;]*\{\s*$)");
  // Keyed by the bare name, so equal names in different namespaces are counted together.
  std::map<std::string, std::vector<std::string>> headers_of;
  std::vector<fs::path> headers;
  if (fs::is_directory(root / "src")) {
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
      if (entry.is_regular_file() && entry.path().extension() == ".h") headers.push_back(entry.path());
    }
  }
  std::sort(headers.begin(), headers.end());
  for (const fs::path& header : headers) {
    std::ifstream in(header);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      // The pattern starts at the first column, so indented nested types do not match.
      if (std::regex_match(line, match, kDefinition)) {
        headers_of[match[1]].push_back(header.lexically_relative(root).generic_string());
      }
    }
  }
  std::vector<std::string> twice;
  for (const auto& [name, files] : headers_of) {
    if (files.size() < 2) continue;
    std::string text = name + ":";
    // Only the first file follows the colon directly, giving "Cell: src/a.h, src/b.h".
    for (const std::string& file : files) text += (text.back() == ':' ? " " : ", ") + file;
    twice.push_back(text);
  }
  return twice;
}

}  // namespace zorvel::layering
