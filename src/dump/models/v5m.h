#pragma once
// Memory map of the ВИТ-5М recorder: the passport at the start of its area,
// three ring tables of load cycles, overloads and daily totals (which its
// layout file reads with "AddrCycle" lines), and its counters. Every offset is
// relative to the area. ВИТ-5М keeps its area at the start of the image; a
// recorder that keeps the same map elsewhere places it with MapAt and decodes
// its passport with this map's decoder.
#include <array>

#include "dump/models/model_map.h"

namespace zorvel::v5m {

// Passport, from the start of the area --------------------------------------------

inline constexpr std::size_t kPassportAreaSize = 352;
inline constexpr PassportCopy kPassportCopy{130, 184};
// The pairs lie 184 bytes apart, except (162, 34)/(246, 34), which lies 84 apart:
// that is how the recorder keeps them, not a typo.
inline constexpr CheckBlock kCheckBlocks[] = {
    {0, 26},   {184, 26}, {26, 5},   {210, 5},  {32, 5},   {216, 5}, {38, 46},
    {222, 46}, {84, 46},  {268, 46}, {162, 34}, {246, 34}, {164, 4}, {348, 4},
};
inline constexpr int kMaxFailures = 6;
inline constexpr std::size_t kCraneSerial = 0;    // 4 BCD bytes, shown from offset 3 down to 0
inline constexpr std::size_t kCraneYear = 6;      // 2 BCD bytes, shown 7 then 6
inline constexpr std::size_t kLoadGroup = 8;      // binary
inline constexpr std::size_t kDeviceSerial = 14;  // 4 BCD bytes, shown 17 down to 14
inline constexpr std::size_t kInstallMonth = 18;  // BCD
inline constexpr std::size_t kInstallDay = 19;    // BCD
inline constexpr std::size_t kInstallYear = 20;   // BCD, years of the 21st century
inline constexpr std::size_t kVersion = 24;       // binary

// Trailer of .sai/.pkd files (ВИТ-5Б files carry the same), in reading order.
// The reading program puts it behind the image, wherever the area lies.
inline constexpr TrailerSlot kTrailer[] = {
    {{270437, 50}, kServiceCompanyEntry},
    {{270337, 50}, kOperatorEntry},
    {{270387, 50}, kCertificateEntry},
    {{270487, 50}, kReadingDateEntry},
};

// Ring table records ---------------------------------------------------------------

// Load cycles: one record per lift, written when the load is set down. The
// pointer holds the dump offset of the slot the next cycle will overwrite,
// that is the oldest record once the ring has wrapped.
inline constexpr CycleField kLoadCycleFields[] = {
    {"Начало цикла", 0, CycleFieldKind::kDateTime, 6},    {"Макс. нагрузка, т", 6, CycleFieldKind::kInt, 2, 0.01},
    {"Вылет, м", 8, CycleFieldKind::kInt, 2, 0.01},       {"Загрузка, %", 10, CycleFieldKind::kInt, 1, 1},
    {"Перегрузка", 11, CycleFieldKind::kBin, 1, 1, 1, 1},  // bit 1: load above 100 %
    {"Без опор", 11, CycleFieldKind::kBin, 1, 1, 2, 1},    // bit 2: worked off outriggers
    {"Длительность, с", 12, CycleFieldKind::kInt, 3, 1},   // 3-byte unsigned
};

// Overloads: one record per trip of the protection. Byte 23 is a spare the
// recorder writes as 0x00 and leaves out of the checksum (K = 22).
inline constexpr CycleField kOverloadFields[] = {
    {"Дата и время", 0, CycleFieldKind::kDateTime, 6},
    {"Наработка, ч", 6, CycleFieldKind::kInt, 4, 0.1},  // 4-byte signed, 0.1 h
    {"Нагрузка, т", 10, CycleFieldKind::kInt, 2, 0.01},
    {"Грузоподъемность, т", 12, CycleFieldKind::kInt, 2, 0.01},
    {"Вылет, м", 14, CycleFieldKind::kInt, 2, 0.01},
    {"Длина стрелы, м", 16, CycleFieldKind::kInt, 2, 0.01},
    {"Перегрузка, %", 18, CycleFieldKind::kInt, 1, 1},
    {"Отключение", 19, CycleFieldKind::kBin, 1, 1, 1, 1},  // bit 1: crane motions stopped
    {"Ключ КДС", 19, CycleFieldKind::kBin, 1, 1, 2, 1},    // bit 2: bypass key was on
    {"Ветер, м/с", 20, CycleFieldKind::kInt, 2, 0.1},
};

// Daily totals: one record per working day, written from slot 0 on in slot
// order; no pointer, the recorder stops writing when the table is full.
inline constexpr CycleField kDailyTotalFields[] = {
    {"Дата", 0, CycleFieldKind::kDateTime, 3},
    {"Циклов", 3, CycleFieldKind::kInt, 2, 1},
    {"Перегрузок", 5, CycleFieldKind::kInt, 1, 1},
    {"Работа, ч", 6, CycleFieldKind::kInt, 1, 0.1},
};

// The tables and counters, placed -------------------------------------------------

// The ring tables and counters of an area at `area`. The pointers hold dump
// offsets, read as signed numbers: where the load cycle ring lies beyond 32767
// a 16-bit pointer (width 4) cannot reach it, and the recorder keeps a 32-bit
// one (width 8).
struct AreaMap {
  CycleTable load_cycles, overloads, daily_totals;
  std::array<CounterField, 9> counters;  // behind the ring pointers, before the load cycle ring
};

constexpr AreaMap MapAt(std::size_t area, int load_cycle_pointer_width) {
  return {
      .load_cycles = {"Циклы нагружения", area + 0x0200, load_cycle_pointer_width, 1984, 16, 15, area + 0x0400,
                      kLoadCycleFields, TableChart::kCyclesByLoad, 3},
      .overloads = {"Перегрузки", area + 0x0208, 8, 4096, 24, 22, area + 0x8000, kOverloadFields, TableChart::kOverTime,
                    2},
      .daily_totals = {"Суточные итоги", 0, 0, 512, 8, 7, area + 0x20000, kDailyTotalFields, TableChart::kOverTime, 1},
      .counters = {{
          {"Циклов нагружения всего", "Int", area + 0x0300, area + 0x0340, 4, "1 цикл"},
          {"Наработка", "Time", area + 0x0304, area + 0x0344, 4, "минуты (множитель 60)"},
          {"Перегрузок всего", "UShortInt", area + 0x0308, area + 0x0348, 2, "1"},
          {"Мин. температура, °C", "ShortInt", area + 0x030A, 0, 2, "0,1 °C, со знаком"},
          {"Наибольший груз, т", "Float", area + 0x030C, 0, 4, "т, single"},
          {"Дата поверки", "Data", area + 0x0310, 0, 4, "BCD месяц, день, год, век"},
          {"Программа", "Char", area + 0x0314, 0, 16, "текст cp1251"},
          {"Номер платы", "Hex", area + 0x0324, 0, 4, "байты, старший последним"},
          {"Калибровка", "UChar", area + 0x0328, 0, 3, "три байта"},
      }},
  };
}

// The tables of a placed map for its row's cycle_tables, in the order the
// simulator's writers of this map take them.
constexpr std::array<const CycleTable*, 3> CycleTablesOf(const AreaMap& map) {
  return {&map.load_cycles, &map.overloads, &map.daily_totals};
}

// The passport decoder of this map (v5m.cpp): it reads the area the model's
// row places and gives the row's designation as the device's.
PassportEntries DecodePassport(const ModelDescriptor& row, std::span<const std::uint8_t> file,
                               const LocalDateTime& today);

// ВИТ-5М ---------------------------------------------------------------------------

inline constexpr std::size_t kPassportArea = 0;
inline constexpr AreaMap kMap = MapAt(kPassportArea, 4);
inline constexpr const CycleTable& kLoadCycles = kMap.load_cycles;
inline constexpr const CycleTable& kOverloads = kMap.overloads;
inline constexpr const CycleTable& kDailyTotals = kMap.daily_totals;
inline constexpr std::array<const CycleTable*, 3> kCycleTables = CycleTablesOf(kMap);

inline constexpr ModelDescriptor kModel{
    .model = DeviceModel::kV5M,
    .designation = "ВИТ-5М",
    .code = "V5M",
    .picture = {.stripe_rgb = 0x1f6fb5, .keys = 4, .plain_image = 6},
    .layout_file = "rpV5M.dll",
    .passport_area_size = kPassportAreaSize,
    .check_blocks = {kPassportArea, kCheckBlocks, kMaxFailures},
    .passport_copy = kPassportCopy,
    .decode_passport = DecodePassport,
    .trailer = kTrailer,
    .counters = kMap.counters,
    .counter_date = CounterDateForm::kMonthDayYear,
    .counter_load = CounterLoadForm::kSingle,
    .cycle_tables = kCycleTables,
};

}  // namespace zorvel::v5m
