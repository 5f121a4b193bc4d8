#pragma once
// Where each recorder model keeps its passport inside the image, its check
// blocks and the trailer slots that .sai/.pkd writers put behind the image.
// Decoders, recognition and the recorder simulator all read these tables, so
// every passport offset is named here once.
#include <cstddef>
#include <cstdint>
#include <span>

#include "dump/device_model.h"
#include "dump/dump_format.h"

namespace zorvel {

// A run of bytes relative to a model's passport area; the last byte is the
// complement of the 8-bit sum of the others.
struct CheckBlock {
  std::size_t offset;
  std::size_t length;
};

struct CheckBlockTable {
  std::size_t base;                    // file offset of the passport area
  std::span<const CheckBlock> blocks;  // in test order, overlaps included
  int max_failures;                    // recognised when failures <= this
};

// A trailer slot of a .sai/.pkd file and the passport entry it fills.
struct TrailerSlot {
  TextSlot slot;
  int entry;
};

namespace v5m {
inline constexpr std::size_t kPassportArea = 0;
// The pairs lie 184 bytes apart, except (162, 34)/(246, 34), which lies 84 apart:
// that is how the recorder keeps them, not a typo.
inline constexpr CheckBlock kCheckBlocks[] = {
    {0, 26},   {184, 26}, {26, 5},   {210, 5},   {32, 5},    {216, 5},  {38, 46},
    {222, 46}, {84, 46},  {268, 46}, {162, 34},  {246, 34},  {164, 4},  {348, 4},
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
}  // namespace v5m

namespace v5b {
inline constexpr std::size_t kPassportArea = 0;
inline constexpr CheckBlock kCheckBlocks[] = {
    {0, 44},   {176, 44}, {44, 5},   {220, 5},   {49, 43},  {225, 43},
    {92, 43},  {268, 43}, {135, 21}, {311, 21},  {156, 4},  {332, 4},
};
inline constexpr int kMaxFailures = 5;
inline constexpr std::size_t kCraneSerial = 0;           // signed 16-bit
inline constexpr std::size_t kCraneYear = 2;             // signed 16-bit
inline constexpr std::size_t kVersion = 4;               // binary
inline constexpr std::size_t kLoadGroup = 6;             // binary
inline constexpr TextSlot kCraneModel = {7, 13};         // recorder's own letters for Б and П
inline constexpr TextSlot kDeviceSerial = {20, 9};
inline constexpr std::size_t kInstallDay = 31;           // BCD
inline constexpr std::size_t kInstallMonth = 32;         // BCD
inline constexpr std::size_t kInstallYear = 33;          // BCD
// The recorder's character generator puts these bytes where cp1251 has Б and П.
inline constexpr unsigned char kRecorderBe = 0xA0, kCp1251Be = 0xC1;
inline constexpr unsigned char kRecorderPe = 0xA8, kCp1251Pe = 0xCF;
}  // namespace v5b

namespace v5c {
inline constexpr std::size_t kPassportArea = 232320;
inline constexpr CheckBlock kCheckBlocks[] = {
    {0, 94},    {332, 94},  {94, 104},  {426, 104}, {198, 5},  {530, 5},  {203, 50},
    {535, 50},  {253, 46},  {585, 46},  {299, 17},  {631, 17}, {316, 4},  {648, 4},
};
inline constexpr int kMaxFailures = 6;
inline constexpr TextSlot kDeviceSerial = {232320, 8};
inline constexpr std::size_t kDesignationNumber = 232328;  // binary, 7 gives "ВИТ-5C-07"
inline constexpr std::size_t kVersion = 232332;            // binary
inline constexpr std::size_t kCraneSerial = 232414;        // signed 16-bit
inline constexpr std::size_t kCraneYear = 232416;          // signed 16-bit
inline constexpr std::size_t kLoadGroup = 232418;          // binary
inline constexpr TextSlot kCraneModel = {232419, 15};
inline constexpr std::size_t kInstallDay = 232434;         // BCD
inline constexpr std::size_t kInstallMonth = 232435;       // BCD
inline constexpr std::size_t kInstallYear = 232436;        // BCD
inline constexpr TextSlot kManufacturer = {232437, 40};
}  // namespace v5c

namespace v3 {
inline constexpr std::size_t kPassportArea = 264000;
inline constexpr CheckBlock kCheckBlocks[] = {{0, 4}, {4, 7}, {11, 21}, {32, 12}, {66, 50}};
inline constexpr int kMaxFailures = 0;
inline constexpr std::size_t kInstallMonth = 264000;  // BCD
inline constexpr std::size_t kInstallDay = 264001;    // BCD
inline constexpr std::size_t kInstallYear = 264002;   // BCD
}  // namespace v3

// Trailer slots behind the image of .sai/.pkd files, in reading order. Slots of
// one model may overlap; each is read by itself.
inline constexpr TrailerSlot kTrailerV5MV5B[] = {
    {{270437, 50}, 12}, {{270337, 50}, 13}, {{270387, 50}, 14}, {{270487, 50}, 16},
};
inline constexpr TrailerSlot kTrailerV5C[] = {
    {{270337, 50}, 11}, {{270387, 50}, 12}, {{270437, 50}, 13},
    {{270487, 20}, 14}, {{270507, 20}, 15}, {{270520, 50}, 16},
};
inline constexpr TrailerSlot kTrailerV3[] = {
    {{270559, 50}, 11}, {{270337, 50}, 12}, {{270387, 50}, 13},
    {{270437, 11}, 14}, {{270448, 11}, 15}, {{270459, 17}, 16},
};

CheckBlockTable CheckBlocksOf(DeviceModel model);
std::span<const TrailerSlot> TrailerSlotsOf(DeviceModel model);

// Every byte that recognition, the decoders or the trailers look at lies below
// this offset, so reading a file this far is enough to show its passport.
inline constexpr std::size_t kPassportBytesNeeded = kRpkFileSize;

// The 8-bit wrap-around sum of the block's bytes is 0xFF; bytes beyond the end
// of `file` count as zero.
bool CheckBlockPasses(std::span<const std::uint8_t> file, std::size_t offset, std::size_t length);

// The check byte that makes a block pass: the complement of the 8-bit sum of
// the bytes before it.
std::uint8_t CheckByteFor(std::span<const std::uint8_t> bytes_before_check);

// For writers of dumps (simulator, tests): sets the check byte of every block
// (base + offset) so that all of them pass. Overlapping blocks are sealed in
// order of their last byte, so a later check byte never breaks an earlier
// block; two blocks ending on the same byte can only both pass if the data
// allows it. `file` must cover every block.
void SealCheckBlocks(std::span<std::uint8_t> file, std::size_t base, std::span<const CheckBlock> blocks);
void SealCheckBlocks(std::span<std::uint8_t> file, DeviceModel model);

}  // namespace zorvel
