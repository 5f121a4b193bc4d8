// The logs of simulated dumps read as a report reads them: pointers that are
// valid and designate the oldest record, so that rows come out in time order;
// a few damaged records among the valid ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "dump/models/all_models.h"
#include "simulator/model_rows.h"
#include "simulator/recorder_logs.h"
#include "simulator/simulator.h"

namespace zorvel {
namespace {

using Image = std::vector<std::uint8_t>;

// Slot s begins at base + s * size, which is how the helpers below find a record.
struct Ring {
  std::size_t base, size, count, summed;  // summed: bytes 0..summed-1 carry the checksum
};

// Little-endian, at most 8 bytes: 2C 01 read with width 2 gives 300. Widths below 8 come out
// non-negative whatever the top bit, so -1 is free to mean that no pointer was found.
std::int64_t Le(const Image& b, std::size_t at, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v |= std::uint64_t{b[at + i]} << (8 * i);
  return static_cast<std::int64_t>(v);
}

// Does not check the digits: 0x23 gives 23, but 0xFF gives 15 * 10 + 15 = 165.
int FromBcd(std::uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); }

// The summed bytes, the checksum byte among them, must add up to 0xFF modulo 256. An erased record
// fails too: 32 bytes of 0xFF add up to 0xE0.
bool Valid(const Image& b, const Ring& r, std::size_t slot) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < r.summed; ++i) sum = static_cast<std::uint8_t>(sum + b[r.base + slot * r.size + i]);
  return sum == 0xFF;
}

// Looks at the whole record, not just its summed part, so one byte other than 0xFF makes the slot
// count as used.
bool Erased(const Image& b, const Ring& r, std::size_t slot) {
  for (std::size_t i = 0; i < r.size; ++i) {
    if (b[r.base + slot * r.size + i] != 0xFF) return false;
  }
  return true;
}

// Offsets of the valid records in the order a report lists them.
std::vector<std::size_t> Traverse(const Image& b, const Ring& r, std::size_t start) {
  std::vector<std::size_t> out;
  for (std::size_t j = 0; j < r.count; ++j) {
    // Wraps past the last slot: with 10 slots and start 8 the order is 8, 9, then 0 to 7.
    const std::size_t slot = (start + j) % r.count;
    if (Valid(b, r, slot)) out.push_back(r.base + slot * r.size);
  }
  return out;
}

// An erased slot fails the checksum as well, so it has to be ruled out before a record counts as
// damaged.
std::size_t Damaged(const Image& b, const Ring& r) {
  std::size_t n = 0;
  for (std::size_t s = 0; s < r.count; ++s) n += !Valid(b, r, s) && !Erased(b, r, s);
  return n;
}

// A comparable clock value of BCD day, month, year and optionally sec, min, hour.
using Stamp = std::tuple<int, int, int, int, int, int>;
// The tuple runs from year down to second, so that comparing tuples compares moments; the bytes in
// the dump run day, month, year, second, minute, hour. Years keep two digits. Without the time,
// records of one day are equal, so callers must allow equal neighbours.
Stamp DateTimeAt(const Image& b, std::size_t at, bool with_time) {
  return {FromBcd(b[at + 2]),
          FromBcd(b[at + 1]),
          FromBcd(b[at]),
          with_time ? FromBcd(b[at + 5]) : 0,
          with_time ? FromBcd(b[at + 4]) : 0,
          with_time ? FromBcd(b[at + 3]) : 0};
}

// Rows in time order, some of them, and at least one damaged record skipped.
void ExpectChronological(const Image& b, const Ring& r, std::size_t start, std::size_t stamp_offset, bool with_time) {
  const std::vector<std::size_t> rows = Traverse(b, r, start);
  // Guards against an order check that passes because there is nothing to compare.
  ASSERT_GT(rows.size(), 5u);
  for (std::size_t k = 1; k < rows.size(); ++k) {
    ASSERT_LE(DateTimeAt(b, rows[k - 1] + stamp_offset, with_time), DateTimeAt(b, rows[k] + stamp_offset, with_time))
        << "rows " << k - 1 << " and " << k;
  }
  EXPECT_GE(Damaged(b, r), 1u);
}

Ring RingOf(const RecordRegion& region, std::size_t summed) {
  return {static_cast<std::size_t>(region.offset), static_cast<std::size_t>(region.record_size),
          static_cast<std::size_t>(region.count), summed};
}

constexpr std::uint64_t kSeeds[] = {1, 2, 3, 4};

