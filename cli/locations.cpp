/*
 * Resolves data folders for commands and collects the files they must not overwrite. Both
 * functions may ask LocateProcessData, but only CommandLocations reports its failure.
 */
#include "locations.h"

#include <cstdio>

#include "report/program_folder_files.h"
#include "terminal_text.h"
#include "workspace/process_environment.h"

namespace zorvel::cli {

std::optional<DataLocations> CommandLocations(const std::optional<std::filesystem::path>& program_folder,
                                              std::string_view command) {
  if (program_folder) return LocationsInOneFolder(*program_folder);
  Result<DataLocations> located = LocateProcessData();
  if (located.ok()) return *located;
  // The precision bounds the output because a string_view need not end in a zero byte.
  std::fprintf(stderr, "zorvel-cli %.*s: %s\n", static_cast<int>(command.size()), command.data(),
               Printable(located.error().message).c_str());
  return std::nullopt;
}

ProtectedFiles ProgramFilesOfThisProcess() {
  ProtectedFiles files;
  files.AddRunningProgram();
  // A failure here is silent and leaves the shorter list.
  if (Result<DataLocations> located = LocateProcessData(); located.ok()) AddProgramFolderFiles(*located, files);
  return files;
}

}  // namespace zorvel::cli
