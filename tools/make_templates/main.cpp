// zorvel-make-templates FOLDER: writes the report template workbooks into
// FOLDER. Each template has the passport sheet first and the log sheets after
// it, with headings right above the ranges the report fills.
#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <vector>

#include "template_sheets.h"

namespace zorvel::templates {
namespace {

const std::vector<std::string> kCounters = {
    "Циклов нагружения всего", "Наработка, ч:мм:сс", "Перегрузок всего", "Минимальная температура, °C",
    "Наибольший поднятый груз, т", "Дата поверки", "Версия программы", "Номер платы",
    "Калибровочные коэффициенты",
};

std::vector<std::string> CountersV3() {
  std::vector<std::string> labels = kCounters;
  labels[5] = "Последнее включение";
  return labels;
}

void V5MSheets(lxw_workbook* wb, const Formats& f) {
  WriteLogHeadings(workbook_add_worksheet(wb, "Циклы нагружения"), f, "Циклы нагружения", 4,
                   {{0, "Начало цикла", 18}, {1, "Макс. нагрузка, т"}, {2, "Вылет, м"}, {3, "Загрузка, %"},
                    {4, "Перегрузка"}, {5, "Без опор"}, {6, "Длительность, с"}});
  WriteLogHeadings(workbook_add_worksheet(wb, "Перегрузки"), f, "Перегрузки", 4,
                   {{0, "Дата и время", 18}, {1, "Наработка, ч"}, {2, "Нагрузка, т"}, {3, "Грузоподъемность, т"},
                    {4, "Вылет, м"}, {5, "Длина стрелы, м"}, {6, "Перегрузка, %"}, {7, "Отключение"},
                    {8, "Ключ КДС"}, {9, "Ветер, м/с"}});
  WriteLogHeadings(workbook_add_worksheet(wb, "Суточные итоги"), f, "Суточные итоги", 4,
                   {{0, "Дата", 10}, {1, "Циклов"}, {2, "Перегрузок"}, {3, "Работа, ч"}});
}

void V5BSheets(lxw_workbook* wb, const Formats& f) {
  WriteLogHeadings(workbook_add_worksheet(wb, "Перегрузки"), f, "Журнал перегрузок", 4,
                   {{0, "Дата", 10}, {1, "Груз, т"}, {2, "Вылет, м"}, {3, "Загрузка, %"}});

  lxw_worksheet* charts = workbook_add_worksheet(wb, "Грузовые характеристики");
  std::vector<Heading> headings;
  const int first_columns[] = {1, 5, 9, 13};
  for (int t = 0; t < 4; ++t) {
    int c = first_columns[t];
    headings.push_back({c, "Вылет, м"});
    headings.push_back({c + 1, "Груз, т"});
    WriteGroupCaption(charts, f, 12, c, c + 1, "Характеристика " + std::to_string(t + 1));
  }
  WriteLogHeadings(charts, f, "Грузовые характеристики", 13, headings);

  lxw_worksheet* oper = workbook_add_worksheet(wb, "Оперативная информация");
  WriteLogHeadings(oper, f, "Оперативная информация", 6,
                   {{0, "№ записи", 8}, {1, "Дата / время", 10}, {2, "Груз, т"}, {3, "Грузоподъемность, т"},
                    {4, "Вылет, м"}, {5, "Ветер, м/с"}, {6, "Загрузка, %"}, {7, "Режим работы"},
                    {8, "Угол стрелы, град"}, {9, "Длина стрелы, м"}, {74, "Код операции"},
                    {75, "Конфигурация опор"}});
  const int flag_bytes[] = {17, 16, 19, 18, 21, 20, 23, 22};
  for (int g = 0; g < 8; ++g) {
    WriteFlagGroup(oper, f, 6, 10 + 8 * g, "Признаки, байт " + std::to_string(flag_bytes[g]));
  }
}

void V5CSheets(lxw_workbook* wb, const Formats& f, bool whole_degrees) {
  WriteLogHeadings(workbook_add_worksheet(wb, "Перегрузки"), f, "Журнал перегрузок", 4,
                   {{0, "Дата", 10}, {1, "Груз, т"}, {2, "Вылет, м"}, {3, "Загрузка, %"}, {4, "Режим работы"}});
  WriteLogHeadings(workbook_add_worksheet(wb, "КДС"), f, "Журнал КДС", 4,
                   {{0, "Дата и время", 18}, {1, "Включение (1) / выключение (0)", 16}, {2, "Код события"}});

  lxw_worksheet* oper = workbook_add_worksheet(wb, "Оперативная информация");
  WriteLogHeadings(oper, f, "Оперативная информация", 6,
                   {{0, "Дата и время", 18}, {1, "Груз, т"}, {2, "Грузоподъемность, т"}, {3, "Вылет, м"},
                    {4, whole_degrees ? "Угол стрелы, град (целые)" : "Угол стрелы, град"}, {5, "Загрузка, %"},
                    {6, "Конфигурация опор"}, {7, "Длина стрелы, м"}, {8, "Режим работы"}, {9, "Ветер, м/с"},
                    {58, "Код датчиков"}, {59, "Напряжение питания, 0,1 В"}, {60, "Код операции"}});
  const int flag_bytes[] = {25, 20, 26, 28, 27, 29};
  for (int g = 0; g < 6; ++g) {
    WriteFlagGroup(oper, f, 6, 10 + 8 * g, "Признаки, байт " + std::to_string(flag_bytes[g]));
  }
}

void V3Sheets(lxw_workbook* wb, const Formats& f) {
  lxw_worksheet* oper = workbook_add_worksheet(wb, "Оперативная информация");
  WriteLogHeadings(oper, f, "Оперативная информация", 6,
                   {{0, "Дата и время", 19}, {1, "Загрузка, %"}, {2, "Груз, т"}, {3, "Вылет, м"},
                    {4, "Угол стрелы, град"}, {5, "Длина стрелы, м"}, {6, "Грузоподъемность, т"},
                    {7, "Код температуры"}, {32, "Режим работы"}, {33, "Состояние датчиков"},
                    {34, "Код конфигурации"}});
  const int flag_bytes[] = {17, 18, 20};
  for (int g = 0; g < 3; ++g) {
    WriteFlagGroup(oper, f, 6, 8 + 8 * g, "Признаки, байт " + std::to_string(flag_bytes[g]));
  }
}

enum class Kind { kV5M, kV5B, kV5C, kV5C33, kV3 };

struct Template {
  const char* file_name;
  const char* model;
  Kind kind;
};

constexpr Template kTemplates[] = {
    {"Отчет ВИТ-5М.xlsx", "ВИТ-5М", Kind::kV5M},
    {"Отчет ВИТ-5Б.xlsx", "ВИТ-5Б", Kind::kV5B},
    {"Отчет ВИТ-5С.xlsx", "ВИТ-5С", Kind::kV5C},
    {"Отчет ВИТ-5С верс. 33.xlsx", "ВИТ-5С", Kind::kV5C33},
    {"Отчет ВИТ-3.xlsx", "ВИТ-3", Kind::kV3},
};

bool Write(const std::string& folder, const Template& t) {
  std::string path = folder + "/" + t.file_name;
  lxw_workbook* wb = workbook_new(path.c_str());
  if (wb == nullptr) {
    std::fprintf(stderr, "zorvel-make-templates: не удалось создать \"%s\"\n", path.c_str());
    return false;
  }
  Formats f = MakeFormats(wb);
  WritePassportSheet(workbook_add_worksheet(wb, "Паспорт"), f, t.model,
                     t.kind == Kind::kV3 ? CountersV3() : kCounters);
  switch (t.kind) {
    case Kind::kV5M: V5MSheets(wb, f); break;
    case Kind::kV5B: V5BSheets(wb, f); break;
    case Kind::kV5C: V5CSheets(wb, f, false); break;
    case Kind::kV5C33: V5CSheets(wb, f, true); break;
    case Kind::kV3: V3Sheets(wb, f); break;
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
