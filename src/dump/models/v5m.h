#pragma once
// Memory map of the ВИТ-5М recorder: the passport at the start of the image,
// three ring tables of load cycles, overloads and daily totals (which its
// layout file reads with "AddrCycle" lines), and its counters.
#include "dump/models/model_map.h"

namespace zorvel::v5m {

// Passport ---------------------------------------------------------------------

inline constexpr std::size_t kPassportArea = 0;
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
inline constexpr TrailerSlot kTrailer[] = {
    {{270437, 50}, kServiceCompanyEntry},
    {{270337, 50}, kOperatorEntry},
    {{270387, 50}, kCertificateEntry},
    {{270487, 50}, kReadingDateEntry},
};

// Ring tables --------------------------------------------------------------------

// Load cycles: one record per lift, written when the load is set down. The
// pointer holds the dump offset of the slot the next cycle will overwrite,
// that is the oldest record once the ring has wrapped. A 16-bit pointer is
// read as signed, so the whole ring lies below 32768.
inline constexpr CycleField kLoadCycleFields[] = {
    {"Начало цикла", 0, CycleFieldKind::kDateTime, 6},    {"Макс. нагрузка, т", 6, CycleFieldKind::kInt, 2, 0.01},
    {"Вылет, м", 8, CycleFieldKind::kInt, 2, 0.01},       {"Загрузка, %", 10, CycleFieldKind::kInt, 1, 1},
    {"Перегрузка", 11, CycleFieldKind::kBin, 1, 1, 1, 1},  // bit 1: load above 100 %
    {"Без опор", 11, CycleFieldKind::kBin, 1, 1, 2, 1},    // bit 2: worked off outriggers
    {"Длительность, с", 12, CycleFieldKind::kInt, 3, 1},   // 3-byte unsigned
};
inline constexpr CycleTable kLoadCycles{"Циклы нагружения", 0x0200, 4, 1984, 16, 15, 0x0400, kLoadCycleFields};
static_assert(kLoadCycles.End() <= 0x8000);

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
inline constexpr CycleTable kOverloads{"Перегрузки", 0x0208, 8, 4096, 24, 22, 0x8000, kOverloadFields};

// Daily totals: one record per working day, written from slot 0 on in slot
// order; no pointer, the recorder stops writing when the table is full.
inline constexpr CycleField kDailyTotalFields[] = {
    {"Дата", 0, CycleFieldKind::kDateTime, 3},
    {"Циклов", 3, CycleFieldKind::kInt, 2, 1},
    {"Перегрузок", 5, CycleFieldKind::kInt, 1, 1},
    {"Работа, ч", 6, CycleFieldKind::kInt, 1, 0.1},
};
inline constexpr CycleTable kDailyTotals{"Суточные итоги", 0, 0, 512, 8, 7, 0x20000, kDailyTotalFields};

inline constexpr const CycleTable* kCycleTables[] = {&kLoadCycles, &kOverloads, &kDailyTotals};
static_assert([] {
  for (const CycleTable* t : kCycleTables) {
    if (t->record_size > std::size_t{kMaxCycleRecordSize} || t->checksum_last >= t->record_size) return false;
  }
  return true;
}());

// Counters -----------------------------------------------------------------------

// Behind the ring pointers, before the load cycle ring.
inline constexpr CounterField kCounters[] = {
    {"Циклов нагружения всего", "Int", 0x0300, 0x0340, 4, "1 цикл"},
    {"Наработка", "Time", 0x0304, 0x0344, 4, "минуты (множитель 60)"},
    {"Перегрузок всего", "UShortInt", 0x0308, 0x0348, 2, "1"},
    {"Мин. температура, °C", "ShortInt", 0x030A, 0, 2, "0,1 °C, со знаком"},
    {"Наибольший груз, т", "Float", 0x030C, 0, 4, "т, single"},
    {"Дата поверки", "Data", 0x0310, 0, 4, "BCD месяц, день, год, век"},
    {"Программа", "Char", 0x0314, 0, 16, "текст cp1251"},
    {"Номер платы", "Hex", 0x0324, 0, 4, "байты, старший последним"},
    {"Калибровка", "UChar", 0x0328, 0, 3, "три байта"},
};

// The model's row ----------------------------------------------------------------

// Its passport decoder (v5m.cpp).
PassportEntries DecodePassport(std::span<const std::uint8_t> file, const LocalDateTime& today);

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
    .counters = kCounters,
    .counter_date = CounterDateForm::kMonthDayYear,
    .counter_load = CounterLoadForm::kSingle,
    .cycle_tables = kCycleTables,
};

}  // namespace zorvel::v5m
