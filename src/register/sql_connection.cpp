#include "register/sql_connection.h"

#include <charconv>

namespace zorvel {

Result<void> SqlConnection::Execute(std::string_view sql, std::span<const SqlValue> parameters) {
  Result<std::vector<SqlRow>> rows = Query(sql, parameters);
  if (!rows) return rows.error();
  return Ok();
}

Result<void> SqlConnection::Commit() { return Execute("COMMIT"); }

void SqlConnection::Rollback() { (void)Execute("ROLLBACK"); }

// Numbers come back as the engines write them, with a point whatever the
// process's locale says.
std::int64_t CellInteger(const SqlCell& cell) {
  std::int64_t value = 0;
  if (cell) std::from_chars(cell->data(), cell->data() + cell->size(), value);
  return value;
}

double CellReal(const SqlCell& cell) {
  double value = 0;
  if (cell) std::from_chars(cell->data(), cell->data() + cell->size(), value);
  return value;
}

const std::string& CellText(const SqlCell& cell) {
  static const std::string kEmpty;
  return cell ? *cell : kEmpty;
}

}  // namespace zorvel