// The ВИТ-5М writers take the tables of the model's row in the order of
// v5m::CycleTablesOf: a row of that map must hold them so.
TEST(SimulatedLogs, EveryModelWrittenAsAV5MHoldsTheV5MTables) {
  for (const sim::SimulatorRow& row : sim::SimulatorRows()) {
    // Compares function addresses, so rows served by another writer are skipped.
    if (&row.write_logs != &sim::WriteLogsV5M) continue;
    const std::span<const CycleTable* const> tables = MapOf(row.model).cycle_tables;
    ASSERT_EQ(tables.size(), 3u) << Designation(row.model) << ": its row needs .cycle_tables = v5m::CycleTablesOf(...)";
    // Compares addresses, not contents: the table must use the very field array of the v5m map.
    EXPECT_EQ(tables[0]->fields.data(), std::data(v5m::kLoadCycleFields)) << Designation(row.model);
    EXPECT_EQ(tables[1]->fields.data(), std::data(v5m::kOverloadFields)) << Designation(row.model);
    EXPECT_EQ(tables[2]->fields.data(), std::data(v5m::kDailyTotalFields)) << Designation(row.model);
  }
}

TEST(SimulatedLogs, V5MRingTablesStartAtTheirOldestRecord) {
  for (std::uint64_t seed : kSeeds) {
    const Image b = Simulate(DeviceModel::kV5M, seed, DumpKind::kOther).image;
    for (const CycleTable* t : v5m::kCycleTables) {
      SCOPED_TRACE(std::string(t->name) + ", seed " + std::to_string(seed));
      // checksum_last is the index of the last summed byte, so the number of summed bytes is one
      // more.
      const Ring r{t->base, t->record_size, t->slot_count, t->checksum_last + 1};
      std::size_t start = 0;
      if (t->pointer_width != 0) {
        // pointer_width covers pointer and complement together. With a width of 4 each half has 2
        // bytes, and a matching pair gives 0xFFFF under XOR. A table of width 0 has no pointer and
        // is read from slot 0.
        const std::size_t w = static_cast<std::size_t>(t->pointer_width / 2);
        const std::int64_t p = Le(b, t->pointer_offset, w), c = Le(b, t->pointer_offset + w, w);
        ASSERT_EQ(p ^ c, (std::int64_t{1} << (8 * w)) - 1) << "pointer and complement";
        if (w == 2) {
          ASSERT_LT(p, 0x8000) << "a 16-bit pointer is read as signed";
        }
        ASSERT_EQ((p - static_cast<std::int64_t>(t->base)) % static_cast<std::int64_t>(t->record_size), 0);
        // The check above rules out a pointer between two records. One below base gives a negative
        // difference, which becomes huge as size_t and fails the next check.
        start = static_cast<std::size_t>(p - static_cast<std::int64_t>(t->base)) / t->record_size;
        ASSERT_LT(start, t->slot_count);
      }
      // A first field of 6 bytes holds date and time; otherwise the date alone is compared.
      const bool with_time = t->fields[0].size == 6;
      ExpectChronological(b, r, start, t->fields[0].offset, with_time);
    }
  }
}

TEST(SimulatedLogs, V5CLogsAndRingsByTheirPointerCopies) {
  for (std::uint64_t seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Image b = Simulate(DeviceModel::kV5C, seed, DumpKind::kOther).image;
    ExpectChronological(b, RingOf(v5c::kOperLog, 32), 0, 0, true);

    struct {
      RecordRegion region;
      std::int64_t copies;
      std::size_t stamp;
      bool with_time;
    } rings[] = {{v5c::kOverloadRing, v5c::kOverloadPointerCopies, 5, false},
                 {v5c::kKdsRing, v5c::kKdsPointerCopies, 3, true}};
    for (const auto& ring : rings) {
      const auto at = static_cast<std::size_t>(ring.copies);
      const std::int64_t first = Le(b, at, 2), second = Le(b, at + 2, 2), third = Le(b, at + 4, 2);
      // Two equal later copies win. Otherwise the first copy counts if it equals either of them or
      // is one more than the third: 500, 480, 499 gives 500. Three unrelated values leave -1,
      // which a 2-byte read cannot produce.
      std::int64_t chosen = -1;
      if (second == third) {
        chosen = second;
      } else if (first == second || first == third || first == third + 1) {
        chosen = first;
      }
      ASSERT_GE(chosen, 0) << "no copy chosen: " << first << " " << second << " " << third;
      // The copies count from kSecondArea, while region.offset counts from the start of the image,
      // so the area is added before the ring's offset is taken off.
      const std::int64_t offset = chosen + static_cast<std::int64_t>(v5c::kSecondArea) - ring.region.offset;
      ASSERT_EQ(offset % ring.region.record_size, 0);
      const auto start = static_cast<std::size_t>(offset / ring.region.record_size);
      ASSERT_LT(start, static_cast<std::size_t>(ring.region.count));
      ExpectChronological(b, RingOf(ring.region, 10), start, ring.stamp, ring.with_time);
    }
  }
}

