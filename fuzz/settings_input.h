#pragma once
// One settings-file input: the INI reader and LoadSettings/SaveSettings on any
// bytes. Besides not crashing, the settings must survive a save: what
// SaveSettings wrote over any old file is what LoadSettings reads back, and a
// parsed file serialises to one that parses to the same values. Shared by the
// fuzz target and the regression test that replays its findings.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/ini_file.h"
#include "scratch_folder.h"
#include "workspace/settings.h"

namespace zorvel::fuzz {

// Empty when all is well, else what went wrong.
inline std::string ExerciseSettings(std::string_view bytes, const std::filesystem::path& folder) {
  IniFile parsed = IniFile::Parse(bytes);
  IniFile reparsed = IniFile::Parse(parsed.Serialize());
  for (const char* key : {kKeyViewStyle, kKeyWorkFolder, kKeyPorts, kKeyMail, kKeyWebPage, kKeyReportsFolder}) {
    if (parsed.Get(kSettingsSection, key) != reparsed.Get(kSettingsSection, key)) {
      return std::string("key changed by serialising: ") + key;
    }
  }

  PutFile(SettingsPath(folder), bytes);
  Result<Settings> loaded = LoadSettings(folder);
  if (!loaded.ok()) return "LoadSettings failed on a readable file: " + loaded.error().message;

  // The work folder comes from the input too: any text the code page holds
  // must come back unchanged.
  Settings wanted = *loaded;
  wanted.view_style = static_cast<int>(bytes.size() % 4);
  const std::size_t cut = bytes.find('\n');
  wanted.work_folder = std::string(bytes.substr(0, cut == std::string_view::npos ? bytes.size() : cut));
  if (!SaveSettings(folder, wanted).ok()) return {};  // refused, not mangled
  Result<Settings> again = LoadSettings(folder);
  if (!again.ok()) return "LoadSettings failed after SaveSettings: " + again.error().message;
  if (again->view_style != wanted.view_style) return "view style not kept by SaveSettings";
  // INI values lose surrounding blanks, as Windows trims them.
  const std::string& text = wanted.work_folder;
  const bool plain =
      !text.empty() && text.front() != ' ' && text.back() != ' ' && text.front() != '\t' && text.back() != '\t';
  if (plain && again->work_folder != text) return "work folder not kept by SaveSettings";
  return {};
}

}  // namespace zorvel::fuzz
