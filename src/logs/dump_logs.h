#pragma once
// The logs of a dump decoded from its bytes: each log's records (src/records)
// as a table of typed values, titled and headed as the shipped report shows
// them, and the counters and settings of the recorder's memory. No layout
// file or template is read, so the same bytes give the same logs on every
// machine; the report writes the same records into its cells, and a test holds
// the two equal for every sample. Every value is typed as the report's .xlsx
// stores it (numbers, dates and times, texts).
//
// Used by the window's logs tab, by the comparison of two dumps, by the
// register and by zorvel-cli. Runs synchronously; the window calls it on a
// worker thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/local_time.h"
#include "base/progress_callback.h"
#include "base/result.h"
#include "base/stop_token.h"
#include "dump/dump_format.h"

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
  // heading above each is added: "Грузовые характеристики — Характеристика
  // 2". Unique within a DumpLogs.
  std::string title;
  std::string sheet_title;
  int sheet = 0;           // 1-based worksheet number of the report
  std::string first_cell;  // where row 0, column 0 lies in the report ("A5")
  // One name per column: the report's headings above it, upper headings
  // first, joined by ": " ("Признаки, байт 17: 7").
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

// A counter or setting of the recorder's memory, as the report's passport
// sheet shows it.
struct ScalarField {
  std::string name;         // as the report names it
  std::string type;         // the type keyword it is read as: "Int", "Time", "Char", ...
  std::int64_t offset = 0;  // where in the dump (laid out as .rpk) it is read
  // Where the report shows it ("B25"): tells apart two fields of one name.
  std::string cell;
  LogValue value;
};

struct DumpLogs {
  std::filesystem::path dump;
  PassportFields passport;  // as the file browser shows it
  char decimal_separator = ',';     // the one every text of a number holds
  std::vector<LogTable> logs;       // in the order the report writes them
  std::vector<ScalarField> fields;  // in the order of the model row

  // nullptr when no table has that title.
  const LogTable* Find(std::string_view title) const;
};

// What a read keeps of each table. The register keeps of a log only its size
// and its span of dates: typing and keeping every cell is most of the work of
// reading a log, and it has no use for them.
enum class LogDetail : std::uint8_t {
  kCells,  // every cell, typed, with its text
  kSpan,   // LogTable::span alone; no cells are kept
};

// A dump to read the logs of.
struct DumpSource {
  std::filesystem::path path;  // names it in errors; its extension tells the kind
  std::string bytes;           // the file as read
  PassportFields passport;     // as the file browser shows it; entry 0 names the model
  char decimal_separator = ',';
  // What a dump that holds no reading time of its own is dated against (the
  // years of ВИТ-3 records).
  LocalDateTime clock;
};

// The dump file `path` read once, with the passport the file browser shows for
// it and the computer's clock. The error names the file and what failed.
Result<DumpSource> DumpSourceOfFile(const std::filesystem::path& path, char decimal_separator);

// The logs of `source`. `progress` gets kReadingLogsStatus and 0..100; `stop`
// ends the reading with an error inside the long tables. Errors name the
// file and what failed.
Result<DumpLogs> ReadDumpLogs(const DumpSource& source, const ProgressCallback& progress = {},
                              const StopToken& stop = {}, LogDetail detail = LogDetail::kCells);

// The records of a table and its earliest and latest date: the span a
// LogDetail::kSpan read kept, or the same taken from the cells.
LogSpan LogSpanOf(const LogTable& table);

// The same for a dump file.
Result<DumpLogs> ReadDumpLogsOfFile(const std::filesystem::path& dump, char decimal_separator,
                                    const ProgressCallback& progress = {}, const StopToken& stop = {});

}  // namespace zorvel
