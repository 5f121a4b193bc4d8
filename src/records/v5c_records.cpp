/*
 * Turns the bytes of a dump into typed records by handing ReadRing a region, a start slot and a
 * lambda that builds one record. The two pointer-driven logs first ask StartSlot where reading
 * begins, while the operational log passes slot 0. Byte offsets live in the lambdas alone, and
 * measured values keep their raw integer beside a count of decimals, so nothing is rounded here.
 */
#include "records/v5c_records.h"

#include "dump/bytes.h"
#include "dump/models/v5c.h"
#include "dump/ring_pointer.h"
#include "records/ring_reading.h"

namespace zorvel::v5c {
namespace {

using Record = std::span<const std::uint8_t>;

// The three copies lie back to back in six bytes, zeroed beforehand. When ChoosePointerCopy
// settles on none, RingStartSlot still gets the empty pointer and picks the start itself.
int StartSlot(std::span<const std::uint8_t> dump, std::int64_t copies_offset, const RecordRegion& ring) {
  std::uint8_t raw[6] = {};
  ReadPadded(dump, copies_offset, raw);
  std::optional<std::uint16_t> chosen = ChoosePointerCopy(U16At(raw, 0), U16At(raw, 2), U16At(raw, 4));
  std::optional<std::int64_t> pointer;
  if (chosen) pointer = *chosen;
  // A stored pointer counts from the start of the second memory area.
  const auto ring_start = ring.offset - static_cast<std::int64_t>(kSecondArea);
  return RingStartSlot(pointer, ring_start, ring.record_size, ring.count);
}

// A raw 1768 becomes {1768, 2}, that is 17.68. Both signed and unsigned 16-bit fields fit the
// 32-bit argument without changing value.
Scaled Hundredths(std::int32_t units) { return {units, 2}; }
Scaled Tenths(std::int32_t units) { return {units, 1}; }

}  // namespace

OperVariant OperVariantOf(std::string_view recorder_version) {
  return recorder_version == "33" ? OperVariant::kAngleInDegrees : OperVariant::kAngleInTenths;
}

std::optional<std::vector<V5cOverload>> DecodeOverloads(std::span<const std::uint8_t> dump, const EachSlot& each) {
  const int start = StartSlot(dump, kOverloadPointerCopies, kOverloadRing);
  return ReadRing<V5cOverload>(dump, kOverloadRing, start, kOverloadRing.record_size, each, [](Record r) {
    // The initialisers follow the struct's field order, not the byte order. Load and reach share a
    // type, as do load_percent and mode, so reordering those fields would swap values without a
    // compile error.
    return V5cOverload{BcdDateAt(r, 5), Hundredths(U16At(r, 0)), Hundredths(S16At(r, 2)), r[4], r[8]};
  });
}

std::optional<std::vector<V5cKdsSwitch>> DecodeKdsLog(std::span<const std::uint8_t> dump, const EachSlot& each) {
  const int start = StartSlot(dump, kKdsPointerCopies, kKdsRing);
  return ReadRing<V5cKdsSwitch>(dump, kKdsRing, start, kKdsRing.record_size, each,
                             [](Record r) { return V5cKdsSwitch{BcdDateTimeAt(r, 3), r[2], S16At(r, 0)}; });
}

std::optional<std::vector<V5cOperRecord>> DecodeOperLog(std::span<const std::uint8_t> dump, OperVariant variant,
                                                     const EachSlot& each) {
  // A raw 455 means 45.5 degrees with one decimal and 455 with none.
  const int angle_decimals = variant == OperVariant::kAngleInDegrees ? 0 : 1;
  // No pointer: the log is read in storage order.
  return ReadRing<V5cOperRecord>(dump, kOperLog, 0, kOperLog.record_size, each, [angle_decimals](Record r) {
    V5cOperRecord o;
    o.time = BcdDateTimeAt(r, 0);
    o.load = Hundredths(S16At(r, 6));
    o.capacity = Hundredths(S16At(r, 8));
    o.reach = Hundredths(U16At(r, 10));
    o.boom_angle = {S16At(r, 12), angle_decimals};
    o.load_percent = Hundredths(S16At(r, 14));
    o.outriggers = r[24];
    o.boom_length = Tenths(S16At(r, 16));
    o.mode = r[21];
    o.wind = Tenths(S16At(r, 18));
    o.flags_25 = r[25];
    o.flags_20 = r[20];
    o.flags_26 = r[26];
    o.flags_28 = r[28];
    o.flags_27 = r[27];
    o.flags_29 = r[29];
    o.sensor_code = r[22];
    o.supply_voltage = r[23];
    o.operation_code = r[30];
    return o;
  });
}

}  // namespace zorvel::v5c
