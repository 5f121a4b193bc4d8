/*
 * Whatever differs between models comes from the row MapOf returns: its decoder function and its
 * trailer slots. Both readers yield entry lists, which ApplyEntries copies into the fields.
 */
#include "dump/passport_decoder.h"

#include <algorithm>

#include "dump/models/all_models.h"
#include "dump/text_slot.h"

namespace zorvel {

PassportEntries DecodePassport(DeviceModel model, std::span<const std::uint8_t> file, const LocalDateTime& today) {
  const ModelDescriptor& row = MapOf(model);
  return row.decode_passport(row, file, today);
}

PassportEntries ReadDumpTrailer(std::span<const std::uint8_t> file, DeviceModel model) {
  PassportEntries entries;
  for (const TrailerSlot& t : MapOf(model).trailer) entries.push_back({t.entry, ReadTextSlot(file, t.slot)});
  return entries;
}

std::size_t TrailerFileSize(DeviceModel model) {
  std::size_t end = kDumpImageSize;
  // The maximum is needed because slots need not be listed by offset: kTrailerV3 puts its furthest
  // one, ending at 270609, first.
  for (const TrailerSlot& t : MapOf(model).trailer) end = std::max(end, t.slot.offset + t.slot.width);
  return end;
}

void ApplyEntries(const PassportEntries& entries, PassportFields& fields) {
  for (const PassportEntry& e : entries) {
    // An index outside the fields is dropped; for a repeated index the later entry wins.
    if (e.index >= 0 && e.index < static_cast<int>(fields.size())) fields[static_cast<std::size_t>(e.index)] = e.text;
  }
}

}  // namespace zorvel
