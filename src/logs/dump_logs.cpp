#include "logs/dump_logs.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "base/file_io.h"
#include "base/local_time.h"
#include "dump/dump_passport.h"
#include "logs/single_precision_text.h"
#include "report/layout_line.h"
#include "spreadsheet/range_write.h"
#include "spreadsheet/template_cells.h"

namespace zorvel {
namespace {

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

// Keeps every write of a conversion run, turned into the values the report
// would hold, instead of filling a workbook. The template is read when the run
// opens it, so a missing or broken template fails here as it would for a
// report, and so are worksheet numbers the template does not have.
class LogsSink final : public WorkbookSink {
 public:
  LogsSink(DumpLogs& logs, char decimal_separator, LogDetail detail)
      : logs_(logs), separator_(decimal_separator), detail_(detail) {}

  // The run whose current layout line names each scalar field.
  void Follow(const ReportContext* run) { run_ = run; }
  const TemplateCells* Template() const { return template_.get(); }

  Result<void> OpenTemplate(const std::filesystem::path& template_path) override {
    auto cells = TemplateCells::Read(template_path);
    if (!cells) return cells.error();
    template_ = std::make_unique<TemplateCells>(std::move(*cells));
    logs_.template_path = template_path;
    return Ok();
  }

  Result<void> SelectSheet(int number) override {
    if (!template_) return Error{"Книга не открыта"};
    if (number < 1 || number > template_->SheetCount()) {
      return Error{"В шаблоне " + Quoted(logs_.template_path) + " нет листа " + std::to_string(number) + " (листов " +
                   std::to_string(template_->SheetCount()) + ")"};
    }
    sheet_ = number;
    return Ok();
  }
  void ReleaseSheet() override { sheet_ = 0; }

  Result<void> WriteValue(std::string_view first, std::string_view last, const CellValue& value) override {
    auto range = Prepare(first, last);
    if (!range) return range.error();
    ScalarField field;
    if (run_ != nullptr && run_->LineIndex() >= 0 && run_->LineIndex() < static_cast<int>(run_->Lines().size())) {
      LayoutLine line(run_->Lines()[static_cast<std::size_t>(run_->LineIndex())]);
      if (auto name = line.Text(0, "")) field.name = *name;
      if (auto type = line.Text(3, "")) field.type = *type;
      if (auto offset = line.Integer(1, "")) field.offset = *offset;
    }
    field.sheet = sheet_;
    field.cell = range->first;
    field.value = Convert(value, range->first);
    logs_.fields.push_back(std::move(field));
    return Ok();
  }

  Result<void> WriteArray(std::string_view first, std::string_view last, const CellArray& values) override {
    auto range = Prepare(first, last);
    if (!range) return range.error();
    LogTable table;
    table.sheet = sheet_;
    table.sheet_title = template_->Title(sheet_);
    table.title = table.sheet_title;
    table.first_cell = range->first;
    const auto width = static_cast<std::size_t>(range->Columns());
    table.columns.resize(width);
    std::size_t rows = std::min<std::size_t>(values.size(), static_cast<std::size_t>(range->Rows()));
    // Rows the report leaves empty at the end of the range are no records.
    while (rows > 0 &&
           std::all_of(values[rows - 1].begin(), values[rows - 1].begin() + std::min(width, values[rows - 1].size()),
                       [](const CellValue& v) { return IsBlank(v); })) {
      --rows;
    }
    if (detail_ == LogDetail::kSpan) {
      table.span = Span(values, rows, width, *range, table.date_column);
    } else {
      table.cells.resize(rows * width);
      for (std::size_t r = 0; r < rows; ++r) {
        const CellRow& row = values[r];
        const std::size_t filled = std::min(width, row.size());
        for (std::size_t c = 0; c < filled; ++c) {
          if (IsBlank(row[c])) continue;
          table.cells[r * width + c] = Convert(row[c], Cell(*range, r, c));
        }
      }
    }
    logs_.logs.push_back(std::move(table));
    return Ok();
  }

