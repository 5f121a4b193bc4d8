// zorvel-make-templates LAYOUTS VERSION_MAP FOLDER: writes the report template
// workbook of every layout source in LAYOUTS into FOLDER, under the name the
// layout's first line gives. Each template has the passport sheet first and
// the log sheets after it, with headings right above the ranges the report
// fills, number formats for the filled values, print set-up, and each log's
// chart on a chart sheet after the log. What the sheets hold comes from the
// layout's lines and the model row of the model the layout names: a ring
// table's sheet from the table's fields, a fixed log's sheets from the writer
// of its exporter's keyword.
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/ini_file.h"
#include "base/utf8_path.h"
#include "dump/models/all_models.h"
#include "template_charts.h"
#include "template_print.h"
#include "template_sheets.h"

namespace zorvel::templates {
namespace {

// The counter rows of a model's passport sheet; the date the recorder keeps
// among them is the last switch-on or the date of verification.
std::vector<PassportRow> Counters(const ModelDescriptor& row) {
  const bool switch_on = row.counter_date == CounterDateForm::kSwitchOnClock;
  return {
      {"Циклов нагружения всего", kGeneral},
      {"Наработка, ч:мм:сс", kElapsed},
      {"Перегрузок всего", kGeneral},
      {"Минимальная температура, °C", kTenths},
      {"Наибольший поднятый груз, т", kHundredths},
      switch_on ? PassportRow{"Последнее включение", kDateMinutes} : PassportRow{"Дата поверки", kDate},
      {"Версия программы", kText},
      {"Номер платы", kText},
      {"Калибровочные коэффициенты", kText},
  };
}

// A log sheet: its tab, title, heading rows (a group caption row may sit right
// above the headings) and the rows the report fills.
struct LogSheet {
  const char* name;
  const char* title;
  int first_heading_row;
  int heading_row;
  int last_row;  // last row the report fills; the first is the row below the headings
  // 0: printed one page wide. Else the log is too wide for that (it would
  // shrink below readable size) and prints pages across with this many
  // identifying columns repeated on each.
  int title_columns = 0;
};

// The eight flags of one byte from `first_column` on, under a caption.
struct FlagGroup {
  int first_column;
  int byte;
};

// The log's columns in order, a byte's flags as one block.
std::vector<ColumnBlock> Blocks(const std::vector<Heading>& headings, const std::vector<FlagGroup>& flags) {
  std::vector<ColumnBlock> blocks;
  for (const Heading& h : headings) blocks.push_back({h.column, HeadingWidth(h.text, h.width)});
  for (const FlagGroup& g : flags) blocks.push_back({g.first_column, 8 * kFlagWidth, 8});
  std::ranges::sort(blocks, {}, &ColumnBlock::first_column);
  return blocks;
}

lxw_worksheet* AddLogSheet(lxw_workbook* wb, Formats& f, const LogSheet& log, const std::vector<Heading>& headings,
                           const std::vector<FlagGroup>& flags = {}) {
  lxw_worksheet* sheet = workbook_add_worksheet(wb, log.name);
  WriteLogHeadings(sheet, f, log.title, log.heading_row, headings);
  for (const FlagGroup& g : flags) {
    WriteFlagGroup(sheet, f, log.heading_row, g.first_column, "Признаки, байт " + std::to_string(g.byte));
  }
  LogPrinting printing{log.first_heading_row, log.heading_row, log.title_columns, {}};
  if (log.title_columns > 0) {
    printing.column_breaks = AcrossPageBreaks(Blocks(headings, flags), log.title_columns);
    // The title is printed with the title columns on every first page across,
    // and a title wider than they are would be cut off there: it wraps within
    // them instead.
    worksheet_set_row(sheet, 0, 2 * kTitleLineHeight, nullptr);
    if (log.title_columns > 1) {
      worksheet_merge_range(sheet, 0, 0, 0, static_cast<lxw_col_t>(log.title_columns - 1), log.title, f.wrapped_title);
    } else {
      worksheet_write_string(sheet, 0, 0, log.title, f.wrapped_title);
    }
  }
  SetUpLogPrinting(sheet, printing);
  return sheet;
}

// Flag groups of the bytes in the order shown, side by side from `first_column`.
std::vector<FlagGroup> FlagGroups(int first_column, std::initializer_list<int> bytes) {
  std::vector<FlagGroup> groups;
  for (int byte : bytes) {
    groups.push_back({first_column, byte});
    first_column += 8;
  }
  return groups;
}

ColumnRange Filled(const LogSheet& log, int column) { return {column, log.heading_row + 1, log.last_row}; }

// The main value of a log over its time column (or, with no time format, over
// the record number) on a chart sheet after the log.
void ValueOverTime(lxw_workbook* wb, const LogSheet& log, int time_column, int value_column,
                   const std::string& value_name, const char* time_format = "dd.mm.yy", bool on_off = false) {
  ScatterChart chart;
  chart.title = std::string(log.title) + ": " + value_name;
  chart.x_title = time_format != nullptr ? "Дата" : "№ записи";
  chart.y_title = value_name;
  chart.x_number_format = time_format;
  // Points, never joined: thousands of records joined as a line are a solid
  // band, and a line across a night without records shows values nobody
  // recorded.
  chart.lines = false;
  chart.on_off = on_off;
  chart.series.push_back({value_name, Filled(log, time_column), Filled(log, value_column)});
  AddScatterChartSheet(wb, log.name, chart);
}

// The number format and width a ring table's field is shown in.
Heading HeadingOf(const CycleField& field, int column) {
  switch (field.kind) {
    case CycleFieldKind::kDateTime:
      return field.size >= 6 ? Heading{column, std::string(field.heading), 19, kDateTime}
                             : Heading{column, std::string(field.heading), 11, kDate};
    case CycleFieldKind::kInt:
      if (field.scale == 0.01) return {column, std::string(field.heading), 12, kHundredths};
      if (field.scale == 0.1) return {column, std::string(field.heading), 12, kTenths};
      break;
    case CycleFieldKind::kBin:
      break;
  }
  return {column, std::string(field.heading)};
}

// The row number of a cell reference such as "A5".
int RowOfCell(const std::string& cell) {
  const std::size_t digits = cell.find_first_of("0123456789");
  return digits == std::string::npos ? 0 : std::stoi(cell.substr(digits));
}

// The sheet of a ring table, filled where its AddrCycle line (`line`) puts it.
void RingTableSheet(lxw_workbook* wb, Formats& f, const CycleTable& table, const std::vector<std::string>& line) {
  const std::string name(table.name);
  const int heading_row = RowOfCell(line.at(7)) - 1;
  const LogSheet log{name.c_str(), name.c_str(), heading_row, heading_row, RowOfCell(line.at(8))};
  std::vector<Heading> headings;
  for (std::size_t i = 0; i < table.fields.size(); ++i)
    headings.push_back(HeadingOf(table.fields[i], static_cast<int>(i)));
  lxw_worksheet* sheet = AddLogSheet(wb, f, log, headings);
  const int charted = static_cast<int>(table.charted_field);
  switch (table.chart) {
    case TableChart::kNone:
      break;
    case TableChart::kOverTime:
      ValueOverTime(wb, log, 0, charted, headings[table.charted_field].text);
      break;
    case TableChart::kCyclesByLoad:
      // The band table starts below the heading row, which repeats on every
      // printed page; only its rows there would. The log with it fits one
      // page wide at full size.
      AddBandChart(wb, sheet, log.name, "Циклы по загрузке", headings[table.charted_field].text, "Циклов",
                   Filled(log, charted),
                   {{"до 25", "", "25"},
                    {"25–49", "25", "50"},
                    {"50–74", "50", "75"},
                    {"75–89", "75", "90"},
                    {"90–99", "90", "100"},
                    {"100–109", "100", "110"},
                    {"110 и более", "110", ""}},
                   log.heading_row + 1, static_cast<int>(table.fields.size()) + 1, f.heading);
      break;
  }
}

void V5BSheets(lxw_workbook* wb, Formats& f) {
  const LogSheet overloads{"Перегрузки", "Журнал перегрузок", 4, 4, 3204};
  AddLogSheet(
      wb, f, overloads,
      {{0, "Дата", 11, kDate}, {1, "Груз, т", 12, kHundredths}, {2, "Вылет, м", 12, kHundredths}, {3, "Загрузка, %"}});
  ValueOverTime(wb, overloads, 0, 1, "Груз, т");

  // Four load charts of 40, 40, 20 and 20 (reach, load) pairs.
  const LogSheet charts{"Грузовые характеристики", "Грузовые характеристики", 12, 13, 53};
  std::vector<Heading> headings;
  const int first_columns[] = {1, 5, 9, 13};
  const int last_rows[] = {53, 53, 33, 33};
  for (int c : first_columns) {
    headings.push_back({c, "Вылет, м", 12, kHundredths});
    headings.push_back({c + 1, "Груз, т", 12, kHundredths});
  }
  lxw_worksheet* sheet = AddLogSheet(wb, f, charts, headings);
  ScatterChart load_chart;
  load_chart.title = "Грузовые характеристики";
  load_chart.x_title = "Вылет, м";
  load_chart.y_title = "Груз, т";
  load_chart.lines = true;
  for (int t = 0; t < 4; ++t) {
    int c = first_columns[t];
    WriteGroupCaption(sheet, f, 12, c, c + 1, "Характеристика " + std::to_string(t + 1));
    load_chart.series.push_back({"Характеристика " + std::to_string(t + 1),
                                 {c, charts.heading_row + 1, last_rows[t]},
                                 {c + 1, charts.heading_row + 1, last_rows[t]}});
  }
  AddScatterChartSheet(wb, charts.name, load_chart);

  // 76 columns, 64 of them flags: one page wide that is print of 2-3 pt, and
  // an A3 page would still need half size. Pages across on A4, with the
  // record number and its date or time on each.
  const LogSheet oper{"Оперативная информация", "Оперативная информация", 5, 6, 7174, 2};
  // Column B holds a date in date records and a time of day in the others;
  // each cell gets the format of what it holds.
  AddLogSheet(wb, f, oper,
              {{0, "№ записи", 8},
               {1, "Дата / время", 11},
               {2, "Груз, т", 12, kHundredths},
               {3, "Грузоподъемность, т", 12, kHundredths},
               {4, "Вылет, м", 12, kHundredths},
               {5, "Ветер, м/с", 12, kTenths},
               {6, "Загрузка, %", 12, kHundredths},
               {7, "Режим работы"},
               {8, "Угол стрелы, град", 12, kTenths},
               {9, "Длина стрелы, м", 12, kTenths},
               {74, "Код операции"},
               {75, "Конфигурация опор"},
               // Filled by the report where this heading stands:
               // the record's day carried on from the date records.
               {76, "Дата и время", 19, kDateTime}},
              FlagGroups(10, {17, 16, 19, 18, 21, 20, 23, 22}));
  ValueOverTime(wb, oper, 76, 2, "Груз, т");
}

void V5CSheets(lxw_workbook* wb, Formats& f, bool whole_degrees) {
  const LogSheet overloads{"Перегрузки", "Журнал перегрузок", 4, 4, 2604};
  AddLogSheet(wb, f, overloads,
              {{0, "Дата", 11, kDate},
               {1, "Груз, т", 12, kHundredths},
               {2, "Вылет, м", 12, kHundredths},
               {3, "Загрузка, %"},
               {4, "Режим работы"}});
  ValueOverTime(wb, overloads, 0, 1, "Груз, т");

  const LogSheet kds{"КДС", "Журнал КДС", 4, 4, 154};
  AddLogSheet(wb, f, kds,
              {{0, "Дата и время", 19, kDateTime}, {1, "Включение (1) / выключение (0)", 16}, {2, "Код события"}});
  ValueOverTime(wb, kds, 0, 1, "Включение (1) / выключение (0)", "dd.mm.yy", true);

  // 61 columns, 48 of them flags: as for ВИТ-5Б, pages across on A4 with the
  // date and time of the record on each.
  const LogSheet oper{"Оперативная информация", "Оперативная информация", 5, 6, 7299, 1};
  AddLogSheet(
      wb, f, oper,
      {{0, "Дата и время", 19, kDateTime},
       {1, "Груз, т", 12, kHundredths},
       {2, "Грузоподъемность, т", 12, kHundredths},
       {3, "Вылет, м", 12, kHundredths},
       {4, whole_degrees ? "Угол стрелы, град (целые)" : "Угол стрелы, град", 12, whole_degrees ? kWhole : kTenths},
       {5, "Загрузка, %", 12, kHundredths},
       {6, "Конфигурация опор"},
       {7, "Длина стрелы, м", 12, kTenths},
       {8, "Режим работы"},
       {9, "Ветер, м/с", 12, kTenths},
       {58, "Код датчиков"},
       {59, "Напряжение питания, 0,1 В"},
       {60, "Код операции"}},
      FlagGroups(10, {25, 20, 26, 28, 27, 29}));
  ValueOverTime(wb, oper, 0, 1, "Груз, т");
}

void V3Sheets(lxw_workbook* wb, Formats& f) {
  // 35 columns: one A4 page wide would be about 4 pt, one A3 page wide about
  // 8 pt, but A3 is seldom at hand where a crane is serviced. Pages across on
  // A4, with the date and time of the record on each.
  const LogSheet oper{"Оперативная информация", "Оперативная информация", 5, 6, 11006, 1};
  AddLogSheet(wb, f, oper,
              {{0, "Дата и время", 19, kDateTime},
               {1, "Загрузка, %", 12, kTenths},
               {2, "Груз, т", 12, kHundredths},
               {3, "Вылет, м", 12, kHundredths},
               {4, "Угол стрелы, град", 12, kTenths},
               {5, "Длина стрелы, м", 12, kTenths},
               {6, "Грузоподъемность, т", 12, kHundredths},
               {7, "Код температуры"},
               {32, "Режим работы"},
               {33, "Состояние датчиков"},
               // Two decimal digit groups ("05", "312"): a code, kept as written.
               {34, "Код конфигурации", 12, kText}},
              FlagGroups(8, {17, 18, 20}));
  ValueOverTime(wb, oper, 0, 2, "Груз, т");
}

// A layout source: its name ("rpV5C_33") and its lines split at tabs.
struct LayoutSource {
  std::string name;
  std::vector<std::vector<std::string>> lines;
};

std::optional<LayoutSource> ReadLayoutSource(const std::filesystem::path& path) {
  ReadOutcome text = ReadWholeFile(path);
  if (!text.ok) {
    std::fprintf(stderr, "zorvel-make-templates: %s\n", text.error.message.c_str());
    return std::nullopt;
  }
  LayoutSource source{PathToUtf8(path.stem()), {}};
  std::size_t start = 0;
  while (start < text.bytes.size()) {
    std::size_t end = text.bytes.find('\n', start);
    if (end == std::string::npos) end = text.bytes.size();
    std::string line = text.bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> columns;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
      columns.push_back(line.substr(from, tab - from));
    }
    columns.push_back(line.substr(from));
    columns.resize(std::max<std::size_t>(columns.size(), 12));
    source.lines.push_back(std::move(columns));
    start = end + 1;
  }
  return source;
}

bool Write(const std::string& folder, const LayoutSource& layout, const IniFile& version_map) {
  const std::optional<DeviceModel> model =
      layout.lines.empty() ? std::nullopt : ModelFromDesignation(layout.lines[0][0]);
  if (!model) {
    std::fprintf(stderr, "zorvel-make-templates: %s: первая строка не называет модель регистратора\n",
                 layout.name.c_str());
    return false;
  }
  const ModelDescriptor& row = MapOf(*model);
  // The ВИТ-5С exporter writes the boom angle of version 33 in whole degrees:
  // a layout the version map gives version 33 heads it so.
  const bool version_33 = version_map.Get(row.designation, "33") == layout.name + ".dll";

  // libxlsxwriter opens its file with the C library's narrow fopen, which on
  // Windows takes the ANSI code page: the workbook is written under an ASCII
  // name and then given its Cyrillic one.
  const std::string path = folder + "/" + layout.lines[0][1];
  const std::string written = folder + "/" + layout.name + ".xlsx.part";
  lxw_workbook* wb = workbook_new(written.c_str());
  if (wb == nullptr) {
    std::fprintf(stderr, "zorvel-make-templates: не удалось создать \"%s\"\n", path.c_str());
    return false;
  }
  lxw_doc_properties properties{};
  properties.title = const_cast<char*>(kDocumentTitle);
  workbook_set_properties(wb, &properties);
  Formats f(wb);
  lxw_worksheet* passport = workbook_add_worksheet(wb, "Паспорт");
  int last_row = WritePassportSheet(passport, f, std::string(row.designation), Counters(row));
  SetUpPassportPrinting(passport, last_row);
  bool described = true;
  for (std::size_t i = 2; i < layout.lines.size(); ++i) {
    const std::vector<std::string>& line = layout.lines[i];
    const std::string& keyword = line[3];
    if (keyword == "AddrCycle") {
      const auto table =
          std::ranges::find_if(row.cycle_tables, [&](const CycleTable* t) { return t->name == line[0]; });
      if (table == row.cycle_tables.end()) {
        std::fprintf(stderr, "zorvel-make-templates: %s: в карте модели %s нет таблицы \"%s\"\n", layout.name.c_str(),
                     std::string(row.designation).c_str(), line[0].c_str());
        described = false;
        continue;
      }
      RingTableSheet(wb, f, **table, line);
    } else if (keyword == "OperV5B") {
      V5BSheets(wb, f);
    } else if (keyword == "OperV5C") {
      V5CSheets(wb, f, version_33);
    } else if (keyword == "OperV3") {
      V3Sheets(wb, f);
    }
  }
  lxw_error error = workbook_close(wb);
  if (error != LXW_NO_ERROR) {
    std::fprintf(stderr, "zorvel-make-templates: \"%s\": %s\n", path.c_str(), lxw_strerror(error));
    return false;
  }
  std::error_code renamed;
  std::filesystem::rename(PathFromUtf8(written), PathFromUtf8(path), renamed);
  if (renamed) {
    std::fprintf(stderr, "zorvel-make-templates: \"%s\": %s\n", path.c_str(), renamed.message().c_str());
    return false;
  }
  return described;
}

}  // namespace
}  // namespace zorvel::templates

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Использование: zorvel-make-templates ПАПКА_ОПИСАНИЙ VersionRP.ini ПАПКА\n");
    return 2;
  }
  zorvel::Result<zorvel::IniFile> version_map = zorvel::IniFile::Load(argv[2]);
  if (!version_map) {
    std::fprintf(stderr, "zorvel-make-templates: %s\n", version_map.error().message.c_str());
    return 1;
  }
  std::vector<std::filesystem::path> sources;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1], ec)) {
    if (entry.path().extension() == ".txt") sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  if (ec || sources.empty()) {
    std::fprintf(stderr, "zorvel-make-templates: в \"%s\" нет описаний отчета\n", argv[1]);
    return 1;
  }
  bool ok = true;
  for (const auto& path : sources) {
    const std::optional<zorvel::templates::LayoutSource> layout = zorvel::templates::ReadLayoutSource(path);
    ok = layout && zorvel::templates::Write(argv[3], *layout, *version_map) && ok;
  }
  return ok ? 0 : 1;
}
