/*
 * Decodes a dump's logs and streams them, one headed table after another, into a TableSink.
 * RecordTablesOf first runs the decoder that FixedLogsOf gives for the model, then walks the ring
 * tables of its model row; the first failure ends the read. Static TableForm descriptions supply
 * headings and position, and Fill turns each record into a row of cells. One Steps object is
 * shared by the whole read, so the order in which decoders ask it for a callback is the numbering
 * of the logs in progress reports.
 */
#include "logs/record_tables.h"

#include <algorithm>
#include <string>
#include <utility>

#include "dump/models/all_models.h"
#include "records/cycle_records.h"
#include "records/log_rows.h"
#include "records/v3_records.h"
#include "records/v5b_records.h"
#include "records/v5c_records.h"

namespace zorvel {
namespace {

// A column's heading where the shipped template puts one.
struct Heading {
  // Counted from 0 at the table's own first column, not at worksheet column A; the same holds for
  // FlagGroup::first_column and TableForm::kept_as_text.
  int column;
  std::string_view text;
};
// Eight flag columns of one record byte under a caption "Признаки, байт N",
// bit 7 first.
struct FlagGroup {
  // Holds bit 7; bit 0 lies seven columns further right. {10, 25} fills columns 10 to 17 with the
  // bits of byte 25.
  int first_column;
  int byte;
};

// Holds views and spans only, so the headings and texts it is built from must outlive it. The
// fixed forms point at constants; RingTable points at its own locals.
struct TableForm {
  std::string_view sheet_title;
  int sheet;
  // The column must be a single letter, because Table takes just the first character as the
  // column.
  std::string_view first_cell;
  // Counts the flag columns too. Headings and flag groups index an array of this size unchecked,
  // so each of their columns must stay below it.
  int width;
  std::span<const Heading> headings;
  std::span<const FlagGroup> flags = {};
  int kept_as_text = -1;  // a column the template formats as Text
};

// The spreadsheet's column letters: 0 is "A", 26 "AA".
std::string ColumnLetters(int column) {
  std::string letters;
  // The letters have no zero digit, hence the n - 1 in both places. Column 27 starts as n = 28: 27
  // % 26 = 1 gives "B", then n = 27 / 26 = 1 gives "A" in front, so "AB". Column 25 gives "Z" and
  // ends, as 25 / 26 is 0.
  for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters;
}

// A flag column under its group's caption is named by both ("Признаки, байт
// 25: 7"); a column without a heading by its letter.
std::vector<std::string> ColumnNames(const TableForm& form, int first_column) {
  std::vector<std::string> names(static_cast<std::size_t>(form.width));
  for (const Heading& h : form.headings) names[static_cast<std::size_t>(h.column)] = h.text;
  for (const FlagGroup& g : form.flags) {
    for (int bit = 7; bit >= 0; --bit) {
      names[static_cast<std::size_t>(g.first_column + 7 - bit)] =
          "Признаки, байт " + std::to_string(g.byte) + ": " + std::to_string(bit);
    }
  }
  // The letter is the worksheet's, so the table's own offset is added: an unnamed column 1 of a
  // table starting at B would be "C". The fixed forms name all their columns, which leaves this to
  // ring fields with an empty heading.
  for (std::size_t c = 0; c < names.size(); ++c) {
    if (names[c].empty()) names[c] = ColumnLetters(first_column + static_cast<int>(c));
  }
  return names;
}

// A view of one row of a table's cells that log_rows.h writes into.
class RowCells {
 public:
  // Does not own the cells and does not check the index: the row in Fill must outlive it and be as
  // wide as the columns the writer touches.
  explicit RowCells(RecordCell* cells) : cells_(cells) {}
  RecordCell& operator[](std::size_t column) { return cells_[column]; }