  Result<void> Finish(const StopToken& stop) override {
    if (stop.requested()) return Error{"прервано"};
    return Ok();
  }
  void Abort() override {}

 private:
  // An empty text clears its cell, as the spreadsheet does.
  static bool IsBlank(const CellValue& value) {
    if (std::holds_alternative<std::monostate>(value)) return true;
    const std::string* text = std::get_if<std::string>(&value);
    return text != nullptr && text->empty();
  }

  Result<CellRange> Prepare(std::string_view first, std::string_view last) {
    if (!template_) return Error{"Книга не открыта"};
    if (sheet_ == 0) return Error{"Лист книги не выбран"};
    auto range = ParseRange(first, last);
    if (!range) return range.error();
    if (auto taken = budget_.Take(*range); !taken) return taken.error();
    return range;
  }

  static CellRef Cell(const CellRange& range, std::size_t row, std::size_t column) {
    return {range.first.row + static_cast<std::int32_t>(row), range.first.column + static_cast<std::int32_t>(column)};
  }

  LogValue Convert(const CellValue& value, CellRef cell) const {
    LogValue out;
    if (const auto* text = std::get_if<std::string>(&value)) {
      if (text->empty()) return out;
      TypedText typed = template_->Typed(sheet_, cell, *text, separator_);
      out.kind = KindOf(typed.kind);
      out.number = typed.value;
      out.text = *text;
    } else if (const auto* number = std::get_if<float>(&value)) {
      out.kind = LogValueKind::kNumber;
      out.number = static_cast<double>(*number);
      out.text = SinglePrecisionText(*number, separator_);
    } else if (const auto* integer = std::get_if<std::int32_t>(&value)) {
      out.kind = LogValueKind::kNumber;
      out.number = *integer;
      out.text = std::to_string(*integer);
    }
    return out;
  }

  // The span of the first `rows` rows, with the date column chosen by the
  // rule the full read follows (IsDateColumnValue, ColumnMostly), column by
  // column from the left: the columns after it are never typed. Numbers are
  // no dates, so only texts are typed.
  static constexpr std::size_t kRowsAhead = 16;

  LogSpan Span(const CellArray& values, std::size_t rows, std::size_t width, const CellRange& range,
               std::optional<std::size_t>& date_column) const {
    LogSpan span;
    span.records = rows;
    for (std::size_t c = 0; c < width; ++c) {
      std::size_t filled = 0, dated = 0;
      LogValue first, last;
      for (std::size_t r = 0; r < rows; ++r) {
        // Once the rows left could not make the dates most of the column, it
        // is not the date column whatever they hold: a column of numbers is
        // left after half its rows instead of being typed to the end.
        if (dated + (rows - r) <= filled - dated) break;
        // Going down a column steps a whole row of cells at a time, too far
        // apart for the processor to fetch ahead unasked.
        if (r + kRowsAhead < rows && c < values[r + kRowsAhead].size()) {
          const auto* ahead = reinterpret_cast<const char*>(&values[r + kRowsAhead][c]);
          __builtin_prefetch(ahead);
          __builtin_prefetch(ahead + sizeof(CellValue) - 1);  // a cell may straddle two lines
        }
        if (c >= values[r].size() || IsBlank(values[r][c])) continue;
        ++filled;
        const auto* text = std::get_if<std::string>(&values[r][c]);
        if (text == nullptr) continue;
        const TypedText typed = template_->Typed(sheet_, Cell(range, r, c), *text, separator_);
        LogValue value{KindOf(typed.kind), typed.value, {}};
        dated += IsDateColumnValue(value) ? 1 : 0;
        if (!value.IsDateOrTime()) continue;
        value.text = *text;
        Widen(first, last, value);
      }
      if (filled > 0 && dated * 2 > filled) {
        date_column = c;
        span.first = std::move(first);
        span.last = std::move(last);
        break;
      }
    }
    return span;
  }

