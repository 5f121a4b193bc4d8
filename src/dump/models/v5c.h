#pragma once
// Memory map of the ВИТ-5С recorder. The operational log fills the first memory
// area; the second area holds the passport and its copy, the counters, the
// pointers of the overload and КДС rings (three copies each) and the rings.
#include "dump/models/model_map.h"

namespace zorvel::v5c {

inline constexpr std::size_t kSecondArea = 232320;

// Passport ---------------------------------------------------------------------

inline constexpr std::size_t kPassportArea = kSecondArea;
inline constexpr std::size_t kPassportAreaSize = 652;
inline constexpr PassportCopy kPassportCopy{320, 332};
inline constexpr CheckBlock kCheckBlocks[] = {
    {0, 94},   {332, 94}, {94, 104}, {426, 104}, {198, 5},  {530, 5}, {203, 50},
    {535, 50}, {253, 46}, {585, 46}, {299, 17},  {631, 17}, {316, 4}, {648, 4},
};
inline constexpr int kMaxFailures = 6;
inline constexpr TextSlot kDeviceSerial = {kPassportArea, 8};
inline constexpr std::size_t kDesignationNumber = kPassportArea + 8;  // binary, 7 gives "ВИТ-5C-07"
inline constexpr std::size_t kVersion = kPassportArea + 12;           // binary
inline constexpr std::size_t kCraneSerial = kPassportArea + 94;       // signed 16-bit
inline constexpr std::size_t kCraneYear = kPassportArea + 96;         // signed 16-bit
inline constexpr std::size_t kLoadGroup = kPassportArea + 98;         // binary
inline constexpr TextSlot kCraneModel = {kPassportArea + 99, 15};
inline constexpr std::size_t kInstallDay = kPassportArea + 114;    // BCD
inline constexpr std::size_t kInstallMonth = kPassportArea + 115;  // BCD
inline constexpr std::size_t kInstallYear = kPassportArea + 116;   // BCD
inline constexpr TextSlot kManufacturer = {kPassportArea + 117, 40};

// Trailer of .sai/.pkd files, in reading order; the slots of entries 15 and 16
// overlap.
inline constexpr TrailerSlot kTrailer[] = {
    {{270337, 50}, kOwnerEntry},       {{270387, 50}, kServiceCompanyEntry},   {{270437, 50}, kOperatorEntry},
    {{270487, 20}, kCertificateEntry}, {{270507, 20}, kCertificateValidEntry}, {{270520, 50}, kReadingDateEntry},
};

// Logs -----------------------------------------------------------------------------

inline constexpr RecordRegion kOperLog{0, 32, 7260};
static_assert(kOperLog.End() == std::int64_t{kSecondArea});
// Three 16-bit copies of each ring pointer, one after the other. A pointer
// counts from the start of the second area.
inline constexpr std::int64_t kOverloadPointerCopies = kSecondArea + 1757;
inline constexpr std::int64_t kKdsPointerCopies = kSecondArea + 1763;
inline constexpr RecordRegion kOverloadRing{kSecondArea + 2020, 10, 2600};
inline constexpr RecordRegion kKdsRing{kSecondArea + 28024, 10, 150};

// Counters -----------------------------------------------------------------------

// Behind the second passport copy, before the ring pointers; offsets from the
// start of the second area.
inline constexpr CounterField kCounters[] = {
    {"Циклов нагружения всего", "Int", kSecondArea + 680, kSecondArea + 744, 4, "1 цикл"},
    {"Наработка", "Time", kSecondArea + 684, kSecondArea + 748, 4, "минуты (множитель 60)"},
    {"Перегрузок всего", "UShortInt", kSecondArea + 688, kSecondArea + 752, 2, "1"},
    {"Мин. температура, °C", "ShortInt", kSecondArea + 690, 0, 2, "0,1 °C, со знаком"},
    {"Наибольший груз, т", "Float", kSecondArea + 692, 0, 4, "т, single"},
    {"Дата поверки", "Data", kSecondArea + 696, 0, 3, "BCD день, месяц, год"},
    {"Программа", "Char", kSecondArea + 700, 0, 16, "текст cp1251"},
    {"Номер платы", "Hex", kSecondArea + 716, 0, 4, "байты, старший последним"},
    {"Калибровка", "UChar", kSecondArea + 720, 0, 3, "три байта"},
};

// The model's row ----------------------------------------------------------------

// Its passport decoder (v5c.cpp).
PassportEntries DecodePassport(const ModelDescriptor& row, std::span<const std::uint8_t> file,
                               const LocalDateTime& today);

inline constexpr ModelDescriptor kModel{
    .model = DeviceModel::kV5C,
    .designation = "ВИТ-5С",
    .code = "V5C",
    .picture = {.stripe_rgb = 0xc06a12, .keys = 4, .plain_image = 2},
    .layout_file = "rpV5C.dll",
    .passport_area_size = kPassportAreaSize,
    .check_blocks = {kPassportArea, kCheckBlocks, kMaxFailures},
    .passport_copy = kPassportCopy,
    .decode_passport = DecodePassport,
    .trailer = kTrailer,
    .counters = kCounters,
    .counter_date = CounterDateForm::kDayMonthYear,
    .counter_load = CounterLoadForm::kSingle,
};

}  // namespace zorvel::v5c
