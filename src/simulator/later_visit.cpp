#include "simulator/later_visit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "base/local_time.h"
#include "dump/device_model.h"
#include "dump/models/all_models.h"
#include "dump/rpk_file.h"
#include "dump/transfer_checksum.h"
#include "simulator/crane_motion.h"
#include "simulator/image_bytes.h"
#include "simulator/log_writing.h"
#include "simulator/prng.h"
#include "simulator/recorder_logs.h"
#include "simulator/sim_clock.h"

namespace zorvel {
namespace {

using sim::Bytes;
using sim::kDay;
using sim::kHour;
using sim::kMinute;
using sim::Moment;

constexpr int kMaxDays = 3650;
constexpr int kMaxDaysV3 = 180;

std::int64_t ReadLittleEndian(const DumpImage& image, std::size_t at, std::size_t width) {
  return static_cast<std::int64_t>(zorvel::ReadLittleEndian(std::span(image).subspan(at, width)));
}

bool IsValidRecord(const DumpImage& image, const CycleTable& table, std::size_t slot) {
  return RecordSumIsValid(std::span(image).subspan(table.SlotOffset(slot), table.checksum_last + 1));
}

bool IsErased(const DumpImage& image, const CycleTable& table, std::size_t slot) {
  const std::size_t at = table.SlotOffset(slot);
  return std::all_of(image.begin() + static_cast<std::ptrdiff_t>(at),
                     image.begin() + static_cast<std::ptrdiff_t>(at + table.record_size),
                     [](std::uint8_t b) { return b == 0xFF; });
}

// Where a ring goes on: the slot its pointer names, or for a table without a
// pointer the first slot never written (none when it is full).
std::optional<std::size_t> NextSlot(const DumpImage& image, const CycleTable& table) {
  if (table.pointer_width == 0) {
    for (std::size_t slot = 0; slot < table.slot_count; ++slot) {
      if (IsErased(image, table, slot)) return slot;
    }
    return std::nullopt;
  }
  const auto width = static_cast<std::size_t>(table.pointer_width / 2);
  const std::int64_t pointer = ReadLittleEndian(image, table.pointer_offset, width);
  if (pointer < static_cast<std::int64_t>(table.base) || pointer >= static_cast<std::int64_t>(table.End()) ||
      (static_cast<std::size_t>(pointer) - table.base) % table.record_size != 0) {
    return 0;
  }
  return (static_cast<std::size_t>(pointer) - table.base) / table.record_size;
}

// Appends records to a ring and counts how many of them the reading shows.
class RingWriter {
 public:
  RingWriter(Bytes image, const DumpImage& earlier, const CycleTable& table)
      : image_(image), table_(table), next_(NextSlot(earlier, table).value_or(kFull)) {}

  void Write(std::span<const Moment> values) {
    if (next_ == kFull) return;  // a full table without a pointer takes nothing more
    sim::WriteCycleRecord(image_, table_, next_, values);
    ++written_;
    next_ = next_ + 1 < table_.slot_count ? next_ + 1 : table_.pointer_width == 0 ? kFull : 0;
  }

  void Finish() {
    if (table_.pointer_width != 0) {
      sim::PutPointerPair(image_, table_.pointer_offset, table_.pointer_width / 2,
                          static_cast<std::int64_t>(table_.SlotOffset(next_)));
    }
  }

  AddedRecords Added() const { return {std::string(table_.name), std::min(written_, table_.slot_count)}; }

