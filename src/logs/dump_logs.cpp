#include "logs/dump_logs.h"

#include <algorithm>
#include <utility>

#include "base/file_io.h"
#include "base/typed_text.h"
#include "base/utf8_path.h"
#include "dump/device_model.h"
#include "dump/dump_passport.h"
#include "dump/models/all_models.h"
#include "dump/rpk_file.h"
#include "logs/record_tables.h"
#include "logs/single_precision_text.h"
#include "records/shown_counters.h"
#include "records/v3_clock.h"

namespace zorvel {
namespace {

// A dump is 271067 bytes; the bound only keeps a wrong file out of memory.
constexpr std::uint64_t kMaxDumpBytes = 16u << 20;

LogValueKind KindOf(TypedKind kind) {
  switch (kind) {
    case TypedKind::kText:
      return LogValueKind::kText;
    case TypedKind::kNumber:
      return LogValueKind::kNumber;
    case TypedKind::kDate:
      return LogValueKind::kDate;
    case TypedKind::kTime:
      return LogValueKind::kTime;
    case TypedKind::kElapsed:
      return LogValueKind::kElapsed;
    case TypedKind::kDateTime:
      return LogValueKind::kDateTime;
  }
  return LogValueKind::kText;
}

// A value that makes a column a table's date column when most of its filled
// cells are such values.
bool IsDateColumnValue(const LogValue& value) {
  return value.kind == LogValueKind::kDate || value.kind == LogValueKind::kDateTime;
}

// Makes [first, last] take in `value`; the earliest of equal values stays.
void Widen(LogValue& first, LogValue& last, const LogValue& value) {
  if (first.empty() || value.number < first.number) first = value;
  if (last.empty() || value.number > last.number) last = value;
}

// An empty text is an empty cell, as the spreadsheet keeps it.
bool IsBlank(const RecordCell& cell) {
  if (std::holds_alternative<std::monostate>(cell)) return true;
  const std::string* text = std::get_if<std::string>(&cell);
  return text != nullptr && text->empty();
}

// How a text the report writes is stored in its .xlsx: typed as a number, a
// date or a time unless its cell keeps text.
LogValue TypedValue(std::string text, bool kept_as_text, char separator) {
  LogValue value;
  if (text.empty()) return value;
  if (kept_as_text) {
    value.kind = LogValueKind::kText;
  } else {
    const TypedText typed = ReadTypedText(text, separator);
    value.kind = KindOf(typed.kind);
    value.number = typed.value;
  }
  value.text = std::move(text);
  return value;
}

LogValue ValueOf(const RecordCell& cell, bool kept_as_text, char separator) {
  if (const auto* text = std::get_if<std::string>(&cell)) return TypedValue(*text, kept_as_text, separator);
  if (const auto* integer = std::get_if<std::int32_t>(&cell)) {
    return LogValue{LogValueKind::kNumber, static_cast<double>(*integer), std::to_string(*integer)};
  }
  return {};
}

void FindDateColumn(LogTable& table) {
  for (std::size_t c = 0; c < table.column_count() && !table.date_column; ++c) {
    if (table.ColumnMostly(c, IsDateColumnValue)) table.date_column = c;
  }
}

LogTable Headed(RecordTable& made) {
  LogTable table;
  table.title = std::move(made.title);
  table.sheet_title = std::move(made.sheet_title);
  table.sheet = made.sheet;
  table.first_cell = std::move(made.first_cell);
  table.columns = std::move(made.columns);
  return table;
}

// Every cell typed and kept; records at the end that show nothing are no rows
// of the table.
class CellsSink final : public TableSink {
 public:
  CellsSink(std::vector<LogTable>& tables, char separator) : tables_(tables), separator_(separator) {}

