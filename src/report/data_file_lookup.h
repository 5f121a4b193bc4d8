#pragma once
// The report's data files (the version map, the layout files, the templates)
// by name: a file of that name in the user's own data folder replaces the
// shipped one, so a site's version map or a layout delivered later needs no
// change to the installed program.
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace zorvel {

// The path of `name` in user_data when a file is there, else in shipped.
// `name` must pass ResolveInProgramFolder in both (relative, no ".."); `what`
// names the file in that error. An empty user_data is no folder at all. A
// name found nowhere gives its shipped path, which is what a message about
// the missing file should name.
Result<std::filesystem::path> FindDataFile(const std::filesystem::path& user_data, const std::filesystem::path& shipped,
                                           std::string_view name, std::string_view what);

}  // namespace zorvel
