#pragma once
// Memory map of the ВИТ-5М recorder beyond its passport: three ring tables of
// load cycles, overloads and daily totals. The simulator writes them from these
// descriptions, and the ВИТ-5М layout file describes each of them with one
// "AddrCycle" line followed by one field line per field below:
//
//   AddrCycle line: P = pointer_offset, F = fields.size(), W = pointer_width,
//                   R = slot_count, S = record_size, K = checksum_last, B = base.
//   field line:     offset, type ("CycleInt" / "CycleDataTime" / "CycleBin"),
//                   size, scale (CycleInt) or bit (CycleBin), shown value
//                   (CycleBin), output column.
//
// All offsets are dump offsets (= file offsets); numbers are little-endian.
// A record is valid when the 8-bit sum of its bytes 0..checksum_last is 0xFF.
// Slots never written hold erased 0xFF bytes, which fail that test.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zorvel::v5m {

enum class CycleFieldKind {
  kInt,       // "CycleInt": size 1..3 unsigned, 4 signed; shown as value × scale
  kDateTime,  // "CycleDataTime": BCD day, month, year (size 3), then sec, min, hour (size 6)
  kBin,       // "CycleBin": one byte, bit number 1 (least significant) .. 8
};

struct CycleField {
  std::string_view heading;  // column heading for the report template
  std::size_t offset;        // from the start of the record
  CycleFieldKind kind;
  std::size_t size;          // bytes read (kBin: always 1)
  double scale = 1;          // kInt only
  int bit = 0;               // kBin only: 1..8
  int shown_value = 1;       // kBin only: the cell shows this when the bit equals it
};

struct CycleTable {
  std::string_view name;
  std::size_t pointer_offset;  // P: the pointer pair (p, ~p); 0 when pointer_width is 0
  int pointer_width;           // W: 4 = two 16-bit words, 8 = two 32-bit words, 0 = none
  std::size_t slot_count;      // R
  std::size_t record_size;     // S, at most 32
  std::size_t checksum_last;   // K: last byte covered by the checksum, < record_size
  std::size_t base;            // B: dump offset of slot 0
  std::span<const CycleField> fields;

  constexpr std::size_t SlotOffset(std::size_t slot) const { return base + slot * record_size; }
  constexpr std::size_t End() const { return base + slot_count * record_size; }
};

// Load cycles: one record per lift, written when the load is set down. The
// pointer holds the dump offset of the slot the next cycle will overwrite,
// that is the oldest record once the ring has wrapped. A 16-bit pointer is
// read as signed, so the whole ring lies below 32768.
inline constexpr CycleField kLoadCycleFields[] = {
    {"Начало цикла", 0, CycleFieldKind::kDateTime, 6},
    {"Макс. нагрузка, т", 6, CycleFieldKind::kInt, 2, 0.01},
    {"Вылет, м", 8, CycleFieldKind::kInt, 2, 0.01},
    {"Загрузка, %", 10, CycleFieldKind::kInt, 1, 1},
    {"Перегрузка", 11, CycleFieldKind::kBin, 1, 1, 1, 1},   // bit 1: load above 100 %
    {"Без опор", 11, CycleFieldKind::kBin, 1, 1, 2, 1},     // bit 2: worked off outriggers
    {"Длительность, с", 12, CycleFieldKind::kInt, 3, 1},    // 3-byte unsigned
};
inline constexpr CycleTable kLoadCycles{
    "Циклы нагружения", 0x0200, 4, 1984, 16, 15, 0x0400, kLoadCycleFields};

// Overloads: one record per trip of the protection. Byte 23 is a spare the
// recorder writes as 0x00 and leaves out of the checksum (K = 22).
inline constexpr CycleField kOverloadFields[] = {
    {"Дата и время", 0, CycleFieldKind::kDateTime, 6},
    {"Наработка, ч", 6, CycleFieldKind::kInt, 4, 0.1},       // 4-byte signed, 0.1 h
    {"Нагрузка, т", 10, CycleFieldKind::kInt, 2, 0.01},
    {"Грузоподъемность, т", 12, CycleFieldKind::kInt, 2, 0.01},
    {"Вылет, м", 14, CycleFieldKind::kInt, 2, 0.01},
    {"Длина стрелы, м", 16, CycleFieldKind::kInt, 2, 0.01},
    {"Перегрузка, %", 18, CycleFieldKind::kInt, 1, 1},
    {"Отключение", 19, CycleFieldKind::kBin, 1, 1, 1, 1},    // bit 1: crane motions stopped
    {"Ключ КДС", 19, CycleFieldKind::kBin, 1, 1, 2, 1},      // bit 2: bypass key was on
    {"Ветер, м/с", 20, CycleFieldKind::kInt, 2, 0.1},
};
inline constexpr CycleTable kOverloads{
    "Перегрузки", 0x0208, 8, 4096, 24, 22, 0x8000, kOverloadFields};

// Daily totals: one record per working day, written from slot 0 on in slot
// order; no pointer, the recorder stops writing when the table is full.
inline constexpr CycleField kDailyTotalFields[] = {
    {"Дата", 0, CycleFieldKind::kDateTime, 3},
    {"Циклов", 3, CycleFieldKind::kInt, 2, 1},
    {"Перегрузок", 5, CycleFieldKind::kInt, 1, 1},
    {"Работа, ч", 6, CycleFieldKind::kInt, 1, 0.1},
};
inline constexpr CycleTable kDailyTotals{
    "Суточные итоги", 0, 0, 512, 8, 7, 0x20000, kDailyTotalFields};

inline constexpr const CycleTable* kCycleTables[] = {&kLoadCycles, &kOverloads, &kDailyTotals};

}  // namespace zorvel::v5m
