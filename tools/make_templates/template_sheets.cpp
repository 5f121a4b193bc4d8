#include "template_sheets.h"

namespace zorvel::templates {
namespace {

constexpr const char* kPassportLabels[] = {
    "Модель регистратора",
    "Версия РП",
    "Марка прибора",
    "Заводской № прибора",
    "Дата установки",
    "Марка крана",
    "Заводской № крана",
    "Регистрационный № крана",
    "Год изготовления крана",
    "Группа режима нагружения (паспортная)",
    "Изготовитель крана",
    "Владелец крана",
    "Сервисная организация",
    "Ф.И.О. оператора",
    "Удостоверение №",
    "Удостоверение действительно до",
    "Дата и время считывания",
};

lxw_row_t Row(int one_based) { return static_cast<lxw_row_t>(one_based - 1); }
lxw_col_t Col(int zero_based) { return static_cast<lxw_col_t>(zero_based); }

}  // namespace

Formats MakeFormats(lxw_workbook* workbook) {
  Formats f{};
  f.title = workbook_add_format(workbook);
  format_set_bold(f.title);
  format_set_font_size(f.title, 14);

  f.section = workbook_add_format(workbook);
  format_set_bold(f.section);
  format_set_bottom(f.section, LXW_BORDER_THIN);

  f.label = workbook_add_format(workbook);
  format_set_border(f.label, LXW_BORDER_THIN);
  format_set_bg_color(f.label, 0xF2F2F2);

  f.value = workbook_add_format(workbook);
  format_set_border(f.value, LXW_BORDER_THIN);
  format_set_align(f.value, LXW_ALIGN_LEFT);

  f.heading = workbook_add_format(workbook);
  format_set_bold(f.heading);
  format_set_text_wrap(f.heading);
  format_set_align(f.heading, LXW_ALIGN_CENTER);
  format_set_align(f.heading, LXW_ALIGN_VERTICAL_CENTER);
  format_set_border(f.heading, LXW_BORDER_THIN);
  format_set_bg_color(f.heading, 0xDDEBF7);

  f.group = workbook_add_format(workbook);
  format_set_bold(f.group);
  format_set_align(f.group, LXW_ALIGN_CENTER);
  format_set_border(f.group, LXW_BORDER_THIN);
  format_set_bg_color(f.group, 0xFCE4D6);
  return f;
}

void WritePassportSheet(lxw_worksheet* sheet, const Formats& f, const std::string& model,
                        const std::vector<std::string>& counter_labels) {
  worksheet_set_column(sheet, 0, 0, 40, nullptr);
  worksheet_set_column(sheet, 1, 1, 60, nullptr);
  worksheet_write_string(sheet, Row(1), 0, ("Отчет регистратора параметров " + model).c_str(), f.title);
  worksheet_write_string(sheet, Row(3), 0, "Паспорт", f.section);
  worksheet_write_blank(sheet, Row(3), 1, f.section);
  int row = 4;
  for (const char* label : kPassportLabels) {
    worksheet_write_string(sheet, Row(row), 0, label, f.label);
    worksheet_write_blank(sheet, Row(row), 1, f.value);
    ++row;
  }
  row = 22;
  worksheet_write_string(sheet, Row(row), 0, "Счетчики и настройки регистратора", f.section);
  worksheet_write_blank(sheet, Row(row), 1, f.section);
  for (const std::string& label : counter_labels) {
    ++row;
    worksheet_write_string(sheet, Row(row), 0, label.c_str(), f.label);
    worksheet_write_blank(sheet, Row(row), 1, f.value);
  }
}

void WriteLogHeadings(lxw_worksheet* sheet, const Formats& f, const std::string& title, int heading_row,
                      const std::vector<Heading>& headings) {
  worksheet_write_string(sheet, Row(1), 0, title.c_str(), f.title);
  worksheet_set_row(sheet, Row(heading_row), 48, nullptr);
  for (const Heading& h : headings) {
    worksheet_set_column(sheet, Col(h.column), Col(h.column), h.width, nullptr);
    worksheet_write_string(sheet, Row(heading_row), Col(h.column), h.text.c_str(), f.heading);
  }
  worksheet_freeze_panes(sheet, Row(heading_row + 1), 0);
}

void WriteGroupCaption(lxw_worksheet* sheet, const Formats& f, int row, int first_column, int last_column,
                       const std::string& caption) {
  worksheet_merge_range(sheet, Row(row), Col(first_column), Row(row), Col(last_column), caption.c_str(), f.group);
}

void WriteFlagGroup(lxw_worksheet* sheet, const Formats& f, int heading_row, int first_column,
                    const std::string& caption) {
  WriteGroupCaption(sheet, f, heading_row - 1, first_column, first_column + 7, caption);
  for (int bit = 7; bit >= 0; --bit) {
    int column = first_column + 7 - bit;
    worksheet_set_column(sheet, Col(column), Col(column), 4, nullptr);
    worksheet_write_string(sheet, Row(heading_row), Col(column), std::to_string(bit).c_str(), f.heading);
  }
}

}  // namespace zorvel::templates
