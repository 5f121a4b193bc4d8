#pragma once
// Byte layout of recorder dumps and of the .rpk container. Every offset of these
// files is named here once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel {

inline constexpr std::size_t kDumpImageSize = 270336;   // 0x42000, the recorder's memory
inline constexpr std::size_t kChecksumOffset = 264192;  // 32-bit transfer sum of bytes 0..264191
inline constexpr std::size_t kRpkGapOffset = 270336;    // one zero byte
inline constexpr std::size_t kPassportBlockOffset = 270337;
inline constexpr std::size_t kPassportBlockSize = 730;
inline constexpr std::size_t kRpkFileSize = kPassportBlockOffset + kPassportBlockSize;  // 271067
inline constexpr std::size_t kPassportFieldCount = 17;

struct TextSlot {
  std::size_t offset;  // file offset
  std::size_t width;   // bytes
};

// The entries of PassportFields, named wherever code picks one out.
inline constexpr std::size_t kModelEntry = 0;  // model designation ("ВИТ-5М")
inline constexpr std::size_t kRecorderVersionEntry = 1;
inline constexpr std::size_t kDeviceDesignationEntry = 2;
inline constexpr std::size_t kDeviceSerialEntry = 3;
inline constexpr std::size_t kInstallDateEntry = 4;
inline constexpr std::size_t kCraneModelEntry = 5;
inline constexpr std::size_t kCraneSerialEntry = 6;
inline constexpr std::size_t kRegistrationEntry = 7;  // crane registration number
inline constexpr std::size_t kCraneYearEntry = 8;     // year of manufacture
inline constexpr std::size_t kLoadGroupEntry = 9;
inline constexpr std::size_t kManufacturerEntry = 10;  // crane manufacturer
inline constexpr std::size_t kOwnerEntry = 11;         // crane owner
inline constexpr std::size_t kServiceCompanyEntry = 12;
inline constexpr std::size_t kOperatorEntry = 13;          // operator's full name
inline constexpr std::size_t kCertificateEntry = 14;       // operator's certificate number
inline constexpr std::size_t kCertificateValidEntry = 15;  // certificate valid until
// The entry that holds the date and time of the reading ("dd.mm.yyyy hh:mm"),
// stamped when a reading is finished and the order of a recorder's dumps.
inline constexpr std::size_t kReadingDateEntry = 16;

// PassportBlock: one slot per entry of PassportFields, in index order.
inline constexpr std::array<TextSlot, kPassportFieldCount> kPassportSlots = {{
    {270337, 20},   // 0 model designation
    {270357, 20},   // 1 recorder version
    {270377, 20},   // 2 device designation
    {270397, 20},   // 3 device serial number
    {270417, 20},   // 4 installation date
    {270437, 20},   // 5 crane model
    {270457, 20},   // 6 crane serial number
    {270477, 20},   // 7 crane registration number
    {270497, 5},    // 8 crane year of manufacture
    {270502, 5},    // 9 load group
    {270507, 150},  // 10 crane manufacturer
    {270657, 150},  // 11 crane owner
    {270807, 150},  // 12 service company
    {270957, 50},   // 13 operator's full name
    {271007, 20},   // 14 operator's certificate number
    {271027, 20},   // 15 certificate valid until
    {271047, 20},   // 16 date and time of reading
}};

// The recorder's memory image; always kDumpImageSize bytes.
using DumpImage = std::vector<std::uint8_t>;

// Entry 0 the model designation, 1..16 the passport fields; UTF-8 texts.
using PassportFields = std::array<std::string, kPassportFieldCount>;

// One entry as a decoder or a trailer fills it.
struct PassportEntry {
  int index;         // kModelEntry .. kReadingDateEntry; others are ignored
  std::string text;  // UTF-8
};
using PassportEntries = std::vector<PassportEntry>;

enum class DumpKind { kRpk, kSai, kPkd, kOther };

// The part of the file name from its last "." on, dot included; empty without a dot.
std::string_view FileExtension(std::string_view file_name);
// Compared exactly, letter case included: "X.RPK" is kOther.
DumpKind KindOfFile(std::string_view file_name);

}  // namespace zorvel
