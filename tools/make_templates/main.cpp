// zorvel-make-templates FOLDER: writes the report template workbooks into
// FOLDER. Each template has the passport sheet first and the log sheets after
// it, with headings right above the ranges the report fills, number formats
// for the filled values, print set-up, and each log's chart on a chart sheet
// after the log.
#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <vector>

#include "template_charts.h"
#include "template_print.h"
#include "template_sheets.h"

namespace zorvel::templates {
namespace {

std::vector<PassportRow> Counters(bool v3) {
  return {
      {"Циклов нагружения всего", kGeneral},
      {"Наработка, ч:мм:сс", kElapsed},
      {"Перегрузок всего", kGeneral},
      {"Минимальная температура, °C", kTenths},
      {"Наибольший поднятый груз, т", kHundredths},
      v3 ? PassportRow{"Последнее включение", kDateMinutes} : PassportRow{"Дата поверки", kDate},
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

lxw_worksheet* AddLogSheet(lxw_workbook* wb, Formats& f, const LogSheet& log, const std::vector<Heading>& headings) {
  lxw_worksheet* sheet = workbook_add_worksheet(wb, log.name);
  WriteLogHeadings(sheet, f, log.title, log.heading_row, headings);
  SetUpLogPrinting(sheet, {log.first_heading_row, log.heading_row, log.title_columns});
  return sheet;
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
  // Record numbers follow each other without gaps; times do not.
  chart.lines = time_format == nullptr;
  chart.on_off = on_off;
  chart.series.push_back({value_name, Filled(log, time_column), Filled(log, value_column)});
  AddScatterChartSheet(wb, log.name, chart);
}

void V5MSheets(lxw_workbook* wb, Formats& f) {
  const LogSheet cycles{"Циклы нагружения", "Циклы нагружения", 4, 4, 1988};
  lxw_worksheet* sheet = AddLogSheet(wb, f, cycles,
                                     {{0, "Начало цикла", 19, kDateTime},
                                      {1, "Макс. нагрузка, т", 12, kHundredths},
                                      {2, "Вылет, м", 12, kHundredths},
                                      {3, "Загрузка, %"},
                                      {4, "Перегрузка"},
                                      {5, "Без опор"},
                                      {6, "Длительность, с"}});
  // The band table starts below the heading row, which repeats on every
  // printed page; only its rows there would. The log with it fits one page
  // wide at full size.
  AddBandChart(wb, sheet, cycles.name, "Циклы по загрузке", "Загрузка, %", "Циклов", Filled(cycles, 3),
               {{"до 25", "", "25"},
                {"25–49", "25", "50"},
                {"50–74", "50", "75"},
                {"75–89", "75", "90"},
                {"90–99", "90", "100"},
                {"100–109", "100", "110"},
                {"110 и более", "110", ""}},
               cycles.heading_row + 1, 8, f.heading);

  const LogSheet overloads{"Перегрузки", "Перегрузки", 4, 4, 4100};
  AddLogSheet(wb, f, overloads,
              {{0, "Дата и время", 19, kDateTime},
               {1, "Наработка, ч", 12, kTenths},
               {2, "Нагрузка, т", 12, kHundredths},
               {3, "Грузоподъемность, т", 12, kHundredths},
               {4, "Вылет, м", 12, kHundredths},
               {5, "Длина стрелы, м", 12, kHundredths},
               {6, "Перегрузка, %"},
               {7, "Отключение"},
               {8, "Ключ КДС"},
               {9, "Ветер, м/с", 12, kTenths}});
  ValueOverTime(wb, overloads, 0, 2, "Нагрузка, т");

  const LogSheet daily{"Суточные итоги", "Суточные итоги", 4, 4, 516};
  AddLogSheet(wb, f, daily, {{0, "Дата", 11, kDate}, {1, "Циклов"}, {2, "Перегрузок"}, {3, "Работа, ч", 12, kTenths}});
  ValueOverTime(wb, daily, 0, 1, "Циклов");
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
  sheet = AddLogSheet(wb, f, oper,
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
                       {75, "Конфигурация опор"}});
  const int flag_bytes[] = {17, 16, 19, 18, 21, 20, 23, 22};
  for (int g = 0; g < 8; ++g) {
    WriteFlagGroup(sheet, f, 6, 10 + 8 * g, "Признаки, байт " + std::to_string(flag_bytes[g]));
  }
  ValueOverTime(wb, oper, 0, 2, "Груз, т", nullptr);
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
  lxw_worksheet* sheet = AddLogSheet(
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
       {60, "Код операции"}});
  const int flag_bytes[] = {25, 20, 26, 28, 27, 29};
  for (int g = 0; g < 6; ++g) {
    WriteFlagGroup(sheet, f, 6, 10 + 8 * g, "Признаки, байт " + std::to_string(flag_bytes[g]));
  }
  ValueOverTime(wb, oper, 0, 1, "Груз, т");
}

void V3Sheets(lxw_workbook* wb, Formats& f) {
  // 35 columns: one A4 page wide would be about 4 pt, one A3 page wide about
  // 8 pt, but A3 is seldom at hand where a crane is serviced. Pages across on
  // A4, with the date and time of the record on each.
  const LogSheet oper{"Оперативная информация", "Оперативная информация", 5, 6, 11006, 1};
  lxw_worksheet* sheet = AddLogSheet(wb, f, oper,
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
                                      {34, "Код конфигурации", 12, kText}});
  const int flag_bytes[] = {17, 18, 20};
  for (int g = 0; g < 3; ++g) {
    WriteFlagGroup(sheet, f, 6, 8 + 8 * g, "Признаки, байт " + std::to_string(flag_bytes[g]));
  }
  ValueOverTime(wb, oper, 0, 2, "Груз, т");
}

enum class Kind { kV5M, kV5B, kV5C, kV5C33, kV3 };

struct Template {
  const char* file_name;
  const char* model;
  Kind kind;
};

constexpr Template kTemplates[] = {
    {"Отчет ВИТ-5М.xlsx", "ВИТ-5М", Kind::kV5M}, {"Отчет ВИТ-5Б.xlsx", "ВИТ-5Б", Kind::kV5B},
    {"Отчет ВИТ-5С.xlsx", "ВИТ-5С", Kind::kV5C}, {"Отчет ВИТ-5С верс. 33.xlsx", "ВИТ-5С", Kind::kV5C33},
    {"Отчет ВИТ-3.xlsx", "ВИТ-3", Kind::kV3},
};

bool Write(const std::string& folder, const Template& t) {
  std::string path = folder + "/" + t.file_name;
  lxw_workbook* wb = workbook_new(path.c_str());
  if (wb == nullptr) {
    std::fprintf(stderr, "zorvel-make-templates: не удалось создать \"%s\"\n", path.c_str());
    return false;
  }
  lxw_doc_properties properties{};
  properties.title = const_cast<char*>(kDocumentTitle);
  workbook_set_properties(wb, &properties);
  Formats f(wb);
  lxw_worksheet* passport = workbook_add_worksheet(wb, "Паспорт");
  int last_row = WritePassportSheet(passport, f, t.model, Counters(t.kind == Kind::kV3));
  SetUpPassportPrinting(passport, last_row);
  switch (t.kind) {
    case Kind::kV5M:
      V5MSheets(wb, f);
      break;
    case Kind::kV5B:
      V5BSheets(wb, f);
      break;
    case Kind::kV5C:
      V5CSheets(wb, f, false);
      break;
    case Kind::kV5C33:
      V5CSheets(wb, f, true);
      break;
    case Kind::kV3:
      V3Sheets(wb, f);
      break;
  }
  lxw_error error = workbook_close(wb);
  if (error != LXW_NO_ERROR) {
    std::fprintf(stderr, "zorvel-make-templates: \"%s\": %s\n", path.c_str(), lxw_strerror(error));
    return false;
  }
  return true;
}

}  // namespace
}  // namespace zorvel::templates

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Использование: zorvel-make-templates ПАПКА\n");
    return 2;
  }
  bool ok = true;
  for (const auto& t : zorvel::templates::kTemplates) ok = zorvel::templates::Write(argv[1], t) && ok;
  return ok ? 0 : 1;
}
