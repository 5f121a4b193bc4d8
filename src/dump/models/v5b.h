#pragma once
// Memory map of the ВИТ-5Б recorder: the passport at the start of the image
// (where ВИТ-5М keeps its own, in another layout), the operational ring and its
// pointer pair, counters, the overload log and four counted load chart tables.
#include "dump/models/model_map.h"
#include "dump/models/v5m.h"

namespace zorvel::v5b {

// Passport ---------------------------------------------------------------------

inline constexpr std::size_t kPassportArea = 0;
inline constexpr std::size_t kPassportAreaSize = 352;
inline constexpr PassportCopy kPassportCopy{160, 176};
inline constexpr CheckBlock kCheckBlocks[] = {
    {0, 44},  {176, 44}, {44, 5},   {220, 5},  {49, 43}, {225, 43},
    {92, 43}, {268, 43}, {135, 21}, {311, 21}, {156, 4}, {332, 4},
};
inline constexpr int kMaxFailures = 5;
inline constexpr std::size_t kCraneSerial = 0;    // signed 16-bit
inline constexpr std::size_t kCraneYear = 2;      // signed 16-bit
inline constexpr std::size_t kVersion = 4;        // binary
inline constexpr std::size_t kLoadGroup = 6;      // binary
inline constexpr TextSlot kCraneModel = {7, 13};  // recorder's own letters for Б and П
inline constexpr TextSlot kDeviceSerial = {20, 9};
inline constexpr std::size_t kInstallDay = 31;    // BCD
inline constexpr std::size_t kInstallMonth = 32;  // BCD
inline constexpr std::size_t kInstallYear = 33;   // BCD
// The recorder's character generator puts these bytes where cp1251 has Б and П.
inline constexpr unsigned char kRecorderBe = 0xA0, kCp1251Be = 0xC1;
inline constexpr unsigned char kRecorderPe = 0xA8, kCp1251Pe = 0xCF;

// The readers that write .sai/.pkd files put the ВИТ-5М trailer behind it.
inline constexpr std::span<const TrailerSlot> kTrailer = v5m::kTrailer;

// Logs -----------------------------------------------------------------------------

// 32-bit signed pointer (a dump offset) followed by its bitwise complement.
inline constexpr std::int64_t kOperPointerPair = kPassportArea + 382;
inline constexpr RecordRegion kOverloadLog{kPassportArea + 766, 10, 3200};
inline constexpr RecordRegion kOperRing{kPassportArea + 32768, 32, 7168};
// Overload records sum bytes 0..8 (byte 9 is a spare), operational records
// bytes 0..30 (byte 31 is the record kind).
inline constexpr int kOverloadSummedBytes = 9;
inline constexpr int kOperSummedBytes = 31;
// Record kinds in byte 31 of an operational record: a date record marks a new
// day or the first record after the recorder was switched on; the others carry
// the time of day.
inline constexpr std::uint8_t kDayChangeRecord = 0x91;
inline constexpr std::uint8_t kPowerOnRecord = 0xA0;

// A counted table of value pairs: 16-bit entry count, then 4-byte entries.
struct PairTable {
  std::int64_t count_offset;
  int capacity;
  static constexpr int kEntrySize = 4;
  constexpr std::int64_t EntriesOffset() const { return count_offset + 2; }
};
inline constexpr PairTable kPairTables[] = {{kPassportArea + 262256, 40},
                                            {kPassportArea + 262420, 40},
                                            {kPassportArea + 262584, 20},
                                            {kPassportArea + 262668, 20}};

// Counters -----------------------------------------------------------------------

// Between the ring pointer and the overload log.
inline constexpr CounterField kCounters[] = {
    {"Циклов нагружения всего", "Int", kPassportArea + 400, kPassportArea + 464, 4, "1 цикл"},
    {"Наработка", "Time", kPassportArea + 404, kPassportArea + 468, 4, "минуты (множитель 60)"},
    {"Перегрузок всего", "UShortInt", kPassportArea + 408, kPassportArea + 472, 2, "1"},
    {"Мин. температура, °C", "ShortInt", kPassportArea + 410, 0, 2, "0,1 °C, со знаком"},
    {"Наибольший груз, т", "Float", kPassportArea + 412, 0, 4, "т, single"},
    {"Дата поверки", "Data", kPassportArea + 416, 0, 3, "BCD день, месяц, год"},
    {"Программа", "Char", kPassportArea + 420, 0, 16, "текст cp1251"},
    {"Номер платы", "Hex", kPassportArea + 436, 0, 4, "байты, старший последним"},
    {"Калибровка", "UChar", kPassportArea + 440, 0, 3, "три байта"},
};

// The model's row ----------------------------------------------------------------

// Its passport decoder (v5b.cpp).
PassportEntries DecodePassport(const ModelDescriptor& row, std::span<const std::uint8_t> file,
                               const LocalDateTime& today);

inline constexpr ModelDescriptor kModel{
    .model = DeviceModel::kV5B,
    .designation = "ВИТ-5Б",
    .code = "V5B",
    .picture = {.stripe_rgb = 0x2e8b57, .keys = 3, .plain_image = 4},
    .layout_file = "rpV5B.dll",
    .passport_area_size = kPassportAreaSize,
    .check_blocks = {kPassportArea, kCheckBlocks, kMaxFailures},
    .passport_copy = kPassportCopy,
    .decode_passport = DecodePassport,
    .trailer = kTrailer,
    .counters = kCounters,
    .counter_date = CounterDateForm::kDayMonthYear,
    .counter_load = CounterLoadForm::kSingle,
};

}  // namespace zorvel::v5b
