#pragma once
// Where a command finds the program's data and the user's files.
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/output_target.h"
#include "workspace/data_locations.h"

namespace zorvel::cli {

// Everything in `program_folder` when the user gave one (--program-folder),
// else where the process's surroundings put it. When they cannot be decided
// the message goes to stderr under the command's name and nothing is returned.
std::optional<DataLocations> CommandLocations(const std::optional<std::filesystem::path>& program_folder,
                                              std::string_view command);

// The running program and its own files where the process's surroundings put
// them, for a command that writes a file and has no program folder option
// (simulate, layout): it must not write over them. Only the running program
// when the surroundings cannot be decided.
ProtectedFiles ProgramFilesOfThisProcess();

}  // namespace zorvel::cli