  void Begin(RecordTable made, std::size_t records) override {
    kept_as_text_ = std::move(made.kept_as_text);
    table_ = Headed(made);
    table_.cells.reserve(records * table_.columns.size());
  }
  void Row(std::span<const RecordCell> cells) override {
    for (std::size_t c = 0; c < cells.size(); ++c) table_.cells.push_back(ValueOf(cells[c], kept_as_text_[c], separator_));
  }
  void End() override {
    const std::size_t width = table_.columns.size();
    while (table_.row_count() > 0) {
      const auto last = table_.row(table_.row_count() - 1);
      if (!std::all_of(last.begin(), last.end(), [](const LogValue& v) { return v.empty(); })) break;
      table_.cells.resize(table_.cells.size() - width);
    }
    FindDateColumn(table_);
    tables_.push_back(std::move(table_));
  }

 private:
  std::vector<LogTable>& tables_;
  char separator_;
  std::vector<bool> kept_as_text_;
  LogTable table_;
};

// Only each table's span, found by the rule the full read follows
// (IsDateColumnValue, ColumnMostly: the leftmost column most of whose filled
// cells are dates), without keeping a cell. A column is typed only while it
// could still be the date column: one of numbers is left after about half
// its rows. Integers are no dates, so only texts are typed.
class SpanSink final : public TableSink {
 public:
  SpanSink(std::vector<LogTable>& tables, char separator) : tables_(tables), separator_(separator) {}

  void Begin(RecordTable made, std::size_t records) override {
    kept_as_text_ = std::move(made.kept_as_text);
    table_ = Headed(made);
    columns_.assign(table_.columns.size(), {});
    records_ = records;
    row_ = 0;
    shown_ = 0;
  }
  void Row(std::span<const RecordCell> cells) override {
    // The rows left counted up to the last record, not the last shown: a
    // column is left no sooner than the full read leaves it.
    const std::size_t left = records_ - row_;
    ++row_;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      Column& column = columns_[c];
      if (column.left) continue;
      if (column.dated + left <= column.filled - column.dated) {
        column.left = true;
        continue;
      }
      if (IsBlank(cells[c])) continue;
      shown_ = row_;
      ++column.filled;
      const auto* text = std::get_if<std::string>(&cells[c]);
      if (text == nullptr || kept_as_text_[c]) continue;
      // Only a date or a time is kept as a value, with its text.
      const TypedText typed = ReadTypedText(*text, separator_);
      const LogValueKind kind = KindOf(typed.kind);
      column.dated += kind == LogValueKind::kDate || kind == LogValueKind::kDateTime ? 1 : 0;
      if (kind != LogValueKind::kDate && kind != LogValueKind::kTime && kind != LogValueKind::kDateTime) continue;
      // As Widen, the text copied only when the value is kept.
      if (column.first.empty() || typed.value < column.first.number) column.first = {kind, typed.value, *text};
      if (column.last.empty() || typed.value > column.last.number) column.last = {kind, typed.value, *text};
    }
    if (shown_ != row_ && std::any_of(cells.begin(), cells.end(), [](const RecordCell& cell) { return !IsBlank(cell); })) {
      shown_ = row_;
    }
  }
  void End() override {
    LogSpan span;
    span.records = shown_;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      Column& column = columns_[c];
      if (column.filled > 0 && column.dated * 2 > column.filled) {
        table_.date_column = c;
        span.first = std::move(column.first);
        span.last = std::move(column.last);
        break;
      }
    }
    table_.span = std::move(span);
    tables_.push_back(std::move(table_));
  }

 private:
  struct Column {
    std::size_t filled = 0, dated = 0;
    LogValue first, last;
    bool left = false;
  };
  std::vector<LogTable>& tables_;
  char separator_;
  std::vector<bool> kept_as_text_;
  LogTable table_;
  std::vector<Column> columns_;
  std::size_t records_ = 0, row_ = 0, shown_ = 0;
};

ScalarField FieldOf(const ShownCounter& counter, char separator) {
  ScalarField field;
  field.name = counter.name;
  field.type = counter.keyword;
  field.offset = counter.offset;
  field.cell = "B" + std::to_string(counter.row);
  if (const auto* text = std::get_if<std::string>(&counter.value)) {
    field.value = TypedValue(*text, counter.kept_as_text, separator);
  } else {
    const float number = std::get<float>(counter.value);
    field.value = {LogValueKind::kNumber, static_cast<double>(number), SinglePrecisionText(number, separator)};
  }
  return field;
}

