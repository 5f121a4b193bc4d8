#pragma once
// A template's chart spans the whole range the report may fill, and the
// rows the report leaves empty would be drawn as zeros: every point at the
// right edge of a date axis that starts at 30.12.1899, a curve pulled back to
// (0, 0). Fitted to what the report wrote, each series ends at the last row
// it filled, blanks are gaps, lines are not smoothed (a smoothed curve shows
// values between records that nobody recorded), and a date axis runs from the
// earliest to the latest date of its points.
#include <pugixml.hpp>

#include "spreadsheet/xlsx_written_cells.h"

namespace zorvel {

// Changes only the series whose references the report wrote into, and the
// axes those series draw on. True when anything changed.
bool FitChartToWrittenCells(pugi::xml_document& chart, const WrittenCells& cells);

// The chart shows blanks as gaps (an absent setting means zeros).
void ShowBlanksAsGaps(pugi::xml_document& chart);

}  // namespace zorvel
