#pragma once
// The report's side of the fixed logs of ВИТ-5С, ВИТ-5Б and ВИТ-3: which cells
// each log fills and the progress shown after each ВИТ-5Б range. Where the
// logs lie in the dump is the models' memory map (dump/models/).
#include <string_view>

namespace zorvel::oper_ranges {

// The report range a log fills: worksheet, corner cells and its size in cells.
struct ReportRange {
  int sheet;
  std::string_view first;
  std::string_view last;
  int rows;
  int columns;
};

struct RangeAndProgress {
  ReportRange range;
  int progress_after;  // shown once the range is written
};

// ВИТ-5С: overload ring, КДС ring, operational log; progress per record.
inline constexpr ReportRange kV5cOverloads{2, "A5", "E2604", 2600, 5};
inline constexpr ReportRange kV5cKds{3, "A5", "C154", 150, 3};
inline constexpr ReportRange kV5cOper{4, "A7", "BI7299", 7293, 61};

// ВИТ-5Б: overload log, the four pair tables in the order of the model map,
// operational ring; progress in fixed steps, 100 before the last write.
inline constexpr RangeAndProgress kV5bOverloads{{2, "A5", "D3204", 3200, 4}, 75};
inline constexpr RangeAndProgress kV5bPairTables[] = {
    {{3, "B14", "C53", 40, 2}, 80},
    {{3, "F14", "G53", 40, 2}, 85},
    {{3, "J14", "K33", 20, 2}, 90},
    {{3, "N14", "O33", 20, 2}, 95},
};
inline constexpr ReportRange kV5bOper{4, "A7", "BX7174", 7168, 76};
// The shipped template heads a column after the ВИТ-5Б operational log for
// the date and time of each record, its day carried on from the date
// records: the log itself gives a time of day only, the day once a day. The
// log is written one column wider where the template heads that column.
inline constexpr std::string_view kV5bOperMomentHeadingCell = "BY6";
inline constexpr std::string_view kV5bOperMomentHeading = "Дата и время";
inline constexpr ReportRange kV5bOperWithMoments{4, "A7", "BY7174", 7168, 77};

// ВИТ-3: the operational ring; progress 100 before the write.
inline constexpr ReportRange kV3Oper{2, "A7", "AI11006", 11000, 35};

}  // namespace zorvel::oper_ranges