// The dump as the records are read from it: an .rpk as it is, a .sai or .pkd
// image with the passport block the passport makes.
std::string RpkLayoutOf(const DumpSource& source) {
  const DumpKind kind = KindOfFile(PathToUtf8(source.path.filename()));
  if (kind == DumpKind::kSai || kind == DumpKind::kPkd) {
    return BuildRpkBytes(DumpImageOfBytes(source.bytes), source.passport);
  }
  return source.bytes;
}

}  // namespace

const LogTable* DumpLogs::Find(std::string_view title) const {
  for (const LogTable& table : logs) {
    if (table.title == title) return &table;
  }
  return nullptr;
}

LogSpan LogSpanOf(const LogTable& table) {
  if (table.span) return *table.span;
  LogSpan span;
  span.records = table.row_count();
  if (!table.date_column) return span;
  for (std::size_t row = 0; row < table.row_count(); ++row) {
    const LogValue& value = table.at(row, *table.date_column);
    if (!value.IsDateOrTime()) continue;
    Widen(span.first, span.last, value);
  }
  return span;
}

Result<DumpSource> DumpSourceOfFile(const std::filesystem::path& path, char decimal_separator) {
  ReadOutcome read = ReadWholeFile(path, kMaxDumpBytes);
  if (!read.ok) return Error{read.error.message};
  DumpSource source;
  source.path = path;
  source.clock = Now();
  source.passport = PassportOfBytes(path, read.bytes, source.clock);
  source.bytes = std::move(read.bytes);
  source.decimal_separator = decimal_separator;
  return source;
}

Result<DumpLogs> ReadDumpLogs(const DumpSource& source, const ProgressCallback& progress, const StopToken& stop,
                              LogDetail detail) {
  const std::string& designation = source.passport[kModelEntry];
  const std::optional<DeviceModel> model = ModelFromDesignation(designation);
  if (!model) {
    std::string message = "Модель регистратора не определена (файл " + Quoted(source.path);
    if (!designation.empty()) message += ", в паспорте записано \"" + designation + "\"";
    return Error{message + ")"};
  }
  const std::string rpk = RpkLayoutOf(source);
  const char separator = source.decimal_separator;
  RecordSource records{*model,
                       {reinterpret_cast<const std::uint8_t*>(rpk.data()), rpk.size()},
                       source.passport[kRecorderVersionEntry],
                       V3ClockReference(source.passport[kReadingDateEntry], source.clock),
                       separator};

  const int logs_read = std::max(DecodedLogCount(*model), 1);
  int shown = -1;
  const EachLogSlot each = [&](int log, int step, int slots) {
    if (stop.requested()) return false;
    if (progress) {
      const int percent = static_cast<int>((std::int64_t{log} * slots + step) * 100 / (std::int64_t{logs_read} * slots));
      if (percent != shown) progress(kReadingLogsStatus, shown = percent);
    }
    return true;
  };
  DumpLogs logs;
  CellsSink cells(logs.logs, separator);
  SpanSink spans(logs.logs, separator);
  TableSink& sink = detail == LogDetail::kSpan ? static_cast<TableSink&>(spans) : cells;
  if (!RecordTablesOf(records, each, sink) || stop.requested()) return Error{"Чтение журналов прервано"};

  // A bare file name is named as one in the current folder, as every run of
  // the report names its dump.
  logs.dump = source.path.has_parent_path() ? source.path : std::filesystem::path(".") / source.path;
  logs.passport = source.passport;
  logs.decimal_separator = separator;
  for (const ShownCounter& counter : ShownCounters(MapOf(*model), records.dump, separator)) {
    logs.fields.push_back(FieldOf(counter, separator));
  }
  if (progress) progress(kReadingLogsStatus, 100);
  return logs;
}

Result<DumpLogs> ReadDumpLogsOfFile(const std::filesystem::path& dump, char decimal_separator,
                                    const ProgressCallback& progress, const StopToken& stop) {
  Result<DumpSource> source = DumpSourceOfFile(dump, decimal_separator);
  if (!source) return source.error();
  return ReadDumpLogs(*source, progress, stop);
}

}  // namespace zorvel
