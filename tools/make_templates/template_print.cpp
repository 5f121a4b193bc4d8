#include "template_print.h"

#include <cstdint>

namespace zorvel::templates {
namespace {

constexpr std::uint8_t kA4 = 9;
// A wide log printed at this scale keeps the report's 10 pt text at 8 pt:
// smaller is hard to read on paper, larger only adds pages.
constexpr std::uint16_t kAcrossScale = 80;
constexpr const char* kFooter = "&L&\"Arial,Regular\"&10&A&R&\"Arial,Regular\"&10Страница &P из &N";

// A4 landscape less the side margins, in the sheet's pixels (96 a inch) at
// the print scale. LibreOffice lays the columns out about 5 % wider than
// these pixels (its first page of the ВИТ-5С log held 1219 of them, not
// 1245): what is kept back lets every application keep the breaks as set.
constexpr double kLeftRightMargin = 0.4;
constexpr double kPrintableAcross = (11.69 - 2 * kLeftRightMargin) * 96 * 100 / kAcrossScale * 0.93;

// A column's width in pixels: a character is the width of a digit of the
// report font (7 pixels for 10 pt Arial) and a column keeps 5 of padding.
double ColumnPixels(double width, int columns) { return width * 7 + 5 * columns; }

void SetHeaderAndFooter(lxw_worksheet* sheet) {
  worksheet_set_header(sheet, kPageHeader);
  worksheet_set_footer(sheet, kFooter);
}

}  // namespace

// A dump read from the recorder alone names no crane (a .pkd or .sai file
// often does not): its pages say so and name the recorder instead.
const char* const kPageHeader =
    "&L&\"Arial,Regular\"&10[Кран {Паспорт!B9} № {Паспорт!B10}, регистратор"
    "|Кран в дампе не указан, регистратор {Паспорт!B4}] № {Паспорт!B7}"
    "&R&\"Arial,Regular\"&10Считывание {Паспорт!B20}";
const char* const kDocumentTitle =
    "[Кран {Паспорт!B9} № {Паспорт!B10}|Регистратор {Паспорт!B4} № {Паспорт!B7}], считывание {Паспорт!B20}";

std::vector<int> AcrossPageBreaks(const std::vector<ColumnBlock>& blocks, int title_columns) {
  double titles = 0;
  for (int c = 0; c < title_columns && c < static_cast<int>(blocks.size()); ++c) {
    titles += ColumnPixels(blocks[static_cast<std::size_t>(c)].width, blocks[static_cast<std::size_t>(c)].columns);
  }
  std::vector<int> breaks;
  double used = 0;
  for (const ColumnBlock& block : blocks) {
    const double width = ColumnPixels(block.width, block.columns);
    if (used + width > kPrintableAcross && used > titles) {
      breaks.push_back(block.first_column);
      used = titles;
    }
    used += width;
  }
  return breaks;
}

void SetUpPassportPrinting(lxw_worksheet* sheet, int last_row) {
  worksheet_set_paper(sheet, kA4);
  worksheet_set_portrait(sheet);
  worksheet_print_area(sheet, 0, 0, static_cast<lxw_row_t>(last_row - 1), 1);
  worksheet_fit_to_pages(sheet, 1, 1);
  worksheet_center_horizontally(sheet);
  SetHeaderAndFooter(sheet);
}

void SetUpLogPrinting(lxw_worksheet* sheet, const LogPrinting& printing) {
  worksheet_set_paper(sheet, kA4);
  worksheet_set_landscape(sheet);
  if (printing.title_columns == 0) {
    // Width 1, height 0: as many pages down as the rows need.
    worksheet_fit_to_pages(sheet, 1, 0);
  } else {
    // Page order stays down then across (the default): all rows of the first
    // columns, then all rows of the next ones, each page starting with the
    // columns that say which record a row is.
    worksheet_set_print_scale(sheet, kAcrossScale);
    worksheet_repeat_columns(sheet, 0, static_cast<lxw_col_t>(printing.title_columns - 1));
    if (!printing.column_breaks.empty()) {
      std::vector<lxw_col_t> breaks(printing.column_breaks.begin(), printing.column_breaks.end());
      breaks.push_back(0);  // the list's end
      worksheet_set_v_pagebreaks(sheet, breaks.data());
    }
  }
  worksheet_repeat_rows(sheet, static_cast<lxw_row_t>(printing.first_heading_row - 1),
                        static_cast<lxw_row_t>(printing.last_heading_row - 1));
  worksheet_set_margins(sheet, kLeftRightMargin, kLeftRightMargin, 0.7, 0.6);
  SetHeaderAndFooter(sheet);
}

void SetUpChartPrinting(lxw_chartsheet* sheet) {
  chartsheet_set_paper(sheet, kA4);
  chartsheet_set_landscape(sheet);
  chartsheet_set_margins(sheet, 0.4, 0.4, 0.7, 0.6);
  chartsheet_set_header(sheet, kPageHeader);
  chartsheet_set_footer(sheet, kFooter);
}

}  // namespace zorvel::templates
