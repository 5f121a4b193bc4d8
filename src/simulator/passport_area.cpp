#include "simulator/passport_area.h"

#include <algorithm>
#include <string_view>

#include "base/cp1251.h"
#include "dump/check_block.h"
#include "dump/models/all_models.h"
#include "dump/text_slot.h"
#include "simulator/sim_clock.h"

namespace zorvel::sim {
namespace {

void Fill(Bytes b, std::size_t begin, std::size_t length, Prng& rng) {
  for (std::size_t i = begin; i < begin + length; ++i) b[i] = rng.Byte();
}

void PutBcd32(Bytes b, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i, value /= 100) b[at + i] = ToBcd(static_cast<int>(value % 100));
}

// The recorders keep their passports redundant: a first copy that the
// decoders read and an exact second copy further on.
void Copy(Bytes b, std::size_t from, PassportCopy copy) {
  std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(from), copy.length,
              b.begin() + static_cast<std::ptrdiff_t>(from + copy.distance));
}

// Seals the first copy's blocks, which tile it, each on its last byte.
void SealTiled(Bytes b, std::size_t base, std::span<const CheckBlock> blocks, std::size_t copy_length) {
  for (const CheckBlock& block : blocks) {
    if (block.offset + block.length <= copy_length) SealLast(b, base + block.offset, block.length);
  }
}

}  // namespace

// Any model of the ВИТ-5М map, at the area its row places.
void WritePassportAreaV5M(const RecorderFacts& f, Prng& rng, Bytes b) {
  using namespace v5m;
  const std::size_t area = MapOf(f.model).check_blocks.base;
  std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(area), kPassportAreaSize, std::uint8_t{0xFF});
  Fill(b, area, kPassportCopy.length, rng);  // calibration and settings the program does not show
  PutBcd32(b, area + kCraneSerial, static_cast<std::uint32_t>(f.crane_serial));
  b[area + kCraneYear] = ToBcd(f.crane_year % 100);
  b[area + kCraneYear + 1] = ToBcd(f.crane_year / 100);
  b[area + kLoadGroup] = static_cast<std::uint8_t>(f.load_group);
  PutBcd32(b, area + kDeviceSerial, f.device_serial);
  b[area + kInstallMonth] = ToBcd(f.installed.month);
  b[area + kInstallDay] = ToBcd(f.installed.day);
  b[area + kInstallYear] = ToBcd(f.installed.year % 100);
  b[area + kVersion] = static_cast<std::uint8_t>(f.version);

  // First copy: (0,26) (26,5) (32,5) (38,46) (84,46). The block (246,34) of the
  // second copy covers bytes 62..95 of the first, so that run is sealed too
  // (on byte 95, before (84,46) is sealed on byte 129).
  SealLast(b, area + 0, 26);
  SealLast(b, area + 26, 5);
  SealLast(b, area + 32, 5);
  SealLast(b, area + 38, 46);
  SealLast(b, area + 62, 34);
  SealLast(b, area + 84, 46);
  Copy(b, area, kPassportCopy);  // passes (184,26) .. (268,46) and (246,34)
  // (162,34) reaches into the second copy at 184: its own check byte is 183,
  // which no other block covers; (164,4) inside it is sealed first.
  Fill(b, area + 162, 184 - 162, rng);
  SealLast(b, area + 164, 4);
  Seal(b, area + 162, 34, area + 183);
  Fill(b, area + 348, 4, rng);
  SealLast(b, area + 348, 4);
}

namespace {

// The recorder's character generator has its own codes for Б and П.
void WriteV5BCraneModel(Bytes b, std::string_view model) {
  WriteTextSlot(b, v5b::kCraneModel, model);
  for (std::size_t i = 0; i < v5b::kCraneModel.width; ++i) {
    std::uint8_t& c = b[v5b::kCraneModel.offset + i];
    if (c == v5b::kCp1251Be) c = v5b::kRecorderBe;
    if (c == v5b::kCp1251Pe) c = v5b::kRecorderPe;
  }
}

}  // namespace

