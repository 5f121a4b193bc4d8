// zorvel-cli paths: the folders the program reads its data from and writes
// the user's files into, as the window and the other commands use them.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "base/trace_log.h"
#include "base/utf8_path.h"
#include "cli_app.h"
#include "commands.h"
#include "locations.h"
#include "register/open_register.h"
#include "register/register_outbox.h"
#include "terminal_text.h"
#include "workspace/process_environment.h"
#include "workspace/reports_folder.h"
#include "workspace/settings.h"
#include "workspace/working_copy.h"

namespace zorvel::cli {
namespace {

// The exit codes at the end of this text are a contract with RunPaths: it returns 1 when the
// locations can't be found and 0 once the lines are printed, whatever single lines had to say
// about unreadable settings, register or queue.
constexpr const char* kUsage =
    "Использование: zorvel-cli paths [--program-folder ПАПКА]\n"
    "\n"
    "Показывает, где программа берет свои данные (VersionRP.ini, файлы описания\n"
    "отчета, шаблоны отчетов), где хранит настройки ZorvelXL.ini и рабочую копию\n"
    "чтения default.tmp. Переносная копия (сборка, папка с программой и ее данными)\n"
    "держит все рядом с программой; установленная программа берет данные из\n"
    "<префикс>/share/zorvel, а файлы пользователя хранит в папках XDG:\n"
    "$XDG_DATA_HOME/zorvel (данные пользователя: файл с тем же именем заменяет\n"
    "данные программы), $XDG_CONFIG_HOME/zorvel (настройки), $XDG_STATE_HOME/zorvel\n"
    "(рабочая копия); папка дампов по умолчанию у нее - домашняя. Отчеты окна\n"
    "ложатся в папку \"Папка отчетов\" настроек, без нее - в ZORVEL папки документов.\n"
    "Журнал работы zorvel.log (для службы поддержки) лежит рядом с рабочей копией\n"
    "самой программы, и при --program-folder тоже. Реестр - тот, что называет\n"
    "настройка \"Реестр\" (без нее register.sqlite в папке данных пользователя).\n"
    "\n"
    "  --program-folder ПАПКА  все в одной ПАПКЕ, как у команд read и report\n"
    "\n"
    "Код возврата: 0 - папки показаны; 1 - не удалось определить папку пользователя;\n"
    "2 - ошибка в параметрах.\n";

// The caption is the program's own text and goes out as it is; the path is turned into UTF-8 first
// and then passed through Printable, in that order, because Printable works on text and not on a
// path.
void PrintLine(const char* caption, const std::filesystem::path& path) {
  // An XDG variable may hold any bytes, a line end or an escape among them.
  std::printf("%s %s\n", caption, Printable(PathToUtf8(path)).c_str());
}

}  // namespace

// Resolves the locations once and then asks the helpers the rest of the program uses for each file
// name, so the printed paths can't drift from the used ones. Nothing is created here. After the
// locations are known no failure ends the run: a bad settings file, register target or queue is
// told within its own line and the exit code stays 0.
int RunPaths(Args args) {
  std::optional<std::filesystem::path> program_folder;
  CommandLine command_line("paths", kUsage);
  CLI::Option* folder = command_line.AddProgramFolder(program_folder);
  if (std::optional<int> done = command_line.Parse(args)) return *done;
  // A folder given twice is refused instead of letting one of the two win silently.
  if (folder->count() > 1) return command_line.Fail("--program-folder указан дважды");
  std::optional<DataLocations> locations = CommandLocations(program_folder, "paths");
  // There is nothing to show without locations, so this is the one failure that gives exit code 1.
  if (!locations) return 1;
  std::printf("%s\n", locations->portable ? "Переносная копия: все файлы рядом с программой."
                                          : "Установленная программа: файлы пользователя в его домашней папке.");
  // The lines for the user's data, the trace log, the default dump folder and the reports are left
  // out when their path is empty, so a caption never stands without a path.
  if (!locations->user_data.empty()) PrintLine("Данные пользователя:", locations->user_data);
  PrintLine("Данные программы:", locations->shipped_data);
  PrintLine("Настройки:", SettingsPath(locations->settings_folder));
  PrintLine("Рабочая копия:", WorkingCopyPath(locations->working_copy_folder));
  // The trace path is asked of the running process and not of the locations, so --program-folder
  // has no effect on it.
  if (const std::filesystem::path trace = ProcessTrace().path(); !trace.empty()) PrintLine("Журнал работы:", trace);
  if (!locations->default_work_folder.empty()) {
    PrintLine("Папка дампов по умолчанию:", locations->default_work_folder);
  }
  // Unreadable settings leave the window with its defaults; so here.
  Result<Settings> settings = LoadSettings(locations->settings_folder);
  // The same settings result serves the reports folder here and the register below, but a failure
  // is treated differently: here default settings stand in, there the line says the register is
  // unknown, since a default target could name the wrong register.
  const std::filesystem::path reports =
      ReportsFolder(settings ? *settings : Settings{}, *locations, ProcessEnvironment());
  if (!reports.empty()) PrintLine("Папка отчетов:", reports);
  // The register the window and the commands add to, as they would open it.
  if (!settings) {
    std::printf("Реестр: неизвестен, настройки не прочитаны: %s\n", Printable(settings.error().message).c_str());
  } else if (Result<std::string> target = UsableRegisterTargetOf(*settings, *locations); !target) {
    // The settings were read, but the target they lead to can't be used; the reason takes the
    // place of the target.
    std::printf("Реестр: %s\n", Printable(target.error().message).c_str());
  } else {
    // The target goes through ShownRegisterTarget before it is printed. The ending in brackets
    // appears when add_to_register is off, as the register is then named but readings don't go
    // into it.
    std::printf("Реестр: %s%s\n", Printable(ShownRegisterTarget(*target)).c_str(),
                settings->add_to_register ? "" : " (\"Добавлять в реестр\" = 0: чтения и отчеты не добавляются)");
  }
  // Readings made while the team's register was out of reach.
  const std::filesystem::path outbox = OutboxFile(*locations);
  // A queue that can't be read is kept apart from an empty one: the first prints its reason, the
  // second prints a count of 0.
  Result<std::size_t> waiting = OutboxPending(outbox);
  if (!waiting) {
    std::printf("Очередь на отправку: %s (не прочитана: %s)\n", Printable(PathToUtf8(outbox)).c_str(),
                Printable(waiting.error().message).c_str());
  } else {
    std::printf("Очередь на отправку: %s (ждут отправки: %zu)\n", Printable(PathToUtf8(outbox)).c_str(), *waiting);
  }
  return 0;
}

}  // namespace zorvel::cli
