#pragma once
// The logs of a dump as its report holds them, without building the report:
// the dump's layout is run exactly as for a report, into a sink that keeps the
// writes instead of filling a workbook, so the logs shown and the report made
// can never disagree. Every range the layout fills with a table (a cycle ring,
// an operational log) becomes one LogTable: the rows as written, the columns
// named by the template's heading rows above the range, the values typed as
// the report's .xlsx stores them (numbers, dates and times, texts). The scalar
// fields the layout writes (passport entries, counters) come along, named by
// their layout lines.
//
// Used by the window's logs tab, by the comparison of two dumps and by
// zorvel-cli. Runs synchronously; the window calls it on a worker thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/stop_token.h"
#include "dump/dump_format.h"
#include "report/conversion_run.h"
#include "report/report_request.h"
#include "spreadsheet/cell_ref.h"
#include "workspace/data_locations.h"

namespace zorvel {

inline constexpr std::string_view kReadingLogsStatus = "Чтение журналов...";

enum class LogValueKind : std::uint8_t {
  kEmpty,
  kText,
  kNumber,
  kDate,     // whole days
  kTime,     // a time of day
  kElapsed,  // a duration that may exceed a day (running-time counters)
  kDateTime,
};

// One cell of a log, or the value of a scalar field.
struct LogValue {
  LogValueKind kind = LogValueKind::kEmpty;
  // kNumber: the number. Dates and times: the spreadsheet's serial, days since
  // 30.12.1899 with the time of day as the fraction (kTime: the fraction
  // alone; kElapsed: the duration in days).
  double number = 0;
  // What the layout wrote, as the report shows it ("25.12.17 08:45:30",
  // "12,81", "КС-100"); a number written as a number in its shortest form
  // ("-10,7"). Empty for kEmpty.
  std::string text;

  bool empty() const { return kind == LogValueKind::kEmpty; }
  // A date, a time of day or both.
  bool IsDateOrTime() const {
    return kind == LogValueKind::kDate || kind == LogValueKind::kTime || kind == LogValueKind::kDateTime;
  }
  friend bool operator==(const LogValue&, const LogValue&) = default;
};

// How many records a table holds and the earliest and the latest value of
// its date column (a date, a time of day or both; empty when it has none).
struct LogSpan {
  std::size_t records = 0;
  LogValue first, last;
};

// One table of the report: a log, a ring, a pair table.
struct LogTable {
  // The worksheet's title; when one worksheet holds several tables, the
  // heading above each (or its number) is added: "Грузовые характеристики —
  // Характеристика 2". Unique within a DumpLogs.
  std::string title;
  std::string sheet_title;
  int sheet = 0;       // 1-based worksheet number of the report
  CellRef first_cell;  // where row 0, column 0 lies in the report
  // One name per column: the template's heading rows above the range, upper
  // headings first, joined by ": " ("Признаки, байт 17: 7"); the column's
  // letter when the template has no heading for it.
  std::vector<std::string> columns;
  // The column with each record's date (or date and time): the span of time
  // a log covers, and its records over time; none when the table has no dates.
  std::optional<std::size_t> date_column;
  // Row-major, columns.size() cells per row. Rows the report leaves empty at
  // the end of the range are not kept.
  std::vector<LogValue> cells;
  // A LogDetail::kSpan read keeps this instead of the cells.
  std::optional<LogSpan> span;

  std::size_t column_count() const { return columns.size(); }
  std::size_t row_count() const { return columns.empty() ? 0 : cells.size() / columns.size(); }
  const LogValue& at(std::size_t row, std::size_t column) const { return cells[row * columns.size() + column]; }
  std::span<const LogValue> row(std::size_t row) const { return {cells.data() + row * columns.size(), columns.size()}; }

  // Whether more than half of the column's filled cells pass `test`: a few
  // odd records do not change what a column holds. The answer is given as
  // soon as the rows left could not change it: a log of thousands of records
  // is asked this of each column in turn.
  template <class Test>
  bool ColumnMostly(std::size_t column, Test test) const {
    std::size_t filled = 0, matching = 0;
    const std::size_t rows = row_count();
    for (std::size_t r = 0; r < rows; ++r) {
      const std::size_t left = rows - r;
      if (matching + left <= filled - matching) return false;
      if (matching * 2 > filled + left) return true;
      const LogValue& value = at(r, column);
      if (value.empty()) continue;
      ++filled;
      matching += test(value) ? 1 : 0;
    }
    return filled > 0 && matching * 2 > filled;
  }
};

// A single value the layout writes: a passport entry, a counter, a setting.
struct ScalarField {
  std::string name;         // the layout line's field name (its column 0)
  std::string type;         // the line's type keyword: "Int", "Time", "Char", ...
  std::int64_t offset = 0;  // where in the dump (laid out as .rpk) it is read
  int sheet = 0;
  CellRef cell;  // the first cell of its range
  LogValue value;

  // Read from the passport block the engineer fills in, not from the
  // recorder's memory.
  bool FromPassportBlock() const { return offset >= static_cast<std::int64_t>(kPassportBlockOffset); }
};

struct DumpLogs {
  std::filesystem::path dump;
  PassportFields passport;  // as the file browser shows it
  std::filesystem::path layout_path;
  std::filesystem::path template_path;
  char decimal_separator = ',';     // the one every text of a number holds
  std::vector<LogTable> logs;       // in the order the layout writes them
  std::vector<ScalarField> fields;  // in layout order

  // nullptr when no table has that title.
  const LogTable* Find(std::string_view title) const;
};

// What a read keeps of each table. The register keeps of a log only its size
// and its span of dates: making and keeping every typed cell with its text is
// most of the work of reading a log, and it has no use for them.
enum class LogDetail : std::uint8_t {
  kCells,  // every cell, typed, with its text
  kSpan,   // LogTable::span alone; no cells are kept
};

// The logs of the dump `request` names (as for a report: folders, file name,
// passport, decimal separator). `progress` gets kReadingLogsStatus and 0..100;
// `stop` ends the run with an error between layout lines and inside the long
// tables. Errors are the texts a report of the dump would end with. Scalar
// fields are read in full whatever `detail` says.
Result<DumpLogs> ReadDumpLogs(const ReportRequest& request, const ProgressCallback& progress = {},
                              const StopToken& stop = {}, LogDetail detail = LogDetail::kCells);

// The records of a table and its earliest and latest date: the span a
// LogDetail::kSpan read kept, or the same taken from the cells.
LogSpan LogSpanOf(const LogTable& table);

// The same for a dump file, with the passport the file browser shows for it.
Result<DumpLogs> ReadDumpLogsOfFile(const std::filesystem::path& dump, const DataLocations& locations,
                                    char decimal_separator, const ProgressCallback& progress = {},
                                    const StopToken& stop = {});

}  // namespace zorvel
