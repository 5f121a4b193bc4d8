/*
 * Moves the program's settings between the ini file and a Settings value. LoadSettings reads the
 * keys one by one, with a default for those that are missing. Both savers load the file again,
 * change their own keys in memory and write the whole back, so that the values they do not own
 * survive. Lists travel as text joined by ";", which the helpers at the top split and join.
 */
#include "workspace/settings.h"

#include <exception>
#include <string>

#include "base/ini_file.h"
#include "base/utf8_path.h"

namespace zorvel {
namespace {

// Trims blanks and drops empty pieces: " COM1;;COM2 " gives COM1 and COM2, and an empty text gives
// no ports.
std::vector<std::string> SplitPorts(const std::string& text) {
  std::vector<std::string> ports;
  size_t start = 0;
  // After the last piece start becomes size + 1, which ends the loop. A start equal to the size is
  // a last empty piece, dropped like the others.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    size_t b = piece.find_first_not_of(' ');
    size_t e = piece.find_last_not_of(' ');
    if (b != std::string::npos) ports.push_back(piece.substr(b, e - b + 1));
    start = end + 1;
  }
  return ports;
}

// Whole numbers separated by ";"; anything else in the text gives no list.
std::vector<int> SplitNumbers(const std::string& text) {
  std::vector<int> numbers;
  size_t start = 0;
  // An empty text is an empty list, not a bad number, so it never reaches stoi.
  while (!text.empty() && start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(start, end - start);
    size_t used = 0;
    try {
      // stoi skips leading white space but throws on an empty piece or a number too large for int.
      // So "10; 20" gives 10 and 20, while "10;20;" gives no list because of its last, empty
      // piece.
      numbers.push_back(std::stoi(piece, &used));
    } catch (const std::exception&) {
      return {};
    }
    // stoi stops at the first character that is not part of the number: "12px" leaves used at 2
    // and the "p" refuses the list, while the blank in "12 " is accepted.
    if (piece.find_first_not_of(' ', used) != std::string::npos) return {};
    start = end + 1;
  }
  return numbers;
}

// The inverse of SplitNumbers: 10 and 20 become "10;20", without a closing ";", which SplitNumbers
// would refuse. An empty list becomes an empty text.
std::string JoinNumbers(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ";") + std::to_string(n);
  return text;
}

}  // namespace

std::filesystem::path SettingsPath(const std::filesystem::path& program_folder) {
  return program_folder / kSettingsFileName;
}

Result<Settings> LoadSettings(const std::filesystem::path& program_folder) {
  Result<IniFile> ini = IniFile::Load(SettingsPath(program_folder));
  if (!ini) return ini.error();
  Settings s;
  s.view_style = ini->GetInt(kSettingsSection, kKeyViewStyle, 3);
  s.work_folder = ini->GetString(kSettingsSection, kKeyWorkFolder, PathToUtf8(program_folder));
  s.ports = SplitPorts(ini->GetString(kSettingsSection, kKeyPorts, ""));
  s.support_mail = ini->GetString(kSettingsSection, kKeyMail, s.support_mail);
  s.web_page = ini->GetString(kSettingsSection, kKeyWebPage, s.web_page);
  s.reports_folder = ini->GetString(kSettingsSection, kKeyReportsFolder, "");
  s.window_geometry = SplitNumbers(ini->GetString(kSettingsSection, kKeyWindowGeometry, ""));
  s.window_maximised = ini->GetInt(kSettingsSection, kKeyWindowMaximised, 0) != 0;
  s.splitter_sizes = SplitNumbers(ini->GetString(kSettingsSection, kKeySplitterSizes, ""));
  s.date_column_width = ini->GetInt(kSettingsSection, kKeyDateColumnWidth, 0);
  s.passport_columns = SplitNumbers(ini->GetString(kSettingsSection, kKeyPassportColumns, ""));
  // A missing or empty key is skipped and does not end the search: with keys 1 and 3 filled, the
  // list holds those two folders in that order.
  for (int n = 1; n <= kRecentFolderKeys; ++n) {
    std::string folder = ini->GetString(kSettingsSection, kKeyRecentFolderPrefix + std::to_string(n), "");
    if (!folder.empty()) s.recent_folders.push_back(std::move(folder));
  }
  s.register_target = ini->GetString(kSettingsSection, kKeyRegister, "");
  s.register_schema = ini->GetString(kSettingsSection, kKeyRegisterSchema, s.register_schema);
  // The member already holds the value just read, so the default has to come from a fresh
  // Settings. The schema is therefore never empty after loading.
  if (s.register_schema.empty()) s.register_schema = Settings{}.register_schema;
  s.register_group = ini->GetString(kSettingsSection, kKeyRegisterGroup, "");
  s.add_to_register = ini->GetInt(kSettingsSection, kKeyAddToRegister, 1) != 0;
  // A period of no months would mark every crane; it keeps the default.
  if (const int period = ini->GetInt(kSettingsSection, kKeyVisitPeriod, 12); period > 0) s.visit_period_months = period;
  s.show_hidden_files = ini->GetInt(kSettingsSection, kKeyShowHiddenFiles, 0) != 0;
  return s;
}

