/*
 * Builds the cells of the template workbook's passport and log sheets, with the fonts, borders,
 * number formats and column widths they share. One Formats object per workbook comes first, and
 * the sheet writers then draw their formats from it. Rows are passed 1-based, as a spreadsheet
 * shows them, and columns 0-based. Cells to be filled later get only formatting: bordered blanks
 * on the passport, whole-column formats on the logs.
 */
#include "template_sheets.h"

#include <algorithm>
#include <cmath>

namespace zorvel::templates {
namespace {

// A row must be at least 1: lxw_row_t is unsigned, so 0 would wrap round to a huge row.
lxw_row_t Row(int one_based) { return static_cast<lxw_row_t>(one_based - 1); }
lxw_col_t Col(int zero_based) { return static_cast<lxw_col_t>(zero_based); }

// Characters of a UTF-8 text (every Cyrillic letter is two bytes).
int Characters(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "Груз, т" counts 7
  // characters out of 12 bytes.
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

void UseReportFont(lxw_format* format) {
  format_set_font_name(format, kFontName);
  format_set_font_size(format, kFontSize);
}

}  // namespace

// Estimates the lines a heading wraps to by filling them greedily, word by word. At width 12 there
// is room for about 9.2 letters, so "Грузоподъемность, т" gives 2 lines. A word longer than the
// room still counts as one line, which is why HeadingWidth makes room for the longest word before
// it asks for the line count. Empty text gives 1.
int HeadingLines(std::string_view text, double width) {
  // A bold letter of the report font is about 1.2 digit widths (the unit of
  // column widths); a column keeps about one digit width of padding.
  const double room = (width - 1) / 1.2;
  int lines = 1;
  int used = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const int word = Characters(text.substr(start, end - start));
    if (used > 0 && used + 1 + word > room) {
      ++lines;
      used = word;
    } else {
      used += (used > 0 ? 1 : 0) + word;
    }
    start = end + 1;
  }
  return lines;
}

// Never returns less than the width asked for. For "Грузоподъемность, т" the longest word has 17
// characters with its comma, so at least ceil(17 * 1.2 + 1) = 22 is needed. AddLogSheet plans page
// breaks with this same function, so the planned widths match the columns WriteLogHeadings sets.
double HeadingWidth(std::string_view text, double width) {
  int longest = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    longest = std::max(longest, Characters(text.substr(start, end - start)));
    start = end + 1;
  }
  double needed = std::ceil(longest * 1.2 + 1);
  // Wider still while the heading would need more lines than its row holds.
  while (HeadingLines(text, std::max(width, needed)) > kHeadingLines) needed += 1;
  return std::max(width, needed);
}

Formats::Formats(lxw_workbook* workbook) : workbook_(workbook) {
  // The workbook's own default (its first format) names the font of every
  // cell without a format of its own, and the unit of the column widths.
  UseReportFont(workbook->formats->stqh_first);

  title = New();
  format_set_bold(title);
  // New() has already set the report size, so a different size has to be set after it.
  format_set_font_size(title, 14);
  wrapped_title = New();
  format_set_bold(wrapped_title);
  format_set_font_size(wrapped_title, 14);
  format_set_text_wrap(wrapped_title);
  format_set_align(wrapped_title, LXW_ALIGN_VERTICAL_TOP);

  section = New();
  format_set_bold(section);
  format_set_bottom(section, LXW_BORDER_THIN);

  label = New();
  format_set_border(label, LXW_BORDER_THIN);
  format_set_bg_color(label, 0xF2F2F2);

  heading = New();
  format_set_bold(heading);
  format_set_text_wrap(heading);
  format_set_align(heading, LXW_ALIGN_CENTER);
  format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);
  format_set_border(heading, LXW_BORDER_THIN);
  format_set_bg_color(heading, 0xDDEBF7);

  group = New();
  format_set_bold(group);
  format_set_align(group, LXW_ALIGN_CENTER);
  format_set_border(group, LXW_BORDER_THIN);
  format_set_bg_color(group, 0xFCE4D6);
}

// The workbook owns the format and frees it on workbook_close, so no Formats pointer may be used
// after that.
lxw_format* Formats::New() {
  lxw_format* format = workbook_add_format(workbook_);
  UseReportFont(format);
  return format;
}

// Makes one format per number code and hands it out again on later calls; a change to the returned
// format would show in every cell using it. The cache is separate from Column's because the same
// code has a border and left alignment here.
lxw_format* Formats::Value(const std::string& code) {
  auto [it, added] = values_.try_emplace(code, nullptr);
  if (added) {
    it->second = New();
    format_set_border(it->second, LXW_BORDER_THIN);
    format_set_align(it->second, LXW_ALIGN_LEFT);
    if (!code.empty()) format_set_num_format(it->second, code.c_str());
  }
  return it->second;
}