 private:
  RecordCell* cells_;
};

RecordTable Table(const TableForm& form, std::string_view title_suffix = {}) {
  RecordTable table;
  table.sheet_title = form.sheet_title;
  // The suffix keeps titles distinct when several tables share a worksheet, as DumpLogs::Find
  // returns the first table with a given title.
  table.title = title_suffix.empty() ? std::string(form.sheet_title)
                                     : std::string(form.sheet_title) + " — " + std::string(title_suffix);
  table.sheet = form.sheet;
  table.first_cell = form.first_cell;
  table.columns = ColumnNames(form, form.first_cell[0] - 'A');
  table.kept_as_text.assign(table.columns.size(), false);
  if (form.kept_as_text >= 0) table.kept_as_text[static_cast<std::size_t>(form.kept_as_text)] = true;
  return table;
}

// Each record written into one row that is handed to `sink` and then
// cleared for the next: a log of thousands of records is never held as
// cells here.
template <class Record, class Write>
void Fill(TableSink& sink, const TableForm& form, const std::vector<Record>& records, Write write,
          std::string_view title_suffix = {}) {
  RecordTable table = Table(form, title_suffix);
  // Sized before the table is moved into Begin, after which its columns can no longer be counted
  // on.
  std::vector<RecordCell> row(table.columns.size());
  // Called even with no records, so an empty log still reaches the sink as a headed table, with
  // End following directly.
  sink.Begin(std::move(table), records.size());
  for (std::size_t n = 0; n < records.size(); ++n) {
    // Without this, a cell that the writer leaves unset would show the previous record's value.
    std::fill(row.begin(), row.end(), RecordCell());
    RowCells cells(row.data());
    write(records[n], cells, n);
    sink.Row(row);
  }
  sink.End();
}

// Tells `each` which log a slot belongs to.
class Steps {
 public:
  explicit Steps(const EachLogSlot& each) : each_(each) {}
  // Each call takes the next log number, even when there is no callback to wrap. The returned
  // function keeps `this`, so the Steps object must outlive the decoding. With 3 logs, step 50 of
  // 100 in log 1 makes ReadDumpLogs report (1 * 100 + 50) * 100 / 300 = 50 percent.
  EachSlot Log() {
    const int log = logs_++;
    if (!each_) return {};
    return [this, log](int step, int slots) { return each_(log, step, slots); };
  }