 private:
  static constexpr std::size_t kFull = SIZE_MAX;
  Bytes image_;
  const CycleTable& table_;
  std::size_t next_;
  std::size_t written_ = 0;
};

const CounterField& Counter(DeviceModel model, std::string_view keyword) {
  const std::span<const CounterField> fields = MapOf(model).counters;
  for (const CounterField& f : fields) {
    if (f.keyword == keyword) return f;
  }
  return fields.front();
}

// A counter kept twice: the larger copy counts, both get the new value.
void AddToCounter(Bytes image, const DumpImage& earlier, const CounterField& f, std::int64_t added) {
  std::int64_t value = ReadLittleEndian(earlier, f.offset, f.width);
  if (f.second_offset != 0) value = std::max(value, ReadLittleEndian(earlier, f.second_offset, f.width));
  value += added;
  auto put = f.width == 2 ? sim::PutU16 : sim::PutU32;
  put(image, f.offset, value);
  if (f.second_offset != 0) put(image, f.second_offset, value);
}

// What a visit's days add to the recorder's counters: load cycles, working
// minutes and overloads, counted into the visit too.
void GrowCounters(Bytes image, const DumpImage& earlier, DeviceModel model, LaterVisit& visit,
                  std::int64_t cycles, std::int64_t work_minutes, std::int64_t overloads) {
  visit.load_cycles = cycles;
  visit.overloads = overloads;
  AddToCounter(image, earlier, Counter(model, "Int"), cycles);
  AddToCounter(image, earlier, Counter(model, "Time"), work_minutes);
  AddToCounter(image, earlier, Counter(model, "UShortInt"), overloads);
}

// The operating hours (0.1 h) of the newest valid overload record, from which
// the new ones go on.
std::int64_t LastOperatingHours(const DumpImage& earlier, const CycleTable& table) {
  const std::optional<std::size_t> next = NextSlot(earlier, table);
  for (std::size_t back = 1; back <= table.slot_count; ++back) {
    const std::size_t slot = (next.value_or(0) + table.slot_count - back) % table.slot_count;
    if (IsValidRecord(earlier, table, slot)) {
      return ReadLittleEndian(earlier, table.SlotOffset(slot) + table.fields[1].offset, table.fields[1].size);
    }
  }
  return 20000;
}

std::vector<AddedRecords> ContinueV5M(const DumpImage& earlier, Bytes image, Moment from, Moment to, LaterVisit& visit,
                                      sim::Prng& rng) {
  // The crane's capacity from the largest load the recorder has seen.
  const CounterField& max_load = Counter(DeviceModel::kV5M, "Float");
  const auto max_load_bits = static_cast<std::uint32_t>(ReadLittleEndian(earlier, max_load.offset, 4));
  float max_load_t = std::bit_cast<float>(max_load_bits);
  if (!(max_load_t > 1 && max_load_t < 1000)) max_load_t = 25;
  const int capacity_ct = static_cast<int>(max_load_t * 100 / 1.15f);

  RingWriter cycles(image, earlier, v5m::kLoadCycles);
  RingWriter overloads(image, earlier, v5m::kOverloads);
  RingWriter totals(image, earlier, v5m::kDailyTotals);
  std::int64_t hours_dh = LastOperatingHours(earlier, v5m::kOverloads);
  std::int64_t cycle_count = 0, overload_count = 0, work_minutes = 0;
  float heaviest_t = max_load_t;

  for (Moment day = from / kDay * kDay + kDay; day <= to; day += kDay) {
    if (rng.Chance(150)) continue;  // a day off
    Moment t = day + 7 * kHour + rng.Range(0, 40 * kMinute);
    const Moment shift_end = std::min(day + 20 * kHour, to - kMinute);
    const Moment first = t;
    int day_cycles = 0, day_overloads = 0;
    while (t < shift_end) {
      const sim::Lift lift = sim::DrawLift(rng, capacity_ct, rng.Chance(20));
      const Moment duration = rng.Range(40, 900);
      const std::array<Moment, 7> cycle{
          t, lift.load_ct, lift.radius_cm, lift.percent, lift.percent > 100, rng.Chance(50), duration};
      cycles.Write(cycle);
      ++day_cycles;
      heaviest_t = std::max(heaviest_t, static_cast<float>(lift.load_ct) / 100.0f);
      if (lift.percent > 100) {
        const std::array<Moment, 10> overload{t,
                                              hours_dh + (t - first) / (6 * kMinute),
                                              lift.load_ct,
                                              lift.rated_ct,
                                              lift.radius_cm,
                                              lift.boom_cm,
                                              lift.percent,
                                              lift.percent > 110,
                                              rng.Chance(80),
                                              lift.wind_dms};
        overloads.Write(overload);
        ++day_overloads;
      }
      t += duration + rng.Range(5 * kMinute, 30 * kMinute);
    }
    if (day_cycles == 0) continue;
    const Moment worked = t - first;
    hours_dh += worked / (6 * kMinute);
    work_minutes += worked / kMinute;
    cycle_count += day_cycles;
    overload_count += day_overloads;
    const std::array<Moment, 4> total{day, day_cycles, day_overloads, std::min<Moment>(255, worked / (6 * kMinute))};
    totals.Write(total);
  }
  cycles.Finish();
  overloads.Finish();
  totals.Finish();

  GrowCounters(image, earlier, DeviceModel::kV5M, visit, cycle_count, work_minutes, overload_count);
  sim::PutU32(image, max_load.offset, std::bit_cast<std::uint32_t>(heaviest_t));
  return {cycles.Added(), overloads.Added(), totals.Added()};
}

// ВИТ-3 keeps no pointer and no year: the newest record is the one whose
// clock, read as the latest such moment up to the reading, is latest.
std::size_t NextSlotV3(const DumpImage& earlier, Moment read_at) {
  const RecordRegion& region = v3::kOperLog;
  const LocalDateTime reading = sim::FromMoment(read_at);
  std::optional<Moment> newest;
  std::size_t next = 0;
  for (int slot = 0; slot < region.count; ++slot) {
    const auto at = static_cast<std::size_t>(region.offset + std::int64_t{slot} * region.record_size);
    if (!RecordSumIsValid(std::span(earlier).subspan(at, static_cast<std::size_t>(region.record_size)))) continue;
    auto digits = [&](std::size_t k) { return BcdDigits(earlier[at + k]); };
    LocalDateTime t{0, digits(4), digits(3), digits(2), digits(1), digits(0)};
    t.year = V3RecordYear(t.month, t.day, t.hour, t.minute, t.second, reading);
    if (!IsRealDate(t.year, t.month, t.day) || sim::ToMoment(t) > read_at) continue;
    const std::optional<Moment> m = sim::ToMoment(t);
    if (!newest || *m > *newest) {
      newest = m;
      next = static_cast<std::size_t>(slot + 1) % static_cast<std::size_t>(region.count);
    }
  }
  return next;
}

std::vector<AddedRecords> ContinueV3(const DumpImage& earlier, Bytes image, Moment from, Moment to, LaterVisit& visit,
                                     sim::Prng& rng) {
  const RecordRegion& region = v3::kOperLog;
  const CounterField& max_load = Counter(DeviceModel::kV3, "Float");
  // Unsigned 40-bit fixed point with 16 fractional bits, in tonnes.
  std::int64_t heaviest_fixed = ReadLittleEndian(earlier, max_load.offset, 5);
  std::int64_t capacity_ct = heaviest_fixed * 100 / 65536 * 100 / 115;
  if (capacity_ct < 100 || capacity_ct > 100000) capacity_ct = 2500;

  std::size_t slot = NextSlotV3(earlier, from);
  std::size_t written = 0;
  std::int64_t records = 0, overloads = 0, work_minutes = 0;
  std::optional<Moment> last_start;
  for (Moment day = from / kDay * kDay + kDay; day <= to; day += kDay) {
    if (rng.Chance(150)) continue;  // a day off
    Moment t = day + 7 * kHour + rng.Range(0, 40 * kMinute);
    const Moment shift_end = std::min(day + 20 * kHour, to - kMinute);
    const Moment first = t;
    while (t < shift_end) {
      const sim::Lift lift = sim::DrawLift(rng, static_cast<int>(capacity_ct), rng.Chance(15));
      const auto at = static_cast<std::size_t>(region.offset) + slot * static_cast<std::size_t>(region.record_size);
      sim::WriteOperRecordV3(image, at, t, lift, rng);
      slot = (slot + 1) % static_cast<std::size_t>(region.count);
      ++written;
      ++records;
      overloads += lift.percent > 100 ? 1 : 0;
      heaviest_fixed = std::max<std::int64_t>(heaviest_fixed, std::int64_t{lift.load_ct} * 65536 / 100);
      t += rng.Range(2 * kMinute, 12 * kMinute);
    }
    if (t == first) continue;
    work_minutes += (t - first) / kMinute;
    last_start = first;
  }

  GrowCounters(image, earlier, DeviceModel::kV3, visit, records, work_minutes, overloads);
  WriteLittleEndian(image.subspan(max_load.offset, 5), heaviest_fixed);
  if (last_start) {
    // The last switch-on: the start of the last working day.
    const LocalDateTime on = sim::FromMoment(*last_start);
    const std::size_t at = Counter(DeviceModel::kV3, "Data").offset;
    image[at] = ToBcd(on.minute);
    image[at + 1] = ToBcd(on.hour);
    image[at + 2] = ToBcd(on.day);
    image[at + 3] = ToBcd(on.month);
    image[at + 4] = ToBcd(on.year % 100);
  }
  return {{"Оперативная информация", std::min(written, static_cast<std::size_t>(region.count))}};
}

// A ВИТ-5С ring keeps three copies of its pointer, counted from the second
// memory area; the second and third agree unless a write was caught between
// them, and then the first is the newer.
class RingV5C {
 public:
  RingV5C(const DumpImage& earlier, const RecordRegion& region, std::size_t copies) : region_(region), copies_(copies) {
    const auto c1 = ReadLittleEndian(earlier, copies, 2), c2 = ReadLittleEndian(earlier, copies + 2, 2),
               c3 = ReadLittleEndian(earlier, copies + 4, 2);
    const std::int64_t offset = (c2 == c3 ? c2 : c1) + static_cast<std::int64_t>(v5c::kSecondArea);
    if (offset >= region.offset && offset < region.End() && (offset - region.offset) % region.record_size == 0) {
      next_ = static_cast<std::size_t>((offset - region.offset) / region.record_size);
    }
  }

