/*
 * Reads the include lines of the source folders as plain text and checks them against a fixed
 * table of which folder builds on which. ScanTree drives the work: it gathers and sorts the files,
 * finds the folder each one belongs to and turns its quoted includes into target folders. Those
 * are judged by a search along the table's links, while angle-bracket includes are judged only by
 * whether a Qt header is allowed in that place. Findings are collected as text lines in the
 * returned IncludeScan, so one broken rule does not end the scan.
 */
#include "include_layering.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>

namespace zorvel::layering {
namespace {

namespace fs = std::filesystem;

// The folders each folder builds on, the same links its CMakeLists.txt
// declares. A use is allowed along any chain of them: report may use base
// through dump, logs may use dump through records. The logs and the register
// describe a dump from its records alone, never through the report or a
// workbook.
const std::map<std::string, std::vector<std::string>>& BuildsOn() {
  // Defined before kTable because the cli and fuzz rows copy it. Files of a folder without a row
  // are reported by ScanTree, so a new folder needs its row here.
  static const std::vector<std::string> kTop = {"app", "browser", "simulator"};
  static const std::map<std::string, std::vector<std::string>> kTable = {
      {"base", {}},
      {"dump", {"base"}},
      {"records", {"dump"}},
      {"spreadsheet", {"base"}},
      {"workspace", {"base"}},
      {"acquisition", {"dump", "workspace"}},
      {"report", {"dump", "records", "spreadsheet", "workspace"}},
      {"logs", {"records"}},
      {"register", {"logs", "workspace"}},
      {"protocol", {"logs"}},
      {"browser", {"dump"}},
      {"simulator", {"dump"}},
      {"app", {"acquisition", "protocol", "register", "report"}},
      {"gui", {"app", "browser"}},
      {"cli", kTop},
      {"fuzz", kTop},
      {"tools", {"gui", "simulator"}},
      {"bench", {"gui", "register", "simulator"}},
      {"tests", {"gui", "register", "simulator"}},
  };
  return kTable;
}

// Depth-first search from `from` along the table's links. For report and base it pops report, then
// workspace, the last folder pushed, then base, and returns true. `seen` keeps a folder reached by
// several chains from being expanded again and would also end the search if the table had a cycle.
bool MayUse(const std::string& from, const std::string& to) {
  std::set<std::string> seen;
  std::vector<std::string> todo = {from};
  while (!todo.empty()) {
    std::string unit = todo.back();
    todo.pop_back();
    if (unit == to) return true;
    if (!seen.insert(unit).second) continue;
    auto found = BuildsOn().find(unit);
    if (found != BuildsOn().end()) todo.insert(todo.end(), found->second.begin(), found->second.end());
  }
  return false;
}

std::vector<std::string> Parts(const fs::path& path) {
  std::vector<std::string> parts;
  for (const fs::path& part : path) parts.push_back(part.string());
  return parts;
}

// src/<folder>/... is <folder> (src/gui/... is "gui"), everything else is
// named by its top folder (cli, tests, ...).
std::string UnitOfFile(const fs::path& relative) {
  // A file directly in src/ has only two parts and yields "src", which has no row in the table and
  // is therefore reported.
  const std::vector<std::string> parts = Parts(relative);
  if (parts[0] != "src" || parts.size() < 3) return parts[0];
  return parts[1];
}

bool MayIncludeQt(const fs::path& relative) {
  const std::vector<std::string> parts = Parts(relative);
  if (parts[0] == "tools") return true;
  if (parts.size() < 3) return false;
  return (parts[0] == "src" || parts[0] == "tests" || parts[0] == "bench") && parts[1] == "gui";
}

// The folder an `#include "..."` names: a folder of src/, or nothing for a
// header found next to the including file.
std::optional<std::string> UnitOfInclude(const fs::path& root, const std::string& include) {
  const std::vector<std::string> parts = Parts(fs::path(include));
  if (parts.size() < 2 || parts[0] == "." || parts[0] == "..") return std::nullopt;
  // A row in the table is enough even when the folder is missing on disk. A folder of src/ without
  // a row is still returned, so that ScanTree can report it; a name such as "gmock/gmock.h" is
  // neither and is ignored.
  const bool in_table = BuildsOn().count(parts[0]) != 0;
  if (!in_table && !fs::is_directory(root / "src" / parts[0])) return std::nullopt;
  return parts[0];
}

struct IncludeLine {
  int number;
  char opening;  // '"' or '<'
  std::string name;
};

std::vector<IncludeLine> ReadIncludes(const fs::path& file) {
  std::vector<IncludeLine> found;
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') continue;
    at = line.find_first_not_of(" \t", at + 1);
    // Only the first seven characters are compared; the check for a quote or "<" below then drops
    // longer words such as include_next.
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) continue;
    const char closing = line[at] == '"' ? '"' : '>';
    const std::size_t end = line.find(closing, at + 1);
    if (end == std::string::npos) continue;
    // For `#include "a/b.h"` the opening quote is at 9 and the closing one at 15, so 5 characters
    // from 10 are taken.
    found.push_back({number, line[at], line.substr(at + 1, end - at - 1)});
  }
  return found;
}

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".in";
}

}  // namespace

IncludeScan ScanTree(const fs::path& root) {
  IncludeScan scan;
  std::vector<fs::path> files;
  for (const char* top : {"src", "cli", "tools", "bench", "fuzz", "tests"}) {
    // The recursive iterator throws on a folder that does not exist, and a tree need not have all
    // six.
    if (!fs::is_directory(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const fs::path relative = entry.path().lexically_relative(root);
      if (entry.is_regular_file() && IsSource(relative) &&
          Parts(relative)[0] + "/" + Parts(relative)[1] != "tests/data") {
        files.push_back(relative);
      }
    }
  }
  // Directory iteration has no fixed order; sorting keeps the violations in the same order on each
  // run.
  std::sort(files.begin(), files.end());
  for (const fs::path& relative : files) {
    ++scan.files;
    const std::string from = UnitOfFile(relative);
    const bool from_known = BuildsOn().count(from) != 0;
    if (!from_known)
      scan.violations.push_back(relative.generic_string() + ": folder \"" + from + "\" is not in the layering table");
    for (const IncludeLine& include : ReadIncludes(root / relative)) {
      const std::string where = relative.generic_string() + ":" + std::to_string(include.number) + ": #include " +
                                include.opening + include.name + (include.opening == '"' ? '"' : '>');
      if (include.opening == '<') {
        // A Qt header is recognised by its leading capital Q alone, which covers both QWidget and
        // QtCore/QString.
        if (include.name.rfind("Q", 0) == 0 && !MayIncludeQt(relative)) {
          scan.violations.push_back(where + ": Qt outside src/gui, tools, tests/gui and bench/gui");
        }
        continue;
      }
      const std::optional<std::string> to = UnitOfInclude(root, include.name);
      // `to` must be tested before it is dereferenced. A file whose own folder has no row was
      // already reported once above, so its includes add nothing more.
      if (!to || *to == from || !from_known) continue;
      // Counted before the verdict, so forbidden includes are part of the number too.
      ++scan.includes;
      if (BuildsOn().count(*to) == 0) {
        scan.violations.push_back(where + ": folder src/" + *to + " is not in the layering table");
      } else if (!MayUse(from, *to)) {
        scan.violations.push_back(where + ": " + from + " may not use " + *to);
      }
    }
  }
  return scan;
}

}  // namespace zorvel::layering
