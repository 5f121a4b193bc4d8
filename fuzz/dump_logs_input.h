#pragma once
// Dump inputs for the targets over a dump's logs: the logs as the report holds
// them with their tab-separated text, the comparison of two dumps, and a
// later visit simulated from a dump. The first byte of an input chooses the
// kind of file (.rpk, .sai, .pkd), the decimal separator and whether the logs
// are written as tab-separated text or as JSON; the rest is the dump, or for a
// comparison the two dumps one after the other, split in the middle. Each run may refuse its input with a message; it must never crash,
// hang or leave its results inconsistent. Shared by the fuzz targets and the
// regression test that replays their findings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "dump/dump_format.h"
#include "dump/dump_passport.h"
#include "dump/rpk_file.h"
#include "logs/dump_compare.h"
#include "logs/dump_logs.h"
#include "log_value_json.h"
#include "logs/log_records_text.h"
#include "scratch_folder.h"
#include "simulator/later_visit.h"
#include "workspace/data_locations.h"

namespace zorvel::fuzz {

struct DumpInput {
  std::string_view extension;  // ".rpk", ".sai", ".pkd"
  char separator = ',';
  bool json = false;  // the logs written as JSON, else as tab-separated text
  std::string_view bytes;
};

inline DumpInput SplitDumpInput(std::span<const std::uint8_t> input) {
  const std::string_view all(reinterpret_cast<const char*>(input.data()), input.size());
  if (all.empty()) return {".rpk", ',', false, {}};
  static constexpr std::string_view kExtensions[] = {".rpk", ".sai", ".pkd"};
  const auto choice = static_cast<unsigned char>(all[0]);
  return {kExtensions[choice % 3], (choice & 0x80) != 0 ? '.' : ',', (choice & 0x40) != 0, all.substr(1)};
}

// What is wrong with a log's tab-separated text, empty when nothing.
inline std::string CheckLogText(const LogTable& table) {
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
  return {};
}

// What is wrong with a log as `logs --json` prints it: it must parse, hold a
// row of every record's values, and write each value as its kind says.
inline std::string CheckLogJson(const LogTable& table, char separator) {
  const std::string line = cli::JsonLine(cli::LogRecordsJson("dump", table, separator));
  const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
  const std::string where = "table \"" + table.title + "\": ";
  if (parsed.is_discarded()) return where + "JSON that does not parse";
  if (!parsed.is_object() || !parsed.contains("rows")) return where + "JSON without its rows";
  const nlohmann::json& rows = parsed.at("rows");
  if (!rows.is_array() || rows.size() != table.row_count()) return where + "JSON rows and records differ";
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    if (!rows[r].is_array() || rows[r].size() != table.column_count()) return where + "a JSON row of other width";
    for (std::size_t c = 0; c < table.column_count(); ++c) {
      const LogValue& value = table.at(r, c);
      const nlohmann::json& written = rows[r][c];
      const bool number = value.kind == LogValueKind::kNumber;
      const bool right = value.empty() || (number && !std::isfinite(value.number)) ? written.is_null()
                         : number                                                   ? written.is_number()
                                                                                    : written.is_string();
      if (!right) return where + "the JSON of \"" + value.text + "\" is of another kind";
    }
  }
  return {};
}

// What is wrong with the logs, empty when nothing.
inline std::string CheckLogs(const DumpLogs& logs, const DumpInput& dump) {
  for (const LogTable& table : logs.logs) {
    if (table.columns.empty() ? !table.cells.empty() : table.cells.size() % table.columns.size() != 0) {
      return "table \"" + table.title + "\": cells do not fill whole rows";
    }
    const std::string problem = dump.json ? CheckLogJson(table, dump.separator) : CheckLogText(table);
    if (!problem.empty()) return problem;
  }
  return {};
}

inline std::string ExerciseLogs(std::span<const std::uint8_t> input, const std::filesystem::path& folder) {
  const DumpInput dump = SplitDumpInput(input);
  const std::filesystem::path path = folder / (std::string("dump") + std::string(dump.extension));
  PutFile(path, dump.bytes);
  Result<DumpLogs> logs = ReadDumpLogsOfFile(path, dump.separator);
  if (!logs) return logs.error().message.empty() ? "a refusal without a message" : std::string();
  return CheckLogs(*logs, dump);
}

inline std::string ExerciseCompare(std::span<const std::uint8_t> input, const std::filesystem::path& folder) {
  const DumpInput dumps = SplitDumpInput(input);
  const std::size_t half = dumps.bytes.size() / 2;
  const std::filesystem::path old_path = folder / (std::string("old") + std::string(dumps.extension));
  const std::filesystem::path new_path = folder / (std::string("new") + std::string(dumps.extension));
  PutFile(old_path, dumps.bytes.substr(0, half));
  PutFile(new_path, dumps.bytes.substr(half));
  Result<DumpLogs> old_logs = ReadDumpLogsOfFile(old_path, dumps.separator);
  Result<DumpLogs> new_logs = ReadDumpLogsOfFile(new_path, dumps.separator);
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
