/*
 * Gathers the paths that output must not replace by following names from file to file. Version
 * maps and model defaults give layout names, and the first line of each layout gives a template
 * name. Each stage collects its names from all folders before the next one searches, because a map
 * in one folder may name a file that lies only in the other. Sets drop repeated names.
 */
#include "report/program_folder_files.h"

#include <set>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "dump/device_model.h"
#include "report/layout_file.h"
#include "report/layout_line.h"
#include "report/report_request.h"
#include "workspace/process_environment.h"
#include "workspace/program_folder_path.h"
#include "workspace/settings.h"
#include "workspace/working_copy.h"

namespace zorvel {

void AddProgramFolderFiles(const DataLocations& locations, ProtectedFiles& files) {
  files.Add(locations.settings_folder / kSettingsFileName, "файл настроек программы");
  files.Add(WorkingCopyPath(locations.working_copy_folder), "рабочая копия считывания");
  files.Add(UnsavedMarkerPath(locations.working_copy_folder), "отметка несохраненного считывания");

  // The user's data folder replaces shipped files by name, so each name is
  // looked for in both.
  std::vector<std::filesystem::path> folders = {locations.shipped_data};
  if (!locations.user_data.empty()) folders.push_back(locations.user_data);

  std::set<std::string> layout_names;
  // The defaults go in first, so every known model's layout is covered even if no version map
  // loads.
  for (DeviceModel model : kAllModels) layout_names.insert(std::string(DefaultLayoutName(Designation(model))));
  for (const std::filesystem::path& folder : folders) {
    files.Add(folder / kVersionMapName, "таблица версий из папки программы");
    // A map that fails to load adds no names, but its own path is already in the list.
    if (Result<IniFile> map = IniFile::Load(folder / kVersionMapName); map.ok()) {
      for (std::string& name : map->AllValues()) layout_names.insert(std::move(name));
    }
  }
  // "нет" marks a missing entry and is no file name. It is removed after both maps are merged,
  // since either may contain it.
  layout_names.erase(std::string(kNoLayoutName));

  std::set<std::string> template_names;
  for (const std::string& name : layout_names) {
    for (const std::filesystem::path& folder : folders) {
      Result<std::filesystem::path> layout = ResolveInProgramFolder(folder, name, "описания отчета");
      if (!layout.ok()) continue;
      files.Add(*layout, "файл описания отчета из папки программы");
      LayoutReadOutcome read = ReadLayoutFile(*layout);
      if (!read.ok || read.lines.empty()) continue;
      Result<std::string_view> template_name = LayoutLine(read.lines[0]).Text(1, "имя шаблона отчета");
      // The view is copied into an owned string because `read` ends with this iteration.
      if (template_name.ok()) template_names.insert(std::string(*template_name));
    }
  }
  for (const std::string& name : template_names) {
    for (const std::filesystem::path& folder : folders) {
      Result<std::filesystem::path> workbook = ResolveInProgramFolder(folder, name, "шаблона отчета");
      if (workbook.ok()) files.Add(*workbook, "шаблон отчета из папки программы");
    }
  }
}

ProtectedFiles ProgramFiles(const DataLocations& in_use) {
  ProtectedFiles files;
  files.AddRunningProgram();
  AddProgramFolderFiles(in_use, files);
  // If the process's own locations cannot be found, the list still holds the running program and
  // the folders in use.
  if (Result<DataLocations> own = LocateProcessData(); own.ok()) AddProgramFolderFiles(*own, files);
  return files;
}

}  // namespace zorvel