  // Where the next record goes; the ring moves on.
  std::size_t Take() {
    const std::size_t at =
        static_cast<std::size_t>(region_.offset) + next_ * static_cast<std::size_t>(region_.record_size);
    next_ = (next_ + 1) % static_cast<std::size_t>(region_.count);
    ++written_;
    return at;
  }

  void Finish(Bytes image) const {
    const auto pointer =
        static_cast<std::int64_t>(static_cast<std::size_t>(region_.offset) +
                                  next_ * static_cast<std::size_t>(region_.record_size) - v5c::kSecondArea);
    for (std::size_t i = 0; i < 3; ++i) sim::PutU16(image, copies_ + 2 * i, pointer);
  }

  std::size_t Shown() const { return std::min(written_, static_cast<std::size_t>(region_.count)); }

 private:
  const RecordRegion& region_;
  std::size_t copies_;
  std::size_t next_ = 0;
  std::size_t written_ = 0;
};

std::vector<AddedRecords> ContinueV5C(const DumpImage& earlier, Bytes image, Moment from, Moment to, LaterVisit& visit,
                                      sim::Prng& rng) {
  const bool whole_degrees = earlier[v5c::kVersion] == 33;
  const CounterField& max_load = Counter(DeviceModel::kV5C, "Float");
  float heaviest_t = std::bit_cast<float>(static_cast<std::uint32_t>(ReadLittleEndian(earlier, max_load.offset, 4)));
  if (!(heaviest_t > 1 && heaviest_t < 1000)) heaviest_t = 25;
  const int capacity_ct = static_cast<int>(heaviest_t * 100 / 1.15f);

  // The operational log is kept in storage order and ends when it is full.
  const RecordRegion& oper = v5c::kOperLog;
  std::size_t oper_next = static_cast<std::size_t>(oper.count);
  for (std::size_t slot = 0; slot < static_cast<std::size_t>(oper.count); ++slot) {
    const std::size_t at = static_cast<std::size_t>(oper.offset) + slot * static_cast<std::size_t>(oper.record_size);
    if (std::all_of(earlier.begin() + static_cast<std::ptrdiff_t>(at),
                    earlier.begin() + static_cast<std::ptrdiff_t>(at) + oper.record_size,
                    [](std::uint8_t b) { return b == 0xFF; })) {
      oper_next = slot;
      break;
    }
  }
  RingV5C overloads(earlier, v5c::kOverloadRing, static_cast<std::size_t>(v5c::kOverloadPointerCopies));
  RingV5C kds(earlier, v5c::kKdsRing, static_cast<std::size_t>(v5c::kKdsPointerCopies));
  std::size_t oper_written = 0;
  std::int64_t cycles = 0, overload_count = 0, work_minutes = 0;

  for (Moment day = from / kDay * kDay + kDay; day <= to; day += kDay) {
    if (rng.Chance(150)) continue;  // a day off
    Moment t = day + 7 * kHour + rng.Range(0, 40 * kMinute);
    const Moment shift_end = std::min(day + 20 * kHour, to - kMinute);
    const Moment first = t;
    while (t < shift_end) {
      const sim::Lift lift = sim::DrawLift(rng, capacity_ct, rng.Chance(15));
      if (oper_next < static_cast<std::size_t>(oper.count)) {
        const std::size_t at =
            static_cast<std::size_t>(oper.offset) + oper_next * static_cast<std::size_t>(oper.record_size);
        sim::WriteOperRecordV5C(image, at, t, lift, whole_degrees, rng);
        ++oper_next;
        ++oper_written;
      }
      ++cycles;
      heaviest_t = std::max(heaviest_t, static_cast<float>(lift.load_ct) / 100.0f);
      if (lift.percent > 100) {
        const int mode = rng.Int(1, 4);
        sim::WriteOverloadRecordV5C(image, overloads.Take(), t, lift, mode);
        ++overload_count;
      }
      if (rng.Chance(10)) {
        const int code = rng.Int(1, 250);
        const int switched_on = rng.Int(0, 1);
        sim::WriteKdsRecordV5C(image, kds.Take(), t, code, switched_on);
      }
      t += rng.Range(30, 10 * kMinute);
    }
    if (t > first) work_minutes += (t - first) / kMinute;
  }
  overloads.Finish(image);
  kds.Finish(image);

  GrowCounters(image, earlier, DeviceModel::kV5C, visit, cycles, work_minutes, overload_count);
  sim::PutU32(image, max_load.offset, std::bit_cast<std::uint32_t>(heaviest_t));
  return {{"Перегрузки", overloads.Shown()}, {"КДС", kds.Shown()}, {"Оперативная информация", oper_written}};
}

}  // namespace

Result<LaterVisit> SimulateLaterVisit(const DumpImage& earlier, const PassportFields& passport, int days,
                                      std::uint64_t seed) {
  if (earlier.size() != kDumpImageSize) return Error{"Образ дампа неполный"};
  if (days < 1 || days > kMaxDays) return Error{"Число дней должно быть от 1 до " + std::to_string(kMaxDays)};
  const std::optional<DeviceModel> model = ModelFromDesignation(passport[0]);
  if (model != DeviceModel::kV5M && model != DeviceModel::kV5C && model != DeviceModel::kV3) {
    return Error{"Продолжение журналов для модели \"" + passport[0] +
                 "\" не поддерживается (только ВИТ-5М, ВИТ-5С и ВИТ-3)"};
  }
  // The ВИТ-3 clock has no year: its ring must not span one.
  if (model == DeviceModel::kV3 && days > kMaxDaysV3) {
    return Error{"Для ВИТ-3 число дней не больше " + std::to_string(kMaxDaysV3) + ": часы записей без года"};
  }
  const std::optional<LocalDateTime> read_at = ParseDateTime(passport[kReadingDateEntry]);
  if (!read_at) return Error{"В паспорте нет даты и времени считывания"};

  const Moment from = sim::ToMoment(*read_at);
  const Moment to = from + days * kDay;
  sim::Prng rng = sim::Prng(seed).Fork("later visit");

  LaterVisit visit;
  visit.dump.image = earlier;
  Bytes image(visit.dump.image);
  switch (*model) {
    case DeviceModel::kV5M:
      visit.added = ContinueV5M(earlier, image, from, to, visit, rng);
      break;
    case DeviceModel::kV5C:
      visit.added = ContinueV5C(earlier, image, from, to, visit, rng);
      break;
    default:
      visit.added = ContinueV3(earlier, image, from, to, visit, rng);
      break;
  }
  std::erase_if(visit.added, [](const AddedRecords& added) { return added.count == 0; });
  SealTransferChecksum(image);

  const LocalDateTime read_again = sim::FromMoment(to);
  visit.dump.passport = passport;
  visit.dump.passport[kReadingDateEntry] = FormatDateTime(read_again);
  visit.dump.file_bytes = BuildRpkBytes(visit.dump.image, visit.dump.passport);
  visit.dump.file_name = ProposedDumpName(visit.dump.passport, read_again);
  return visit;
}

}  // namespace zorvel
