#include "template_print.h"

#include <cstdint>

namespace zorvel::templates {
namespace {

constexpr std::uint8_t kA4 = 9;
constexpr const char* kFooter = "&L&A&RСтраница &P из &N";

}  // namespace

void SetUpPassportPrinting(lxw_worksheet* sheet, int last_row) {
  worksheet_set_paper(sheet, kA4);
  worksheet_set_portrait(sheet);
  worksheet_print_area(sheet, 0, 0, static_cast<lxw_row_t>(last_row - 1), 1);
  worksheet_fit_to_pages(sheet, 1, 1);
  worksheet_center_horizontally(sheet);
  worksheet_set_footer(sheet, kFooter);
}

void SetUpLogPrinting(lxw_worksheet* sheet, int first_heading_row, int last_heading_row) {
  worksheet_set_paper(sheet, kA4);
  worksheet_set_landscape(sheet);
  // Width 1, height 0: as many pages down as the rows need.
  worksheet_fit_to_pages(sheet, 1, 0);
  worksheet_repeat_rows(sheet, static_cast<lxw_row_t>(first_heading_row - 1),
                        static_cast<lxw_row_t>(last_heading_row - 1));
  worksheet_set_margins(sheet, 0.4, 0.4, 0.6, 0.6);
  worksheet_set_footer(sheet, kFooter);
}

}  // namespace zorvel::templates
