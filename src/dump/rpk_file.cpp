#include "dump/rpk_file.h"

#include <algorithm>
#include <cstring>

#include "base/file_io.h"
#include "dump/text_slot.h"

namespace zorvel {
namespace {

std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Passport texts end up in a file name; a "/" from a crane model such as
// "КС-3577/4" would otherwise turn the name into a path into a missing folder,
// and control bytes from a damaged image make names nobody can type.
std::string FileNameSafe(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) c = '_';
  }
  return out;
}

// Without blanks at either end.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

Result<DumpImage> ReadDumpImage(const std::filesystem::path& path) {
  Result<std::string> bytes = ReadFileRange(path, 0, kDumpImageSize);
  if (!bytes) return bytes.error();
  DumpImage image(kDumpImageSize, 0);  // a short file leaves zeros at the end
  std::memcpy(image.data(), bytes->data(), bytes->size());
  return image;
}

DumpImage DumpImageOfBytes(std::string_view file_bytes) {
  DumpImage image(kDumpImageSize, 0);
  // An empty view may have no data at all: memcpy must not be given that.
  std::copy_n(file_bytes.data(), std::min(file_bytes.size(), kDumpImageSize), image.data());
  return image;
}

PassportFields PassportBlockOfBytes(std::string_view file_bytes) {
  const std::string block(file_bytes.substr(std::min(file_bytes.size(), kPassportBlockOffset), kPassportBlockSize));
  PassportFields fields;
  for (std::size_t i = 0; i < kPassportFieldCount; ++i) {
    TextSlot slot = kPassportSlots[i];
    slot.offset -= kPassportBlockOffset;
    fields[i] = ReadTextSlot(AsBytes(block), slot);
  }
  return fields;
}

Result<void> ReadPassportBlock(const std::filesystem::path& path, PassportFields& fields, int first, int last) {
  if (first < 0 || last >= static_cast<int>(kPassportFieldCount) || first > last) {
    return Error{"Неверный диапазон полей паспорта " + std::to_string(first) + ".." + std::to_string(last) +
                 " для файла " + Quoted(path)};
  }
  Result<std::string> block = ReadFileRange(path, kPassportBlockOffset, kPassportBlockSize);
  if (!block) return block.error();
  for (int i = first; i <= last; ++i) {
    TextSlot slot = kPassportSlots[static_cast<std::size_t>(i)];
    slot.offset -= kPassportBlockOffset;
    fields[static_cast<std::size_t>(i)] = ReadTextSlot(AsBytes(*block), slot);
  }
  return Ok();
}

std::string BuildRpkBytes(const DumpImage& image, const PassportFields& fields) {
  std::string bytes(kRpkFileSize, '\0');  // the gap byte stays zero
  std::memcpy(bytes.data(), image.data(), std::min(image.size(), kDumpImageSize));
  std::span<std::uint8_t> out{reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()};
  for (std::size_t i = 0; i < kPassportFieldCount; ++i) WriteTextSlot(out, kPassportSlots[i], fields[i]);
  return bytes;
}

Result<void> WriteRpkFile(const std::filesystem::path& path, const DumpImage& image, const PassportFields& fields,
                          ProtectedFiles untouchable) {
  if (image.size() != kDumpImageSize) {
    return Error{"Образ памяти для файла " + Quoted(path) + " имеет размер " + std::to_string(image.size()) +
                 " байт вместо " + std::to_string(kDumpImageSize)};
  }
  return WriteFileAtomically(path, BuildRpkBytes(image, fields), std::move(untouchable));
}

std::string ProposedDumpName(const PassportFields& fields, const LocalDateTime& when) {
  // A part the passport leaves empty is left out with its separator, so the
  // name never starts with a blank nor holds a bare "№".
  const std::string model = Trimmed(FileNameSafe(fields[kCraneModelEntry]));
  const std::string serial = Trimmed(FileNameSafe(fields[kCraneSerialEntry]));
  std::string name = model;
  if (!serial.empty()) name += (name.empty() ? "№" : " №") + serial;
  return name + (name.empty() ? "" : " ") + FormatDateForFileName(when) + ".rpk";
}

std::string WithRpkExtension(std::string_view name) {
  if (FileExtension(name) == ".rpk") return std::string(name);
  return std::string(name) + ".rpk";
}

}  // namespace zorvel
