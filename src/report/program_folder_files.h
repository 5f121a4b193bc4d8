#pragma once
// The files the program keeps in its folders: the settings, the reading's
// working copy, the version maps, every layout file they name or fall back to
// and every template those layouts name, both as shipped and as the user's
// own data folder replaces them. No command writes a report, a dump or a
// layout over any of them.
#include "base/output_target.h"
#include "workspace/data_locations.h"

namespace zorvel {

// Adds those that exist to `files`. A layout that cannot be read names no
// template; that is its own report's error, not this one's.
void AddProgramFolderFiles(const DataLocations& locations, ProtectedFiles& files);

// What no output of a run may replace: the running program and the programs
// beside it, the files of the program folder in use (`in_use`, which a
// --program-folder may point elsewhere) and those of the process's own
// surroundings (the installed or portable copy), whichever is used.
ProtectedFiles ProgramFiles(const DataLocations& in_use);

}  // namespace zorvel
