#include "register/dump_damage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <system_error>

#include "base/file_io.h"
#include "dump/device_model.h"
#include "dump/dump_format.h"
#include "dump/passport_decoder.h"
#include "dump/transfer_checksum.h"
#include "register/dump_description.h"

namespace zorvel {

std::string DumpDamage(std::string_view file_kind, std::string_view bytes) {
  std::string kind(file_kind);
  for (char& c : kind) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (kind == ".rpk" && bytes.size() != kRpkFileSize) {
    return "файл .rpk длиной " + std::to_string(bytes.size()) + " байт, а не " + std::to_string(kRpkFileSize);
  }
  const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (kind == ".sai" || kind == ".pkd") {
    if (bytes.size() < kDumpImageSize) {
      return "файл " + kind + " длиной " + std::to_string(bytes.size()) + " байт короче образа памяти (" +
             std::to_string(kDumpImageSize) + ")";
    }
    // Each model's reading program writes its own trailer behind the image:
    // another length is a torn or padded copy, or another model's trailer.
    if (const std::optional<DeviceModel> model = RecogniseModel(file); model && bytes.size() != TrailerFileSize(*model)) {
      return "файл " + kind + " длиной " + std::to_string(bytes.size()) + " байт, а у " + std::string(Designation(*model)) +
             " - " + std::to_string(TrailerFileSize(*model)) + " (образ и концевик)";
    }
  }
  if (bytes.size() < kChecksumOffset + 4) {
    return "файл длиной " + std::to_string(bytes.size()) + " байт короче образа памяти";
  }
  if (!TransferChecksumMatches(file.first(kChecksumOffset + 4))) return "контрольная сумма передачи образа не сходится";
  return {};
}

Result<std::string> ReadSettledDumpBytes(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size_before = std::filesystem::file_size(path, ec);
  const auto time_before = std::filesystem::last_write_time(path, ec);
  Result<std::string> bytes = ReadDumpBytes(path);
  if (!bytes) return bytes;
  // Read again: a writer that keeps the file's time (cp -p, rsync -t) or
  // writes within one tick of the file system's clock changes neither size
  // nor time. From the cache, the second read costs a copy.
  Result<std::string> again = ReadDumpBytes(path);
  std::error_code after;
  const auto size_after = std::filesystem::file_size(path, after);
  const auto time_after = std::filesystem::last_write_time(path, after);
  if (!again || *again != *bytes ||
      (!ec && (after || size_after != size_before || time_after != time_before || size_after != bytes->size()))) {
    return Error{"Файл " + Quoted(path) +
                 " изменился, пока его читали: он не добавлен; добавьте его снова, когда запись в него закончится"};
  }
  return bytes;
}

}  // namespace zorvel
