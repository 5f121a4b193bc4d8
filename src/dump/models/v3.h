#pragma once
// Memory map of the ВИТ-3 recorder: the operational ring without a stored
// pointer, then the passport and the counters, before the transfer checksum.
#include "dump/models/model_map.h"

namespace zorvel::v3 {

// Passport ---------------------------------------------------------------------

inline constexpr std::size_t kPassportArea = 264000;
inline constexpr std::size_t kPassportAreaSize = 116;
inline constexpr CheckBlock kCheckBlocks[] = {{0, 4}, {4, 7}, {11, 21}, {32, 12}, {66, 50}};
inline constexpr int kMaxFailures = 0;
inline constexpr std::size_t kInstallMonth = kPassportArea;     // BCD
inline constexpr std::size_t kInstallDay = kPassportArea + 1;   // BCD
inline constexpr std::size_t kInstallYear = kPassportArea + 2;  // BCD, two digits
// What the decoders do not show the recorder still keeps.
inline constexpr std::size_t kDeviceSerial = kPassportArea + 4;  // 4 BCD bytes, lowest digits first
inline constexpr TextSlot kCraneModel = {kPassportArea + 11, 20};
inline constexpr std::size_t kCraneSerial = kPassportArea + 32;  // 4 BCD bytes, lowest digits first
inline constexpr std::size_t kCraneYear = kPassportArea + 36;    // BCD century, then BCD year
inline constexpr std::size_t kLoadGroup = kPassportArea + 38;    // binary
inline constexpr TextSlot kManufacturer = {kPassportArea + 66, 49};

// Trailer of .sai/.pkd files, in reading order.
inline constexpr TrailerSlot kTrailer[] = {
    {{270559, 50}, kOwnerEntry},       {{270337, 50}, kServiceCompanyEntry},   {{270387, 50}, kOperatorEntry},
    {{270437, 11}, kCertificateEntry}, {{270448, 11}, kCertificateValidEntry}, {{270459, 17}, kReadingDateEntry},
};

// Logs -----------------------------------------------------------------------------

// Each record sums to 0xFF over all its bytes and begins with a clock without
// a year (BCD seconds, minutes, hours, day, month).
inline constexpr RecordRegion kOperLog{0, 24, 11000};
static_assert(kOperLog.End() == std::int64_t{kPassportArea});

// Counters -----------------------------------------------------------------------

// Behind the passport, before the transfer checksum.
inline constexpr CounterField kCounters[] = {
    {"Циклов нагружения всего", "Int", kPassportArea + 120, kPassportArea + 124, 4, "1 цикл"},
    {"Наработка", "Time", kPassportArea + 128, kPassportArea + 132, 4, "минуты (множитель 60)"},
    {"Перегрузок всего", "UShortInt", kPassportArea + 136, kPassportArea + 138, 2, "1"},
    {"Мин. температура, °C", "ShortInt", kPassportArea + 140, 0, 2, "0,1 °C, со знаком"},
    {"Наибольший груз, т", "Float", kPassportArea + 142, 0, 5, "т, 40 бит, 16 дробных"},
    {"Последнее включение", "Data", kPassportArea + 147, 0, 5, "BCD минуты, часы, день, месяц, год"},
    {"Программа", "Char", kPassportArea + 152, 0, 16, "текст cp1251"},
    {"Номер платы", "Hex", kPassportArea + 168, 0, 4, "байты, старший последним"},
    {"Калибровка", "UChar", kPassportArea + 172, 0, 3, "три байта"},
};

// The model's row ----------------------------------------------------------------

// Its passport decoder (v3.cpp).
PassportEntries DecodePassport(const ModelDescriptor& row, std::span<const std::uint8_t> file,
                               const LocalDateTime& today);

inline constexpr ModelDescriptor kModel{
    .model = DeviceModel::kV3,
    .designation = "ВИТ-3",
    .code = "V3",
    .picture = {.stripe_rgb = 0x7a3e9d, .keys = 2, .plain_image = 0},
    .layout_file = "rpV3.dll",
    .passport_area_size = kPassportAreaSize,
    .check_blocks = {kPassportArea, kCheckBlocks, kMaxFailures},
    .passport_copy = {},
    .decode_passport = DecodePassport,
    .trailer = kTrailer,
    .counters = kCounters,
    .counter_date = CounterDateForm::kSwitchOnClock,
    .counter_load = CounterLoadForm::kFixed40,
};

}  // namespace zorvel::v3
