#include "register/damaged_copy.h"

#include <string_view>
#include <vector>

#include "dump/dump_format.h"

namespace zorvel {

Result<std::optional<std::int64_t>> ReadingOfSameImage(SqlConnection& connection, DumpContents& contents,
                                                       const RegisterEntry& entry) {
  if (entry.bytes.size() < kDumpImageSize || RecorderKeyOf(entry).empty()) return std::optional<std::int64_t>();
  const std::string model = IdentityText(entry.model());
  const std::string serial = IdentityText(entry.recorder_serial());
  const SqlValue key[] = {std::string_view(model), std::string_view(serial)};
  // A recorder is read a few times a year: its readings are few to unpack.
  Result<std::vector<SqlRow>> readings = connection.Query(
      "SELECT d.id FROM dumps d JOIN recorders r ON r.id = d.recorder_id "
      "WHERE r.model = ? AND r.serial = ? AND d.damage = '' ORDER BY d.reading_date DESC, d.id DESC",
      key);
  if (!readings) return readings.error();
  const std::string_view image = std::string_view(entry.bytes).substr(0, kDumpImageSize);
  for (const SqlRow& row : *readings) {
    const std::int64_t visit = CellInteger(row[0]);
    // One that does not unpack is no reading to compare with; check names it.
    Result<std::string> bytes = contents.Bytes(visit);
    if (bytes && std::string_view(*bytes).substr(0, kDumpImageSize) == image) return std::optional(visit);
  }
  return std::optional<std::int64_t>();
}

}  // namespace zorvel
