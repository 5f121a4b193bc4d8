#pragma once
// Where the program's trace goes: beside the working copy, which is the state
// folder of an installed program ($XDG_STATE_HOME/zorvel) and the program's
// own folder for a portable copy.
#include <filesystem>

#include "base/trace_log.h"
#include "workspace/data_locations.h"

namespace zorvel {

inline std::filesystem::path TraceFilePath(const DataLocations& locations) {
  return locations.working_copy_folder / kTraceFileName;
}

}  // namespace zorvel