 private:
  const EachLogSlot& each_;
  int logs_ = 0;
};

// ВИТ-5С ----------------------------------------------------------------------

constexpr Heading kV5cOverloadHeadings[] = {
    {0, "Дата"}, {1, "Груз, т"}, {2, "Вылет, м"}, {3, "Загрузка, %"}, {4, "Режим работы"}};
constexpr TableForm kV5cOverloads{"Перегрузки", 2, "A5", 5, kV5cOverloadHeadings};
constexpr Heading kV5cKdsHeadings[] = {{0, "Дата и время"}, {1, "Включение (1) / выключение (0)"}, {2, "Код события"}};
constexpr TableForm kV5cKds{"КДС", 3, "A5", 3, kV5cKdsHeadings};
// Six groups of eight fill columns 10 to 57 without a gap, and the plain headings resume at 58.
// The bytes are not in ascending order, so a group's place cannot be worked out from its byte
// number.
constexpr FlagGroup kV5cFlags[] = {{10, 25}, {18, 20}, {26, 26}, {34, 28}, {42, 27}, {50, 29}};
// The two forms of this table differ in the angle heading alone. It is passed by reference because
// a string_view cannot be a template argument by value.
template <std::string_view const& kAngle>
constexpr Heading kV5cOperHeadings[] = {{0, "Дата и время"},
                                        {1, "Груз, т"},
                                        {2, "Грузоподъемность, т"},
                                        {3, "Вылет, м"},
                                        {4, kAngle},
                                        {5, "Загрузка, %"},
                                        {6, "Конфигурация опор"},
                                        {7, "Длина стрелы, м"},
                                        {8, "Режим работы"},
                                        {9, "Ветер, м/с"},
                                        {58, "Код датчиков"},
                                        {59, "Напряжение питания, 0,1 В"},
                                        {60, "Код операции"}};
constexpr std::string_view kAngleInTenths = "Угол стрелы, град";
constexpr std::string_view kAngleInDegrees = "Угол стрелы, град (целые)";
constexpr TableForm kV5cOper{"Оперативная информация", 4, "A7", 61, kV5cOperHeadings<kAngleInTenths>, kV5cFlags};
constexpr TableForm kV5cOperInDegrees{"Оперативная информация", 4, "A7", 61, kV5cOperHeadings<kAngleInDegrees>,
                                      kV5cFlags};

// All three logs are decoded before the first Fill, so a failure or a stop here leaves the sink
// untouched. The three Log() calls must match the count in FixedLogsOf.
bool V5cTables(const RecordSource& s, Steps& steps, TableSink& sink) {
  const char sep = s.decimal_separator;
  // Chooses both how the operating log is decoded and which angle heading it gets; the two must
  // agree, or the values would stand under the wrong unit.
  const v5c::OperVariant variant = v5c::OperVariantOf(s.recorder_version);
  auto overloads = v5c::DecodeOverloads(s.dump, steps.Log());
  if (!overloads) return false;
  auto kds = v5c::DecodeKdsLog(s.dump, steps.Log());
  if (!kds) return false;
  auto oper = v5c::DecodeOperLog(s.dump, variant, steps.Log());
  if (!oper) return false;
  // Generic, so that one lambda serves all three record types and overload resolution finds the
  // WriteRow for each.
  const auto write = [sep](const auto& r, RowCells& row, std::size_t) { v5c::WriteRow(r, row, sep); };
  Fill(sink, kV5cOverloads, *overloads, write);
  Fill(sink, kV5cKds, *kds, write);
  Fill(sink, variant == v5c::OperVariant::kAngleInDegrees ? kV5cOperInDegrees : kV5cOper, *oper, write);
  return true;
}

// ВИТ-5Б ----------------------------------------------------------------------

constexpr Heading kV5bOverloadHeadings[] = {{0, "Дата"}, {1, "Груз, т"}, {2, "Вылет, м"}, {3, "Загрузка, %"}};
constexpr TableForm kV5bOverloads{"Перегрузки", 2, "A5", 4, kV5bOverloadHeadings};
// Each chart's two columns under its caption: "Характеристика 1: Вылет, м".
constexpr std::string_view kChartNames[][2] = {
    {"Характеристика 1: Вылет, м", "Характеристика 1: Груз, т"},
    {"Характеристика 2: Вылет, м", "Характеристика 2: Груз, т"},
    {"Характеристика 3: Вылет, м", "Характеристика 3: Груз, т"},
    {"Характеристика 4: Вылет, м", "Характеристика 4: Груз, т"},
};
constexpr Heading kChartHeadings[][2] = {
    {{0, kChartNames[0][0]}, {1, kChartNames[0][1]}},
    {{0, kChartNames[1][0]}, {1, kChartNames[1][1]}},
    {{0, kChartNames[2][0]}, {1, kChartNames[2][1]}},
    {{0, kChartNames[3][0]}, {1, kChartNames[3][1]}},
};
constexpr std::string_view kChartFirstCells[] = {"B14", "F14", "J14", "N14"};
constexpr std::string_view kChartTitles[] = {"Характеристика 1", "Характеристика 2", "Характеристика 3",
                                             "Характеристика 4"};
// The chart arrays share the index `t` in V5bTables, so one more pair table needs an entry in the
// headings, the first cells and the titles alike.
static_assert(std::size(kChartFirstCells) == std::size(v5b::kPairTables));
constexpr Heading kV5bOperHeadings[] = {{0, "№ записи"},
                                        {1, "Дата / время"},
                                        {2, "Груз, т"},
                                        {3, "Грузоподъемность, т"},
                                        {4, "Вылет, м"},
                                        {5, "Ветер, м/с"},
                                        {6, "Загрузка, %"},
                                        {7, "Режим работы"},
                                        {8, "Угол стрелы, град"},
                                        {9, "Длина стрелы, м"},
                                        {74, "Код операции"},
                                        {75, "Конфигурация опор"}};
// Eight groups fill columns 10 to 73, and the plain headings resume at 74.
constexpr FlagGroup kV5bFlags[] = {{10, 17}, {18, 16}, {26, 19}, {34, 18}, {42, 21}, {50, 20}, {58, 23}, {66, 22}};
constexpr TableForm kV5bOper{"Оперативная информация", 4, "A7", 76, kV5bOperHeadings, kV5bFlags};

bool V5bTables(const RecordSource& s, Steps& steps, TableSink& sink) {
  const char sep = s.decimal_separator;
  auto overloads = v5b::DecodeOverloads(s.dump, steps.Log());
  if (!overloads) return false;
  // Takes no progress callback, so the charts are not a counted log and FixedLogsOf gives 2 for
  // this model although six tables are written.
  const v5b::LoadCharts charts = v5b::DecodeLoadCharts(s.dump);
  auto oper = v5b::DecodeOperLog(s.dump, steps.Log());
  if (!oper) return false;
  Fill(sink, kV5bOverloads, *overloads,
       [sep](const auto& r, RowCells& row, std::size_t) { v5b::WriteRow(r, row, sep); });
  for (std::size_t t = 0; t < charts.size(); ++t) {
    const TableForm form{"Грузовые характеристики", 3, kChartFirstCells[t], 2, kChartHeadings[t]};
    Fill(
        sink, form, charts[t], [sep](const auto& p, RowCells& row, std::size_t) { v5b::WriteRow(p, row, sep); },
        kChartTitles[t]);
  }
  Fill(sink, kV5bOper, *oper,
       [sep](const auto& r, RowCells& row, std::size_t n) { v5b::WriteRow(r, row, static_cast<int>(n), sep); });
  return true;
}

// ВИТ-3 -----------------------------------------------------------------------

constexpr Heading kV3OperHeadings[] = {{0, "Дата и время"},
                                       {1, "Загрузка, %"},
                                       {2, "Груз, т"},
                                       {3, "Вылет, м"},
                                       {4, "Угол стрелы, град"},
                                       {5, "Длина стрелы, м"},
                                       {6, "Грузоподъемность, т"},
                                       {7, "Код температуры"},
                                       {32, "Режим работы"},
                                       {33, "Состояние датчиков"},
                                       {34, "Код конфигурации"}};
// Three groups fill columns 8 to 31, between the headings at 7 and 32.
constexpr FlagGroup kV3Flags[] = {{8, 17}, {16, 18}, {24, 20}};
// Two decimal digit groups ("05", "312"): a code, kept as written.
constexpr TableForm kV3Oper{"Оперативная информация", 2, "A7", 35, kV3OperHeadings, kV3Flags, 34};

bool V3Tables(const RecordSource& s, Steps& steps, TableSink& sink) {
  auto oper = v3::DecodeOperLog(s.dump, s.clock_reference, steps.Log());
  if (!oper) return false;
  const char sep = s.decimal_separator;
  Fill(sink, kV3Oper, *oper, [sep](const auto& r, RowCells& row, std::size_t) { v3::WriteRow(r, row, sep); });
  return true;
}

// Ring tables of the model row ------------------------------------------------

// The shipped layouts put ring table n of a row on worksheet 2 + n from A5,
// one column a field.
bool RingTable(const CycleTable& ring, int sheet, const RecordSource& s, Steps& steps, TableSink& sink) {
  auto records = DecodeCycleTable(ShapeOf(ring), s.dump, steps.Log());
  if (!records) return false;
  // These vectors back the spans and views in `form` and `shown`, so they have to live until Fill
  // returns.
  std::vector<Heading> headings;
  std::vector<int> columns;
  std::vector<std::string> shown_texts;
  for (std::size_t n = 0; n < ring.fields.size(); ++n) {
    headings.push_back({static_cast<int>(n), ring.fields[n].heading});
    columns.push_back(static_cast<int>(n));
    shown_texts.push_back(std::to_string(ring.fields[n].shown_value));
  }
  // Made only once shown_texts is complete: growing that vector moves its strings, and views of
  // short ones would be left dangling.
  const std::vector<std::string_view> shown(shown_texts.begin(), shown_texts.end());
  const TableForm form{ring.name, sheet, "A5", static_cast<int>(ring.fields.size()), headings};
  const char sep = s.decimal_separator;
  Fill(sink, form, *records,
       [&](const CycleRecord& r, RowCells& row, std::size_t) { WriteRow(r, columns, shown, row, sep); });
  return true;
}

// The logs a model keeps outside the ring tables of its row, and how many
// slots-counted logs their decoding reports to progress: one switch, so that
// the count and the decoding cannot name different models.
struct FixedLogs {
  // Must equal the number of Log() calls `tables` makes; otherwise the percentages drift from the
  // work done.
  int count = 0;
  bool (*tables)(const RecordSource&, Steps&, TableSink&) = nullptr;
};

FixedLogs FixedLogsOf(DeviceModel model) {
  switch (model) {
    case DeviceModel::kV5C:
      return {3, V5cTables};
    case DeviceModel::kV5B:
      return {2, V5bTables};
    case DeviceModel::kV3:
      return {1, V3Tables};
    default:
      return {};
  }
}

}  // namespace

// May be 0 for a model with neither fixed logs nor rings, which is why ReadDumpLogs raises it to
// at least 1 before dividing by it.
int DecodedLogCount(DeviceModel model) {
  return FixedLogsOf(model).count + static_cast<int>(MapOf(model).cycle_tables.size());
}

bool RecordTablesOf(const RecordSource& source, const EachLogSlot& each, TableSink& sink) {
  Steps steps(each);
  const FixedLogs fixed = FixedLogsOf(source.model);
  // A model without fixed logs counts as read, so its rings are still decoded.
  bool read = fixed.tables == nullptr || fixed.tables(source, steps, sink);
  const auto rings = MapOf(source.model).cycle_tables;
  for (std::size_t n = 0; n < rings.size() && read; ++n) {
    // A ring is decoded and written before the next one starts, so on a false result the sink may
    // already hold earlier tables; ReadDumpLogs then returns an error instead of them.
    read = RingTable(*rings[n], 2 + static_cast<int>(n), source, steps, sink);
  }
  return read;
}

}  // namespace zorvel
