#pragma once
// When each record of a log was written, as a spreadsheet serial (days since
// 30.12.1899, the time of day as the fraction). Most logs carry a date and a
// time in every record; some keep the day in a record of its own and only the
// time of day in the records that follow it, so the day is carried on.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "logs/dump_logs.h"

namespace zorvel {

// The column that dates the records: the table's own date column, else the
// first column that holds dates or times in most of its filled cells; none
// when the table has no such column.
std::optional<std::size_t> DatingColumn(const LogTable& table);

// One entry per row of `cells` (row-major, `columns` cells a row), in order:
// the row's moment, or none where it cannot be told (no date yet for a time
// of day, an empty or unreadable cell). A row that holds only a day is dated
// at the start of that day and sets the day of the times after it.
std::vector<std::optional<double>> RowMoments(std::span<const LogValue> cells, std::size_t columns,
                                              std::size_t dating_column);

}  // namespace zorvel