  DumpLogs& logs_;
  char separator_;
  LogDetail detail_;
  const ReportContext* run_ = nullptr;
  std::unique_ptr<TemplateCells> template_;
  CellBudget budget_{kDefaultMaxWrittenCells};
  int sheet_ = 0;
};

// The contiguous rows of heading texts just above the range (row 1, the
// sheet's caption, never counts), top first.
std::vector<std::int32_t> HeadingRows(const TemplateCells& cells, const LogTable& table) {
  std::vector<std::int32_t> rows;
  const auto width = static_cast<std::int32_t>(table.columns.size());
  for (std::int32_t row = table.first_cell.row - 1; row >= 2; --row) {
    bool any = false;
    for (std::int32_t c = 0; c < width && !any; ++c) {
      any = !cells.Text(table.sheet, {row, table.first_cell.column + c}).empty();
    }
    if (!any) break;
    rows.insert(rows.begin(), row);
  }
  return rows;
}

void NameColumns(const TemplateCells& cells, LogTable& table) {
  const std::vector<std::int32_t> rows = HeadingRows(cells, table);
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    const std::int32_t column = table.first_cell.column + static_cast<std::int32_t>(c);
    std::string name;
    std::string_view previous;
    for (std::int32_t row : rows) {
      std::string_view text = cells.Text(table.sheet, {row, column});
      if (text.empty() || text == previous) continue;  // a heading merged over rows counts once
      if (!name.empty()) name += ": ";
      name += text;
      previous = text;
    }
    table.columns[c] = name.empty() ? ColumnName(column) : name;
  }
}

// Several tables on one worksheet are told apart by the heading above their
// first column ("Характеристика 2"), else by their number.
void TitleTables(const TemplateCells& cells, std::vector<LogTable>& tables) {
  std::map<int, int> per_sheet;
  for (const LogTable& table : tables) ++per_sheet[table.sheet];
  std::map<int, int> seen;
  for (LogTable& table : tables) {
    if (per_sheet[table.sheet] < 2) continue;
    const int number = ++seen[table.sheet];
    const std::vector<std::int32_t> rows = HeadingRows(cells, table);
    std::string_view upper;
    if (rows.size() > 1) upper = cells.Text(table.sheet, {rows.front(), table.first_cell.column});
    table.title = table.sheet_title + " — " + (upper.empty() ? std::to_string(number) : std::string(upper));
  }
}

void FindDateColumn(LogTable& table) {
  for (std::size_t c = 0; c < table.column_count() && !table.date_column; ++c) {
    if (table.ColumnMostly(c, IsDateColumnValue)) table.date_column = c;
  }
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

Result<DumpLogs> ReadDumpLogs(const ReportRequest& request, const ProgressCallback& progress, const StopToken& stop,
                              LogDetail detail) {
  Result<PreparedReport> prepared = PrepareReport(request);
  if (!prepared) return prepared.error();
  DumpLogs logs;
  logs.dump = prepared->source_path;
  logs.passport = request.passport;
  logs.layout_path = prepared->layout_path;
  logs.decimal_separator = request.decimal_separator;

  LogsSink sink(logs, request.decimal_separator, detail);
  ProgressCallback shown;
  if (progress) {
    shown = [&progress](std::string_view, int percent) { progress(kReadingLogsStatus, percent); };
  }
  ConversionRun run(std::move(*prepared), sink, shown, stop);
  sink.Follow(&run);
  if (Result<void> done = run.Run(); !done) return done.error();

  for (LogTable& table : logs.logs) {
    NameColumns(*sink.Template(), table);
    FindDateColumn(table);
  }
  TitleTables(*sink.Template(), logs.logs);
  if (progress) progress(kReadingLogsStatus, 100);
  return logs;
}

Result<DumpLogs> ReadDumpLogsOfFile(const std::filesystem::path& dump, const DataLocations& locations,
                                    char decimal_separator, const ProgressCallback& progress, const StopToken& stop) {
  Result<ReportRequest> request = RequestForFile(dump, locations, decimal_separator);
  if (!request) return request.error();
  return ReadDumpLogs(*request, progress, stop);
}

}  // namespace zorvel
