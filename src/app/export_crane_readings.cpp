/*
 * Writes every reading the register holds of one crane into a folder. The crane's name becomes a
 * query to the register, each entry found gets a file name unique within this run, and
 * ExportStoredDump writes it by its visit number. A register failure ends the work before the
 * folder is made.
 */
#include "app/export_crane_readings.h"

#include <set>
#include <system_error>

#include "base/local_time.h"
#include "base/utf8_path.h"
#include "dump/rpk_file.h"

namespace zorvel {

std::string StoredReadingFileName(const RegisterEntry& reading) {
  const std::optional<LocalDateTime> when = ParseDateTime(ShownReadingDate(reading.reading_date));
  std::string name = ProposedDumpName(reading.passport, when.value_or(LocalDateTime{}));
  // Without the date and ".rpk": an undated reading is named by its visit.
  name.resize(name.size() - 4);
  if (!when) {
    // The date to cut is the placeholder passed above, so formatting the same LocalDateTime{}
    // again gives its length. The two values must stay equal, or the cut eats into the serial or
    // leaves part of a date.
    name.resize(name.size() - FormatDateForFileName(LocalDateTime{}).size());
    name += "посещение " + std::to_string(reading.visit);
  }
  return name + (reading.file_kind.empty() ? std::string(".rpk") : reading.file_kind);
}

CraneExport ExportCraneReadings(DumpRegister& reg, const CraneName& crane, const std::filesystem::path& folder,
                                const ProtectedFiles& program_files, std::string_view register_target,
                                bool replace_existing) {
  CraneExport exported;
  CraneSummary summary;
  summary.crane_model = crane.model;
  summary.serial = crane.serial;
  summary.registration = crane.registration;
  Result<std::vector<RegisterEntry>> readings = reg.CraneReadings(summary);
  if (!readings) {
    exported.failure = readings.error().message;
    return exported;
  }
  exported.found = !readings->empty();
  std::error_code error;
  // This overload reports a failure in `error` instead of throwing; each reading's outcome tells
  // whether its file was written.
  std::filesystem::create_directories(folder, error);
  std::set<std::string> taken;
  for (const RegisterEntry& reading : *readings) {
    const std::string name = StoredReadingFileName(reading);
    std::string unique = name;
    // insert fails for a name already used in this run: three readings named A.rpk become A.rpk, A
    // (2).rpk and A (3).rpk. Each try starts from `name`, so the suffixes do not pile up.
    for (int n = 2; !taken.insert(unique).second; ++n) {
      const std::size_t dot = name.rfind('.');
      unique = name.substr(0, dot) + " (" + std::to_string(n) + ")" + name.substr(dot);
    }
    const std::filesystem::path file = folder / PathFromUtf8(unique);
    exported.files.push_back(file);
    exported.readings.push_back(ExportStoredDump(reg, DumpToExport(std::to_string(reading.visit), true), file,
                                                 program_files, register_target, replace_existing));
  }
  return exported;
}

}  // namespace zorvel
