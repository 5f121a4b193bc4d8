// zorvel-cli register list and export --crane: the dumps the register keeps
// but could not read as whole readings (unrecognised, damaged, logs with
// errors), and a crane's whole history written out.
#include <cstdio>
#include <string>

#include "app/export_crane_readings.h"
#include "base/utf8_path.h"
#include "json_output.h"
#include "locations.h"
#include "register_command.h"
#include "terminal_text.h"

namespace zorvel::cli {
namespace {

// Lists the dumps with one kind of trouble, and writes out the readings of one crane. ProblemOf
// gives the text for a trouble: a fixed phrase for unrecognised dumps, otherwise the entry's own
// field, and an empty string for a value outside the cases. Both commands open an existing
// register and catch no interrupts. The list makes one record per dump; the crane export goes on
// past a reading that was not written and lets the worst outcome set the exit code.
std::string ProblemOf(const RegisterEntry& entry, DumpTrouble trouble) {
  switch (trouble) {
    case DumpTrouble::kUnrecognised:
      return "модель не распознана";
    case DumpTrouble::kDamaged:
      return entry.damage;
    case DumpTrouble::kLogErrors:
      return entry.logs_error;
  }
  return {};
}

}  // namespace

// The same `trouble` selects the entries in DumpsWith and picks the explaining field in ProblemOf,
// so the two calls must agree. Finding nothing is a success: [] in JSON, a sentence in the text.
int RunRegisterList(const RegisterOptions& options, DumpTrouble trouble) {
  std::optional<DataLocations> locations = CommandLocations(options.program_folder, "register list");
  if (!locations) return kRegisterFailed;
  std::optional<std::string> target = ChosenRegister(options, *locations, "list");
  if (!target) return kRegisterFailed;
  std::unique_ptr<DumpRegister> reg =
      OpenForCommand(*target, RegisterAccess::kExisting, "list", ChosenPlace(*locations));
  if (!reg) return kRegisterFailed;
  Result<std::vector<RegisterEntry>> dumps = reg->DumpsWith(trouble);
  if (!dumps) {
    std::fprintf(stderr, "zorvel-cli register list: %s\n", Printable(dumps.error().message).c_str());
    return kRegisterFailed;
  }
  if (options.json) {
    Json out = Json::array();
    for (const RegisterEntry& entry : *dumps) {
      // One record per dump however often it was seen: three sightings give three paths, none
      // gives [].
      Json paths = Json::array();
      for (const Sighting& seen : entry.sightings) paths.push_back(seen.path);
      out.push_back({{"visit", entry.visit},
                     {"sha256", entry.digest},
                     {"size", entry.size},
                     {"file_kind", entry.file_kind},
                     {"problem", ProblemOf(entry, trouble)},
                     {"paths", paths}});
    }
    std::fputs(JsonLine(out).c_str(), stdout);
    return kRegisterOk;
  }
  if (dumps->empty()) std::printf("В реестре %s таких дампов нет.\n", Printable(reg->name()).c_str());
  for (const RegisterEntry& entry : *dumps) {
    // The text shortens the digest to 12 characters, the JSON gives it whole. substr from position
    // 0 accepts a shorter or empty digest and returns what there is.
    std::printf("Посещение %lld (%s): %s\n", static_cast<long long>(entry.visit),
                Printable(entry.digest.substr(0, 12)).c_str(), Printable(ProblemOf(entry, trouble)).c_str());
    for (const Sighting& seen : entry.sightings) std::printf("  Файл: %s\n", Printable(seen.path).c_str());
  }
  return kRegisterOk;
}

int RunRegisterExportCrane(const RegisterOptions& options, const std::string& crane, const std::string& folder,
                           bool replace_existing) {
  std::optional<DataLocations> locations = CommandLocations(options.program_folder, "register export");
  if (!locations) return kRegisterFailed;
  std::optional<std::string> target = ChosenRegister(options, *locations, "export");
  if (!target) return kRegisterFailed;
  std::unique_ptr<DumpRegister> reg =
      OpenForCommand(*target, RegisterAccess::kExisting, "export", ChosenPlace(*locations));
  if (!reg) return kRegisterFailed;
  // kRegisterOk is only a starting value: when no crane comes back, the command returns what
  // OneCraneNamed left in `exit`.
  int exit = kRegisterOk;
  std::optional<CraneName> named = OneCraneNamed(*reg, "export", crane, exit);
  if (!named) return exit;
  const CraneExport exported =
      ExportCraneReadings(*reg, *named, PathFromUtf8(folder), ProgramFilesOfThisProcess(), *target, replace_existing);
  // `failure` speaks for the export as a whole and ends the command. Trouble with a single reading
  // is in that reading's `end` and is handled in the loop.
  if (!exported.failure.empty()) {
    std::fprintf(stderr, "zorvel-cli register export: %s\n", Printable(exported.failure).c_str());
    return kRegisterFailed;
  }
  int result = kRegisterOk;
  Json out = Json::array();
  // `files` runs parallel to `readings`: it needs an entry for each reading, also for one that was
  // not written, as files[i] is read before the outcome is tested.
  for (std::size_t i = 0; i < exported.readings.size(); ++i) {
    const ExportOutcome& reading = exported.readings[i];
    const std::string file = PathToUtf8(exported.files[i]);
    if (reading.end != ExportEnd::kWritten) {
      std::fprintf(stderr, "zorvel-cli register export: %s\n", Printable(reading.message).c_str());
      if (reading.end != ExportEnd::kNotWritten) {
        result = kRegisterFailed;
      } else if (result == kRegisterOk) {
        result = kRegisterNotWritten;
      }
      continue;
    }
    if (options.json) {
      out.push_back({{"visit", reading.entry.visit}, {"sha256", reading.entry.digest}, {"file", file}});
    } else {
      std::printf("%s\n", Printable(file).c_str());
    }
  }
  // Plain paths are printed as the loop meets them, but the JSON has to be one array, so it is
  // collected and printed once. It holds the written files only, and is [] if there were none.
  if (options.json) std::fputs(JsonLine(out).c_str(), stdout);
  return result;
}

}  // namespace zorvel::cli
