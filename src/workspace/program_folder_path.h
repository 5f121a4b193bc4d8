#pragma once
// Names that come from data files (the version map, a layout's template) must
// stay inside the program folder.
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace zorvel {

// folder / name, when `name` is a relative path without a ".." component.
// Backslashes count as separators, as in the Windows-made data files. `what`
// names the file in the message ("шаблон отчета").
Result<std::filesystem::path> ResolveInProgramFolder(const std::filesystem::path& program_folder, std::string_view name,
                                                     std::string_view what);

}  // namespace zorvel