lxw_format* Formats::Column(const std::string& code) {
  auto [it, added] = columns_.try_emplace(code, nullptr);
  if (added) {
    it->second = New();
    if (!code.empty()) format_set_num_format(it->second, code.c_str());
    // Values with a fixed number of decimals (and dates) line up on the right;
    // codes, texts and flags sit in the middle. Either way a value keeps
    // clear of the next column's, so "14" beside "41" never reads "14 41".
    const bool measured = code != kGeneral && code != kText;
    format_set_align(it->second, measured ? LXW_ALIGN_RIGHT : LXW_ALIGN_CENTER);
    if (measured) format_set_indent(it->second, 1);
  }
  return it->second;
}

const std::vector<PassportRow>& PassportEntries() {
  // The order fixes the cells: entry 1 lands in B4 and entry 17 in B20. The page header and
  // document title in template_print.cpp refer to B4, B7, B9, B10 and B20, so inserting or moving
  // an entry means changing those too.
  static const std::vector<PassportRow> entries = {
      {"Модель регистратора", kText},
      {"Версия РП", kText},
      {"Марка прибора", kText},
      {"Заводской № прибора", kText},
      {"Дата установки", kDate},
      {"Марка крана", kText},
      {"Заводской № крана", kText},
      {"Регистрационный № крана", kText},
      {"Год изготовления крана", kGeneral},
      {"Группа режима нагружения (паспортная)", kText},
      {"Изготовитель крана", kText},
      {"Владелец крана", kText},
      {"Сервисная организация", kText},
      {"Ф.И.О. оператора", kText},
      {"Удостоверение №", kText},
      {"Удостоверение действительно до", kDate},
      {"Дата и время считывания", kDateMinutes},
  };
  return entries;
}

// Returns the last row written, which becomes the end of the passport's print area: nine counters
// fill rows 23 to 31.
int WritePassportSheet(lxw_worksheet* sheet, Formats& f, const std::string& model,
                       const std::vector<PassportRow>& counters) {
  worksheet_set_column(sheet, 0, 0, 40, nullptr);
  worksheet_set_column(sheet, 1, 1, 60, nullptr);
  worksheet_write_string(sheet, Row(1), 0, ("Отчет регистратора параметров " + model).c_str(), f.title);
  worksheet_write_string(sheet, Row(3), 0, "Паспорт", f.section);
  worksheet_write_blank(sheet, Row(3), 1, f.section);
  int row = 4;
  for (const PassportRow& entry : PassportEntries()) {
    worksheet_write_string(sheet, Row(row), 0, entry.label.c_str(), f.label);
    worksheet_write_blank(sheet, Row(row), 1, f.Value(entry.number_format));
    ++row;
  }
  // Fixed rather than carried on from the loop above, which ends at row 20 with 17 entries and
  // leaves row 21 empty.
  row = 22;
  worksheet_write_string(sheet, Row(row), 0, "Счетчики и настройки регистратора", f.section);
  worksheet_write_blank(sheet, Row(row), 1, f.section);
  for (const PassportRow& counter : counters) {
    ++row;
    worksheet_write_string(sheet, Row(row), 0, counter.label.c_str(), f.label);
    worksheet_write_blank(sheet, Row(row), 1, f.Value(counter.number_format));
  }
  return row;
}

void WriteLogHeadings(lxw_worksheet* sheet, Formats& f, const std::string& title, int heading_row,
                      const std::vector<Heading>& headings) {
  worksheet_write_string(sheet, Row(1), 0, title.c_str(), f.title);
  worksheet_set_row(sheet, Row(heading_row), kHeadingLines * kLineHeight, nullptr);
  for (const Heading& h : headings) {
    // The column format applies to cells without one of their own, so the title and headings keep
    // theirs.
    worksheet_set_column(sheet, Col(h.column), Col(h.column), HeadingWidth(h.text, h.width), f.Column(h.number_format));
    worksheet_write_string(sheet, Row(heading_row), Col(h.column), h.text.c_str(), f.heading);
  }
  // The row passed is the first one that scrolls: for heading row 4, rows 1 to 4 stay in view.
  worksheet_freeze_panes(sheet, Row(heading_row + 1), 0);
}

// Needs at least two columns, since the library refuses to merge a single cell.
void WriteGroupCaption(lxw_worksheet* sheet, Formats& f, int row, int first_column, int last_column,
                       const std::string& caption) {
  worksheet_merge_range(sheet, Row(row), Col(first_column), Row(row), Col(last_column), caption.c_str(), f.group);
}

// The caption takes the row above the headings, so that row must be free and within the heading
// rows repeated in print.
void WriteFlagGroup(lxw_worksheet* sheet, Formats& f, int heading_row, int first_column, const std::string& caption) {
  WriteGroupCaption(sheet, f, heading_row - 1, first_column, first_column + 7, caption);
  for (int bit = 7; bit >= 0; --bit) {
    // Bit 7 stands leftmost: for a group starting at column 10, bit 7 is in column 10 and bit 0 in
    // column 17.
    int column = first_column + 7 - bit;
    worksheet_set_column(sheet, Col(column), Col(column), kFlagWidth, f.Column(kGeneral));
    worksheet_write_string(sheet, Row(heading_row), Col(column), std::to_string(bit).c_str(), f.heading);
  }
}

}  // namespace zorvel::templates
