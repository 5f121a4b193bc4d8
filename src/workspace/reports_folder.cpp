/*
 * Picks the reports folder from the first source that names one: the settings, then the locations,
 * then the environment.
 */
#include "workspace/reports_folder.h"
#include "base/utf8_path.h"

namespace zorvel {

std::filesystem::path ReportsFolder(const Settings& settings, const DataLocations& locations,
                                    const Environment& environment) {
  // An absolute setting replaces settings_folder in operator/, so both kinds need only this line.
  if (!settings.reports_folder.empty()) return locations.settings_folder / PathFromUtf8(settings.reports_folder);
  if (!locations.reports_folder.empty()) return locations.reports_folder;
  return DefaultReportsFolder(environment);
}

}  // namespace zorvel
