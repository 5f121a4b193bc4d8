/*
 * Turns a name found in a data file into a path below the program folder, judging the text alone;
 * whether the file exists is left to the caller.
 */
#include "workspace/program_folder_path.h"

#include <string>

#include "base/utf8_path.h"

namespace zorvel {

Result<std::filesystem::path> ResolveInProgramFolder(const std::filesystem::path& program_folder, std::string_view name,
                                                     std::string_view what) {
  std::string quoted = "\"" + std::string(name) + "\"";
  std::string outside = "Имя файла " + std::string(what) + " " + quoted;
  if (name.empty()) return Error{"Не указано имя файла " + std::string(what)};
  std::string relative(name);
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  // Tested after the backslashes are turned, so "\a" is caught like "/a". An absolute right side
  // of operator/ would replace program_folder altogether.
  if (relative.front() == '/' || (relative.size() >= 2 && relative[1] == ':')) {
    return Error{outside + " должно быть задано относительно папки программы"};
  }
  const std::filesystem::path path = PathFromUtf8(relative);
  // Whole components are compared: "a/../b" is refused, while "a..b" passes.
  for (const auto& part : path) {
    if (part == "..") return Error{outside + " ведет за пределы папки программы"};
  }
  return program_folder / path;
}

}  // namespace zorvel
