#pragma once
// The Environment of the running process: its variables, its executable, the
// folders it was built for and the real file system.
#include "workspace/data_locations.h"

namespace zorvel {

Environment ProcessEnvironment();

// The locations of this process (LocateData of ProcessEnvironment()).
Result<DataLocations> LocateProcessData();

}  // namespace zorvel
