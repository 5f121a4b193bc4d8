#pragma once
// Where reports go, decided once for the window and zorvel-cli alike.
#include <filesystem>

#include "workspace/data_locations.h"
#include "workspace/settings.h"

namespace zorvel {

// "Папка отчетов" of the settings (a relative one lies below the settings
// folder, as the working folder does); else the documents folder's "ZORVEL"
// the locations name, or the environment's when they name none (a program
// folder given as such). Empty when nothing names a folder (no home).
std::filesystem::path ReportsFolder(const Settings& settings, const DataLocations& locations,
                                    const Environment& environment);

}  // namespace zorvel
