#pragma once
// The settings file "ZorvelXL.ini" of the program folder, section "Настройки".
#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"

namespace zorvel {

inline constexpr const char* kSettingsFileName = "ZorvelXL.ini";
inline constexpr const char* kSettingsSection = "Настройки";
inline constexpr const char* kKeyViewStyle = "Вид списка файлов";
inline constexpr const char* kKeyWorkFolder = "Рабочая директория";
inline constexpr const char* kKeyPorts = "Порт";
inline constexpr const char* kKeyMail = "Почта поддержки";
inline constexpr const char* kKeyWebPage = "Страница в интернете";
inline constexpr const char* kKeyReportsFolder = "Папка отчетов";
// The window as the user left it; written by the window at close.
inline constexpr const char* kKeyWindowGeometry = "Окно";              // left;top;width;height
inline constexpr const char* kKeyWindowMaximised = "Окно развернуто";  // 0 or 1
inline constexpr const char* kKeySplitterSizes = "Разделитель";        // list width;passport panel width
inline constexpr const char* kKeyDateColumnWidth = "Ширина столбца Дата";
// The passport columns the file list shows, by number (2 crane … 5 model), ";".
inline constexpr const char* kKeyPassportColumns = "Столбцы паспорта";
// "Недавняя папка 1" … "Недавняя папка 8", the newest first.
inline constexpr const char* kKeyRecentFolderPrefix = "Недавняя папка ";
inline constexpr int kRecentFolderKeys = 8;
// The register of readings: an SQLite file's path or a PostgreSQL connection
// string; and whether readings and reports are added to it.
inline constexpr const char* kKeyRegister = "Реестр";
inline constexpr const char* kKeyAddToRegister = "Добавлять в реестр";  // 0 or 1
// A PostgreSQL register's schema ("zorvel" when missing) and the group role
// whose members may own it (none: the role that made it).
inline constexpr const char* kKeyRegisterSchema = "Схема реестра";
inline constexpr const char* kKeyRegisterGroup = "Группа реестра";
// Months after a crane's last reading when the "Краны" view marks it as due.
inline constexpr const char* kKeyVisitPeriod = "Срок посещения, месяцев";
// Whether the file list shows entries whose names start with "." (0 or 1).
inline constexpr const char* kKeyShowHiddenFiles = "Показывать скрытые файлы";

struct Settings {
  int view_style = 3;       // 0 large icons, 1 small icons, 2 list, 3 details
  std::string work_folder;  // UTF-8; the program folder when missing
  // Serial devices to try instead of the system's list, separated by ";" in
  // the file; none means all of the system's ports ("Авто"). The window keeps
  // the port that answered here.
  std::vector<std::string> ports;
  std::string support_mail = "support@zorvel.invalid";
  std::string web_page = "http://www.zorvel.invalid/Libr/biblio_po.htm";
  // UTF-8; empty when missing: the user's documents folder then (DataLocations).
  std::string reports_folder;
  // Empty, false or 0 when missing or unreadable: the window's own defaults.
  std::vector<int> window_geometry;  // left, top, width, height of the client area
  bool window_maximised = false;
  std::vector<int> splitter_sizes;
  int date_column_width = 0;
  std::vector<int> passport_columns;
  // UTF-8, the newest first; a folder the file's code page cannot hold is
  // not kept.
  std::vector<std::string> recent_folders;
  // UTF-8; empty when missing: the register file in the user's data folder.
  std::string register_target;
  std::string register_schema = "zorvel";
  std::string register_group;
  bool add_to_register = true;
  int visit_period_months = 12;
  bool show_hidden_files = false;
};

std::filesystem::path SettingsPath(const std::filesystem::path& program_folder);

// A missing file or missing keys give the defaults; only a file that exists and
// cannot be read is an error.
Result<Settings> LoadSettings(const std::filesystem::path& program_folder);

// Writes the keys the program owns ("Вид списка файлов", "Рабочая
// директория", "Порт") and keeps every other line of an existing file. Atomic.
// and the window's place and sizes, those only when known) and keeps every
// other line of an existing file. Atomic.
Result<void> SaveSettings(const std::filesystem::path& program_folder, const Settings& settings);

// Writes the register's keys ("Реестр", "Срок посещения, месяцев") at once,
// as the window's register settings are chosen, keeping every other line.
Result<void> SaveRegisterSettings(const std::filesystem::path& program_folder, const Settings& settings);

}  // namespace zorvel
