/*
 * Finds the column that dates a log's records, then walks the rows once in order, carrying the
 * last day seen on to rows that hold a time alone.
 */
#include "protocol/dated_rows.h"

#include <cmath>

namespace zorvel {

std::optional<std::size_t> DatingColumn(const LogTable& table) {
  if (table.date_column) return table.date_column;
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    if (table.ColumnMostly(c, [](const LogValue& v) { return v.IsDateOrTime(); })) return c;
  }
  return std::nullopt;
}

std::vector<std::optional<double>> RowMoments(std::span<const LogValue> cells, std::size_t columns,
                                              std::size_t dating_column) {
  std::vector<std::optional<double>> moments;
  if (columns == 0 || dating_column >= columns) return moments;
  // Integer division leaves out an incomplete last row.
  const std::size_t rows = cells.size() / columns;
  moments.reserve(rows);
  // Survives empty and unreadable cells; only a later date replaces it.
  std::optional<double> day;
  for (std::size_t r = 0; r < rows; ++r) {
    const LogValue& value = cells[r * columns + dating_column];
    switch (value.kind) {
      case LogValueKind::kDateTime:
        day = std::floor(value.number);
        moments.push_back(value.number);
        break;
      case LogValueKind::kDate:
        day = std::floor(value.number);
        moments.push_back(*day);
        break;
      case LogValueKind::kTime:
        // Only the fraction of a time counts: after day 45000, a time of 0.25 gives 45000.25.
        moments.push_back(day ? std::optional<double>(*day + value.number - std::floor(value.number)) : std::nullopt);
        break;
      default:
        moments.push_back(std::nullopt);
        break;
    }
  }
  return moments;
}

}  // namespace zorvel