void WritePassportAreaV5B(const RecorderFacts& f, Prng& rng, Bytes b) {
  using namespace v5b;
  std::fill_n(b.begin() + kPassportArea, kPassportAreaSize, std::uint8_t{0xFF});
  // The two models share offset 0, and ВИТ-5М is tested first: a ВИТ-5Б passport
  // must fail more than six ВИТ-5М blocks. Settings bytes that no decoder reads
  // are drawn again in the unlikely case it does not.
  do {
    Fill(b, kPassportArea, kPassportCopy.length, rng);
    PutU16(b, kCraneSerial, f.crane_serial);
    PutU16(b, kCraneYear, f.crane_year);
    b[kVersion] = static_cast<std::uint8_t>(f.version);
    b[kLoadGroup] = static_cast<std::uint8_t>(f.load_group);
    WriteV5BCraneModel(b, f.crane_model);
    WriteTextSlot(b, kDeviceSerial, DeviceSerialText(f));
    b[kInstallDay] = ToBcd(f.installed.day);
    b[kInstallMonth] = ToBcd(f.installed.month);
    b[kInstallYear] = ToBcd(f.installed.year % 100);
    SealTiled(b, kPassportArea, kCheckBlocks, kPassportCopy.length);
    Copy(b, kPassportArea, kPassportCopy);
  } while (FailedCheckBlocks(b, DeviceModel::kV5M) <= v5m::kMaxFailures);
}

void WritePassportAreaV5C(const RecorderFacts& f, Prng& rng, Bytes b) {
  using namespace v5c;
  Fill(b, kPassportArea, kPassportCopy.length, rng);
  WriteTextSlot(b, kDeviceSerial, DeviceSerialText(f));
  b[kDesignationNumber] = static_cast<std::uint8_t>(f.designation_number);
  b[kVersion] = static_cast<std::uint8_t>(f.version);
  PutU16(b, kCraneSerial, f.crane_serial);
  PutU16(b, kCraneYear, f.crane_year);
  b[kLoadGroup] = static_cast<std::uint8_t>(f.load_group);
  WriteTextSlot(b, kCraneModel, f.crane_model);
  b[kInstallDay] = ToBcd(f.installed.day);
  b[kInstallMonth] = ToBcd(f.installed.month);
  b[kInstallYear] = ToBcd(f.installed.year % 100);
  WriteTextSlot(b, kManufacturer, f.manufacturer);
  SealTiled(b, kPassportArea, kCheckBlocks, kPassportCopy.length);
  Copy(b, kPassportArea, kPassportCopy);
}

void WritePassportAreaV3(const RecorderFacts& f, Prng& rng, Bytes b) {
  using namespace v3;
  Fill(b, kPassportArea, kPassportAreaSize, rng);
  b[kInstallMonth] = ToBcd(f.installed.month);
  b[kInstallDay] = ToBcd(f.installed.day);
  b[kInstallYear] = ToBcd(f.installed.year % 100);
  // What the program does not decode the recorder still keeps: device serial,
  // crane model, crane serial and year, manufacturer.
  PutBcd32(b, kDeviceSerial, f.device_serial);
  WriteTextSlot(b, kCraneModel, f.crane_model);
  PutBcd32(b, kCraneSerial, static_cast<std::uint32_t>(f.crane_serial));
  b[kCraneYear] = ToBcd(f.crane_year / 100);
  b[kCraneYear + 1] = ToBcd(f.crane_year % 100);
  b[kLoadGroup] = static_cast<std::uint8_t>(f.load_group);
  WriteTextSlot(b, kManufacturer, f.manufacturer);
  for (const CheckBlock& block : kCheckBlocks) SealLast(b, kPassportArea + block.offset, block.length);
}

}  // namespace zorvel::sim