TEST(SimulatedLogs, V5BOverloadsRingAndLoadCharts) {
  for (std::uint64_t seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Image b = Simulate(DeviceModel::kV5B, seed, DumpKind::kOther).image;
    ExpectChronological(b, RingOf(v5b::kOverloadLog, v5b::kOverloadSummedBytes), 0, 5, false);

    const Ring ring = RingOf(v5b::kOperRing, v5b::kOperSummedBytes);
    const auto pair_at = static_cast<std::size_t>(v5b::kOperPointerPair);
    const std::int64_t p = Le(b, pair_at, 4), c = Le(b, pair_at + 4, 4);
    ASSERT_EQ(p ^ c, 0xFFFFFFFF);
    const std::int64_t slot = (p - static_cast<std::int64_t>(ring.base)) / static_cast<std::int64_t>(ring.size);
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, static_cast<std::int64_t>(ring.count));
    // Date records (0x91, 0xA0) come in order; time records carry the time of day.
    std::vector<std::size_t> rows = Traverse(b, ring, static_cast<std::size_t>(slot));
    ASSERT_GT(rows.size(), 1000u);
    // ExpectChronological does not fit this ring, because bytes 25 to 27 are a date in some kinds
    // and a time in others. Starting from zeros lets the first date pass.
    Stamp last{};
    int dates = 0;
    for (std::size_t at : rows) {
      const std::uint8_t kind = b[at + 31];
      if (kind != 0x91 && kind != 0xA0) continue;
      const Stamp date = DateTimeAt(b, at + 25, false);
      EXPECT_LE(last, date);
      last = date;
      ++dates;
    }
    EXPECT_GT(dates, 3);
    EXPECT_GE(Damaged(b, ring), 1u);

    for (const v5b::PairTable& table : v5b::kPairTables) {
      const std::int64_t count = Le(b, static_cast<std::size_t>(table.count_offset), 2);
      // The count must lie between 1 and the capacity, since the report shows no rows for a larger
      // one.
      EXPECT_GT(count, 0);
      EXPECT_LE(count, table.capacity);
    }
  }
}

// ВИТ-3 records carry no year: the ring must read as one rotation of a time
// ordered sequence, its newest record before the reading.
TEST(SimulatedLogs, V3RingIsOneRotationOfATimeOrderedLog) {
  for (std::uint64_t seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const SimulatedDump dump = Simulate(DeviceModel::kV3, seed, DumpKind::kRpk);
    const Image& b = dump.image;
    const Ring ring = RingOf(v3::kOperLog, 24);
    // The reading date "dd.mm.yyyy hh:mm" gives the year and the latest possible stamp.
    const std::string& read = dump.passport[kReadingDateEntry];
    const int year = std::stoi(read.substr(6, 4));
    // The reading date has no seconds; 59 keeps a record from the same minute from counting as
    // later than the reading.
    const Stamp reading{year,
                        std::stoi(read.substr(3, 2)),
                        std::stoi(read.substr(0, 2)),
                        std::stoi(read.substr(11, 2)),
                        std::stoi(read.substr(14, 2)),
                        59};
    std::vector<Stamp> stamps;
    for (std::size_t at : Traverse(b, ring, 0)) {
      Stamp s{year, FromBcd(b[at + 4]), FromBcd(b[at + 3]), FromBcd(b[at + 2]), FromBcd(b[at + 1]), FromBcd(b[at])};
      // A record later than the reading must be from the year before: with a reading on
      // 06.04.2023, a record of 20.12 gets 2022 and one of 05.04 stays in 2023. This holds while
      // the log spans less than a year.
      if (s > reading) std::get<0>(s) = year - 1;
      stamps.push_back(s);
    }
    ASSERT_GT(stamps.size(), 1000u);
    int descents = 0;
    // Counts, around the circle, the places where the next stamp is smaller. A rotated sequence
    // such as 3 4 1 2 has one, from 4 to 1; a sorted one has it where the end meets the start. A
    // second one would mean records out of order.
    for (std::size_t k = 0; k < stamps.size(); ++k) descents += stamps[(k + 1) % stamps.size()] < stamps[k];
    EXPECT_EQ(descents, 1);
    EXPECT_GE(Damaged(b, ring), 1u);
  }
}

}  // namespace
}  // namespace zorvel
