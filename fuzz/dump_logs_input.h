#pragma once
// Dump inputs for the targets over a dump's logs: the logs as the report holds
// them with their tab-separated text, the comparison of two dumps, and a
// later visit simulated from a dump. The first byte of an input chooses the
// kind of file (.rpk, .sai, .pkd) and the decimal separator; the rest is the
// dump, or for a comparison the two dumps one after the other, split in the
// middle. Each run may refuse its input with a message; it must never crash,
// hang or leave its results inconsistent. Shared by the fuzz targets and the
// regression test that replays their findings.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "dump/dump_format.h"
#include "dump/dump_passport.h"
#include "dump/rpk_file.h"
#include "logs/dump_compare.h"
#include "logs/dump_logs.h"
#include "logs/log_records_text.h"
#include "scratch_folder.h"
#include "simulator/later_visit.h"
#include "workspace/data_locations.h"

namespace zorvel::fuzz {

struct DumpInput {
  std::string_view extension;  // ".rpk", ".sai", ".pkd"
  char separator = ',';
  std::string_view bytes;
};

inline DumpInput SplitDumpInput(std::span<const std::uint8_t> input) {
  const std::string_view all(reinterpret_cast<const char*>(input.data()), input.size());
  if (all.empty()) return {".rpk", ',', {}};
  static constexpr std::string_view kExtensions[] = {".rpk", ".sai", ".pkd"};
  const auto choice = static_cast<unsigned char>(all[0]);
  return {kExtensions[choice % 3], (choice & 0x80) != 0 ? '.' : ',', all.substr(1)};
}

// What is wrong with the logs, empty when nothing.
inline std::string CheckLogs(const DumpLogs& logs) {
  for (const LogTable& table : logs.logs) {
    if (table.columns.empty() ? !table.cells.empty() : table.cells.size() % table.columns.size() != 0) {
      return "table \"" + table.title + "\": cells do not fill whole rows";
    }
    const std::string text = TabSeparatedRecords(table);
    std::size_t lines = 0, tabs = 0;
    for (char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '\n') {
        if (!table.columns.empty() && tabs != table.columns.size() - 1) {
          return "table \"" + table.title + "\": a line of " + std::to_string(tabs + 1) + " fields";
        }
        ++lines;
        tabs = 0;
      } else if (c == '\t') {
        ++tabs;
      } else if (u < 0x20 || u == 0x7F) {
        return "table \"" + table.title + "\": a control character in the text";
      }
    }
    if (lines != table.row_count() + 1) return "table \"" + table.title + "\": lines and records differ";
  }
  return {};
}

inline std::string ExerciseLogs(std::span<const std::uint8_t> input, const std::filesystem::path& folder,
                                const std::filesystem::path& program_folder) {
  const DumpInput dump = SplitDumpInput(input);
  const std::filesystem::path path = folder / (std::string("dump") + std::string(dump.extension));
  PutFile(path, dump.bytes);
  Result<DumpLogs> logs = ReadDumpLogsOfFile(path, LocationsInOneFolder(program_folder), dump.separator);
  if (!logs) return logs.error().message.empty() ? "a refusal without a message" : std::string();
  return CheckLogs(*logs);
}

inline std::string ExerciseCompare(std::span<const std::uint8_t> input, const std::filesystem::path& folder,
                                   const std::filesystem::path& program_folder) {
  const DumpInput dumps = SplitDumpInput(input);
  const std::size_t half = dumps.bytes.size() / 2;
  const std::filesystem::path old_path = folder / (std::string("old") + std::string(dumps.extension));
  const std::filesystem::path new_path = folder / (std::string("new") + std::string(dumps.extension));
  PutFile(old_path, dumps.bytes.substr(0, half));
  PutFile(new_path, dumps.bytes.substr(half));
  const DataLocations locations = LocationsInOneFolder(program_folder);
  Result<DumpLogs> old_logs = ReadDumpLogsOfFile(old_path, locations, dumps.separator);
  Result<DumpLogs> new_logs = ReadDumpLogsOfFile(new_path, locations, dumps.separator);
  if (!old_logs || !new_logs) return {};
  const DumpComparison comparison = CompareDumps(*old_logs, *new_logs);
  if (comparison.same_recorder && !comparison.recorder_known) return "the same recorder, yet not known";
  for (const LogDifference& log : comparison.logs) {
    const LogTable* table = new_logs->Find(log.title);
    if (table == nullptr) return "new records of a table the new dump does not have";
    if (log.new_records == 0 || log.new_records > table->row_count()) return "more new records than records";
    if (log.rows.size() != log.new_records * log.columns.size()) return "new records do not fill whole rows";
  }
  return {};
}

inline std::string ExerciseLaterVisit(std::span<const std::uint8_t> input) {
  const DumpInput dump = SplitDumpInput(input);
  const DumpImage image = DumpImageOfBytes(dump.bytes);
  const PassportFields passport = PassportBlockOfBytes(dump.bytes);
  // Inside the accepted range and just outside it.
  const int days = input.empty() ? 1 : static_cast<int>(input[0]) * 15 - 30;
  Result<LaterVisit> visit = SimulateLaterVisit(image, passport, days, input.size());
  if (!visit) return visit.error().message.empty() ? "a refusal without a message" : std::string();
  if (visit->dump.file_bytes.size() != kRpkFileSize) return "a later dump that is not an .rpk file";
  return {};
}

}  // namespace zorvel::fuzz
