#include "base/program_version.h"

#include "base/version.h"

namespace zorvel {

ProgramVersion RunningProgramVersion() { return {kVersionMajor, kVersionMinor}; }

}  // namespace zorvel
