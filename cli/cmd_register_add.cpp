// zorvel-cli register add: files and folders into the register.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "interrupts.h"
#include "json_output.h"
#include "locations.h"
#include "register/dump_import.h"
#include "register_command.h"
#include "terminal_text.h"

namespace zorvel::cli {

// Imports the named files and folders into one register and reports the result as a JSON object or
// as Russian text. The steps build on each other: the locations settle the register, the register
// is opened, readings waiting in the outbox are sent where that applies, and then the new dumps
// are imported. Errors go to stderr and the report to stdout. A stopped import still prints its
// report before the exit code tells of the stop.
int RunRegisterAdd(const RegisterOptions& options, const std::vector<std::string>& paths, unsigned jobs) {
  std::optional<DataLocations> locations = CommandLocations(options.program_folder, "register add");
  if (!locations) return kRegisterFailed;
  std::optional<std::string> target = ChosenRegister(options, *locations, "add");
  if (!target) return kRegisterFailed;
  // From the opening on: bringing the register's schema forward may wait for
  // another writer too.
  CatchInterrupts();
  std::unique_ptr<DumpRegister> reg = OpenForCommand(*target, RegisterAccess::kCreateIfMissing, "add",
                                                     ChosenPlace(*locations), CommandWaits("add"));
  // Interrupts are caught by now, so a missing register can mean a stop as well as a failure. The
  // returns above come before CatchInterrupts and can give plain kRegisterFailed.
  if (!reg) return FailedOrStopped();
  // Only to the team's register the outbox waits for, not to another server
  // named by hand.
  if (IsConnectionString(*target) && IsSettingsRegister(*target, *locations)) {
    SendWaitingReadings(*reg, *locations, "add");
  }

  std::vector<std::filesystem::path> given;
  // Built straight from a std::string, a path would be read in the system's narrow encoding, which
  // on Windows need not be UTF-8.
  for (const std::string& path : paths) given.push_back(PathFromUtf8(path));
  ProgressLine line;
  Result<ImportSummary> imported = ImportDumps(
      *reg, given, *locations,
      [&line](std::size_t done, std::size_t total, const std::filesystem::path& file) {
        // The file may be empty, and then only the counts are shown: 3 of 10 with a.rpk gives
        // "Добавлено 3 из 10: a.rpk", without a file "Добавлено 3 из 10".
        line.Show("Добавлено " + std::to_string(done) + " из " + std::to_string(total) +
                  (file.empty() ? std::string() : ": " + PathToUtf8(file.filename())));
      },
      &g_stop, jobs);
  // Cleared before the error or the report is written, so that neither lands on a half-drawn
  // progress line.
  line.Clear();
  if (!imported) {
    std::fprintf(stderr, "zorvel-cli register add: %s\n", Printable(imported.error().message).c_str());
    return FailedOrStopped();
  }
  if (options.json) {
    Json out = {{"register", reg->name()},       {"new", imported->added},   {"known", imported->known},
                {"unrecognised", Json::array()}, {"refused", Json::array()}, {"stopped", imported->stopped},
                {"damaged", Json::array()}};
    for (const auto& file : imported->unrecognised) out["unrecognised"].push_back(PathToUtf8(file));
    out["skipped"] = Json::array();
    for (const auto& file : imported->skipped) out["skipped"].push_back(PathToUtf8(file));
    for (const ImportRefusal& damaged : imported->damaged) {
      Json item = {{"path", PathToUtf8(damaged.path)}, {"reason", damaged.reason}};
      // Zero means the damaged dump is no copy of a known visit; the key is then left out, not
      // written as null.
      if (damaged.copy_of != 0) item["copy_of_visit"] = damaged.copy_of;
      out["damaged"].push_back(std::move(item));
    }
    for (const ImportRefusal& refusal : imported->refused) {
      out["refused"].push_back({{"path", PathToUtf8(refusal.path)}, {"reason", refusal.reason}});
    }
    std::fputs(JsonLine(out).c_str(), stdout);
  } else {
    std::printf("Реестр %s\n", Printable(reg->name()).c_str());
    std::printf("Новых дампов: %zu\nУже были в реестре: %zu\nНе добавлено: %zu\n", imported->added, imported->known,
                imported->refused.size());
    for (const auto& file : imported->unrecognised) {
      std::printf("  Модель не распознана, дамп сохранен как нераспознанный: %s\n",
                  Printable(PathToUtf8(file)).c_str());
    }
    for (const ImportRefusal& damaged : imported->damaged) {
      if (damaged.copy_of != 0) {
        std::printf("  Дамп поврежден (%s), сохранен как поврежденная копия посещения %lld, а не как считывание: %s\n",
                    Printable(damaged.reason).c_str(), static_cast<long long>(damaged.copy_of),
                    Printable(PathToUtf8(damaged.path)).c_str());
      } else {
        std::printf("  Дамп поврежден (%s), сохранен как поврежденный, а не как считывание: %s\n",
                    Printable(damaged.reason).c_str(), Printable(PathToUtf8(damaged.path)).c_str());
      }
    }
    for (const ImportRefusal& refusal : imported->refused) std::printf("  %s\n", Printable(refusal.reason).c_str());
    if (!imported->skipped.empty()) {
      std::printf("Пропущено в папках (расширение не .rpk, .sai или .pkd в точности; такой файл добавляется, "
                  "если назвать его): %zu\n",
                  imported->skipped.size());
      for (const auto& file : imported->skipped) std::printf("  %s\n", Printable(PathToUtf8(file)).c_str());
    }
    if (imported->stopped) std::printf("Добавление прервано; добавленное сохранено.\n");
  }
  std::fflush(stdout);
  // A stop outranks refusals in the exit code. After that only refused files make the result
  // partial: unrecognised, damaged and skipped ones are reported but still end in kRegisterOk.
  if (imported->stopped) return StoppedExitCode();
  return imported->refused.empty() ? kRegisterOk : kRegisterPartly;
}

}  // namespace zorvel::cli
