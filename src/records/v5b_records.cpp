/*
 * Decodes the overload log, the load charts and the operational log into typed records. Both logs
 * go through ReadRing, which drops records with a bad sum and returns nothing when the callback
 * stops it; they differ in start slot and in the lambda that maps bytes to fields. The charts are
 * read directly, as counted tables. OperMoments works on the finished operational records and
 * depends on their order, since it carries a day forward from one record to the next.
 */
#include "records/v5b_records.h"

#include "base/typed_text.h"
#include "dump/bytes.h"
#include "records/bcd_text.h"
#include "dump/ring_pointer.h"
#include "records/ring_reading.h"

namespace zorvel::v5b {
namespace {

using Record = std::span<const std::uint8_t>;

// The second member is the number of decimal places, so the stored integer stays exact: 1250 here
// stands for 12.50, and in Tenths for 125.0.
Scaled Hundredths(std::int32_t units) { return {units, 2}; }
Scaled Tenths(std::int32_t units) { return {units, 1}; }

}  // namespace

std::optional<std::vector<V5bOverload>> DecodeOverloads(std::span<const std::uint8_t> dump, const EachSlot& each) {
  // The last byte lies outside the sum.
  return ReadRing<V5bOverload>(dump, kOverloadLog, 0, kOverloadSummedBytes, each, [](Record r) {
    return V5bOverload{BcdDateAt(r, 5), Hundredths(S16At(r, 0)), Hundredths(S16At(r, 2)), r[4]};
  });
}

LoadCharts DecodeLoadCharts(std::span<const std::uint8_t> dump) {
  LoadCharts charts;
  for (std::size_t t = 0; t < std::size(kPairTables); ++t) {
    const PairTable& table = kPairTables[t];
    // Two bytes of count followed by room for a full table, so any accepted count stays inside the
    // buffer.
    std::vector<std::uint8_t> bytes(2 + static_cast<std::size_t>(table.capacity) * PairTable::kEntrySize);
    ReadPadded(dump, table.count_offset, bytes);
    int count = U16At(bytes, 0);
    // Without this reset, the subspan below would run past the buffer for a count above capacity.
    if (count > table.capacity) count = 0;
    const std::span<const std::uint8_t> entries = std::span<const std::uint8_t>(bytes).subspan(2);
    for (int e = 0; e < count; ++e) {
      Record entry = entries.subspan(static_cast<std::size_t>(e) * PairTable::kEntrySize, PairTable::kEntrySize);
      charts[t].push_back({Hundredths(S16At(entry, 0)), Hundredths(S16At(entry, 2))});
    }
  }
  return charts;
}

std::optional<std::vector<V5bOperRecord>> DecodeOperLog(std::span<const std::uint8_t> dump, const EachSlot& each) {
  std::uint8_t pair[8] = {};
  ReadPadded(dump, kOperPointerPair, pair);
  std::optional<std::int64_t> pointer;
  // The pointer is used only if its pair passes the check; otherwise it stays empty and
  // RingStartSlot chooses the start without it.
  if (PointerPairIsValid(S32At(pair, 0), U32At(pair, 4))) pointer = S32At(pair, 0);
  const int start = RingStartSlot(pointer, kOperRing.offset, kOperRing.record_size, kOperRing.count);
  // The record kind byte lies outside the sum.
  return ReadRing<V5bOperRecord>(dump, kOperRing, start, kOperSummedBytes, each, [](Record r) {
    V5bOperRecord o;
    // The kind is read first because it decides whether the bytes from 25 on are a date or a time.
    // Being byte 31, it also requires records of at least 32 bytes.
    o.kind = r[31];
    if (o.kind == kDayChangeRecord || o.kind == kPowerOnRecord) {
      o.stamp = BcdDateAt(r, 25);
    } else {
      o.stamp = BcdTimeAt(r, 25);
    }
    o.load = Hundredths(S16At(r, 2));
    o.capacity = Hundredths(S16At(r, 4));
    o.reach = Hundredths(S16At(r, 10));
    o.wind = Tenths(S16At(r, 12));
    o.load_percent = Hundredths(S16At(r, 14));
    o.mode = r[24];
    o.boom_angle = Tenths(S16At(r, 6));
    o.boom_length = Tenths(S16At(r, 0));
    o.flags_17 = r[17];
    o.flags_16 = r[16];
    o.flags_19 = r[19];
    o.flags_18 = r[18];
    o.flags_21 = r[21];
    o.flags_20 = r[20];
    o.flags_23 = r[23];
    o.flags_22 = r[22];
    o.operation_code = r[29];
    o.outriggers = r[28];
    return o;
  });
}

std::vector<std::string> OperMoments(const std::vector<V5bOperRecord>& records) {
  // One entry per record at the same index; entries that cannot be dated stay empty.
  std::vector<std::string> moments(records.size());
  std::optional<std::string> day;
  for (std::size_t row = 0; row < records.size(); ++row) {
    const auto& stamp = records[row].stamp;
    if (const BcdDate* date = std::get_if<BcdDate>(&stamp)) {
      std::string text = BcdDateText(*date);
      // A date that does not read as one clears the day, so later times are not attached to an
      // earlier, wrong day.
      day = ReadTypedText(text, '.').kind == TypedKind::kDate ? std::optional(text) : std::nullopt;
      if (day) moments[row] = std::move(text);
    } else if (day) {
      std::string time = BcdTimeText(std::get<BcdTime>(stamp));
      // A bad time blanks only its own entry, and the day stays for the next record: after
      // "05.03.24", a time of "10:15:00" gives "05.03.24 10:15:00".
      if (ReadTypedText(time, '.').kind == TypedKind::kTime) moments[row] = *day + " " + time;
    }
  }
  return moments;
}

}  // namespace zorvel::v5b
