/*
 * Converts log cells to JSON values and a whole table to one object, row by row, keeping numbers
 * as their shown text rather than reformatting the double.
 */
#include "log_value_json.h"

#include <cmath>
#include <string>
#include <utility>

namespace zorvel::cli {

Json JsonLogValue(const LogValue& value, char separator) {
  if (value.empty()) return nullptr;
  if (value.kind == LogValueKind::kNumber) {
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(value.number)) return nullptr;
    std::string number = value.text;
    for (char& c : number) {
      // With ',' as separator "12,50" becomes 12.50, as VerbatimNumber requires.
      if (c == separator) c = '.';
    }
    return VerbatimNumber(number);
  }
  return value.text;
}

Json LogRecordsJson(std::string_view dump, const LogTable& table, char separator) {
  Json rows = Json::array();
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    Json row = Json::array();
    for (std::size_t c = 0; c < table.column_count(); ++c) row.push_back(JsonLogValue(table.at(r, c), separator));
    rows.push_back(std::move(row));
  }
  return {{"dump", dump}, {"sheet", table.title}, {"columns", table.columns}, {"rows", std::move(rows)}};
}

}  // namespace zorvel::cli
