#include "template_print.h"

#include <cstdint>

namespace zorvel::templates {
namespace {

constexpr std::uint8_t kA4 = 9;
// A wide log printed at this scale keeps the report's 10 pt text at 8 pt:
// smaller is hard to read on paper, larger only adds pages.
constexpr std::uint16_t kAcrossScale = 80;
constexpr const char* kFooter = "&L&\"Arial,Regular\"&10&A&R&\"Arial,Regular\"&10Страница &P из &N";

void SetHeaderAndFooter(lxw_worksheet* sheet) {
  worksheet_set_header(sheet, kPageHeader);
  worksheet_set_footer(sheet, kFooter);
}

}  // namespace

const char* const kPageHeader =
    "&L&\"Arial,Regular\"&10Кран {Паспорт!B9} № {Паспорт!B10}, регистратор № {Паспорт!B7}"
    "&R&\"Arial,Regular\"&10Считывание {Паспорт!B20}";
const char* const kDocumentTitle = "Кран {Паспорт!B9} № {Паспорт!B10}, считывание {Паспорт!B20}";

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
  }
  worksheet_repeat_rows(sheet, static_cast<lxw_row_t>(printing.first_heading_row - 1),
                        static_cast<lxw_row_t>(printing.last_heading_row - 1));
  worksheet_set_margins(sheet, 0.4, 0.4, 0.7, 0.6);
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
