/*
 * Fills the passport entries of a dump, either from a path or from bytes already in memory. The
 * file extension picks the route: an .rpk gives its stored block, while a .sai or .pkd must first
 * be recognised, because the model selects both the decoder and the trailer layout. The two
 * functions follow the same steps, so a change to one usually belongs in the other.
 */
#include "dump/dump_passport.h"

#include <algorithm>

#include "base/file_io.h"
#include "base/utf8_path.h"
#include "dump/models/all_models.h"
#include "dump/passport_decoder.h"
#include "dump/rpk_file.h"

namespace zorvel {

Result<PassportFields> LoadPassportForFile(const std::filesystem::path& path, const LocalDateTime& today) {
  PassportFields fields;
  switch (KindOfFile(PathToUtf8(path.filename()))) {
    case DumpKind::kRpk: {
      // The entry range is inclusive, 0 to 16.
      if (auto read = ReadPassportBlock(path, fields, 0, static_cast<int>(kPassportFieldCount) - 1); !read) {
        return read.error();
      }
      return fields;
    }
    case DumpKind::kSai:
    case DumpKind::kPkd: {
      // One read, capped: a huge file named .sai is not loaded whole.
      Result<std::string> bytes = ReadFileRange(path, 0, kPassportBytesNeeded);
      if (!bytes) return bytes.error();
      // A view into the string held by `bytes`, which must outlive the decoding below.
      std::span<const std::uint8_t> file{reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()};
      std::optional<DeviceModel> model = RecogniseModel(file);
      // An unrecognised dump is no error: the caller gets empty entries.
      if (!model) return fields;
      fields[kModelEntry] = std::string(Designation(*model));
      ApplyEntries(DecodePassport(*model, file, today), fields);
      ApplyEntries(ReadDumpTrailer(file, *model), fields);
      return fields;
    }
    case DumpKind::kOther:
      break;
  }
  // Not a dump: nothing to show, but a file that is not there is still an error.
  if (auto probe = ReadFileRange(path, 0, 0); !probe) return probe.error();
  return fields;
}

PassportFields PassportOfBytes(const std::filesystem::path& file_name, std::string_view bytes,
                               const LocalDateTime& today) {
  PassportFields fields;
  switch (KindOfFile(PathToUtf8(file_name.filename()))) {
    case DumpKind::kRpk:
      return PassportBlockOfBytes(bytes);
    case DumpKind::kSai:
    case DumpKind::kPkd: {
      // Capped at the same length as the read in LoadPassportForFile, so recognition and decoding
      // see the same bytes on both routes.
      std::span<const std::uint8_t> file{reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         std::min(bytes.size(), kPassportBytesNeeded)};
      std::optional<DeviceModel> model = RecogniseModel(file);
      if (!model) return fields;
      fields[0] = std::string(Designation(*model));
      ApplyEntries(DecodePassport(*model, file, today), fields);
      ApplyEntries(ReadDumpTrailer(file, *model), fields);
      return fields;
    }
    case DumpKind::kOther:
      break;
  }
  return fields;
}

}  // namespace zorvel
