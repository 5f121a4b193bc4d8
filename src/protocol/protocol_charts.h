#pragma once
// The two charts of a protocol's period, drawn into a box of a page: the
// records of a log per month as bars, and its load over time as points on a
// date axis that runs from the first record to the last.
#include <string>

#include "protocol/pdf_canvas.h"
#include "protocol/visit_protocol.h"

namespace zorvel {

struct ChartBox {
  float left = 0, bottom = 0, width = 0, height = 0;
};

void DrawRecordsPerMonth(PdfCanvas& canvas, const ChartBox& box, const std::vector<RecordsInMonth>& months);

// `percent`: the values are per cent of the rated load; 100 % is marked.
void DrawLoadOverTime(PdfCanvas& canvas, const ChartBox& box, const std::vector<ChartPoint>& points, bool percent);

}  // namespace zorvel
