#pragma once
// Where a command finds the program's data and the user's files.
#include <filesystem>
#include <optional>
#include <string_view>

#include "workspace/data_locations.h"

namespace zorvel::cli {

// Everything in `program_folder` when the user gave one (--program-folder),
// else where the process's surroundings put it. When they cannot be decided
// the message goes to stderr under the command's name and nothing is returned.
std::optional<DataLocations> CommandLocations(const std::optional<std::filesystem::path>& program_folder,
                                              std::string_view command);

}  // namespace zorvel::cli