// The changes stay in memory until Save at the end, so an early return on a value that cannot be
// set leaves the file on disk as it was.
Result<void> SaveSettings(const std::filesystem::path& program_folder, const Settings& settings) {
  std::filesystem::path path = SettingsPath(program_folder);
  Result<IniFile> ini = IniFile::Load(path);
  // An unreadable old file must not block saving the new values.
  IniFile file = ini ? std::move(*ini) : IniFile{};
  if (auto r = file.Set(kSettingsSection, kKeyViewStyle, std::to_string(settings.view_style)); !r) return r;
  if (auto r = file.Set(kSettingsSection, kKeyWorkFolder, settings.work_folder); !r) {
    return Error{"Файл настроек \"" + PathToUtf8(path) + "\": " + r.error().message};
  }
  // The window's keys are ASCII numbers: setting them cannot fail.
  if (!settings.window_geometry.empty()) {
    (void)file.Set(kSettingsSection, kKeyWindowGeometry, JoinNumbers(settings.window_geometry));
    (void)file.Set(kSettingsSection, kKeyWindowMaximised, settings.window_maximised ? "1" : "0");
  }
  // Empty sizes mean that they are not known; the file then keeps its earlier ones.
  if (!settings.splitter_sizes.empty()) {
    (void)file.Set(kSettingsSection, kKeySplitterSizes, JoinNumbers(settings.splitter_sizes));
  }
  // Zero is the default for an unknown width and is not written over a stored one.
  if (settings.date_column_width > 0) {
    (void)file.Set(kSettingsSection, kKeyDateColumnWidth, std::to_string(settings.date_column_width));
  }
  // These keys are written once they hold something, and emptied after.
  if (!settings.passport_columns.empty() || !file.GetString(kSettingsSection, kKeyPassportColumns, "").empty()) {
    (void)file.Set(kSettingsSection, kKeyPassportColumns, JoinNumbers(settings.passport_columns));
  }
  // One key per folder, so that a ";" in a name needs no escape; a folder the
  // code page cannot hold is left out, the others move up.
  int key = 1;
  for (const std::string& folder : settings.recent_folders) {
    if (key > kRecentFolderKeys) break;
    // The number advances only when the folder was taken. If the second of A, B and C is refused,
    // A gets key 1 and C gets key 2.
    if (file.Set(kSettingsSection, kKeyRecentFolderPrefix + std::to_string(key), folder)) ++key;
  }
  // key now stands at the first number not used. Later keys may still hold folders of a longer
  // earlier list, which LoadSettings would bring back, so they are emptied; keys without a value
  // are not added to the file.
  for (; key <= kRecentFolderKeys; ++key) {
    const std::string name = kKeyRecentFolderPrefix + std::to_string(key);
    if (!file.GetString(kSettingsSection, name, "").empty()) (void)file.Set(kSettingsSection, name, "");
  }
  std::string ports;
  for (const std::string& port : settings.ports) ports += (ports.empty() ? "" : ";") + port;
  // Unlike the window's lists, the ports are written even when empty, so that clearing them
  // returns to the system's own list.
  if (auto r = file.Set(kSettingsSection, kKeyPorts, ports); !r) {
    return Error{"Файл настроек \"" + PathToUtf8(path) + "\": " + r.error().message};
  }
  return file.Save(path);
}

// SaveSettings does not write these two keys, so neither saver overwrites the other's values with
// those of an older Settings. The schema, the group and the switch for adding are not written here
// either.
Result<void> SaveRegisterSettings(const std::filesystem::path& program_folder, const Settings& settings) {
  const std::filesystem::path path = SettingsPath(program_folder);
  Result<IniFile> ini = IniFile::Load(path);
  IniFile file = ini ? std::move(*ini) : IniFile{};
  if (auto r = file.Set(kSettingsSection, kKeyRegister, settings.register_target); !r) {
    return Error{"Файл настроек \"" + PathToUtf8(path) + "\": " + r.error().message};
  }
  (void)file.Set(kSettingsSection, kKeyVisitPeriod, std::to_string(settings.visit_period_months));
  return file.Save(path);
}

}  // namespace zorvel
