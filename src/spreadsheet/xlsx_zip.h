#pragma once
// The template workbook as a zip archive held in memory: its parts are read with
// a bound on what they may decompress to, rewritten parts replace the old ones,
// and the finished archive streams out to a file. Parts nobody rewrites are
// copied through byte for byte, never decompressed.
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "base/file_io.h"
#include "base/result.h"

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;

namespace zorvel {

// Deflate level of rewritten parts (libdeflate's scale): level 1 packs a large
// sheet about as tightly as zlib's default does, several times faster.
inline constexpr int kRewrittenPartLevel = 1;

class ZipPackage {
 public:
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;
  ~ZipPackage();

  // Refuses an archive with an entry name that leaves the archive (absolute, a
  // drive, a ".." component) and one whose entries declare more than
  // `max_unpacked_bytes` in total. Errors name `path`.
  static Result<std::unique_ptr<ZipPackage>> Open(const std::filesystem::path& path, std::uint64_t max_unpacked_bytes);

  const std::filesystem::path& path() const { return path_; }

  // Part names compare without letter case, as the package format says.
  bool Has(std::string_view part) const;
  // Decompresses a part, counting the bytes against the archive's bound whatever
  // its entry declares.
  Result<std::string> Read(std::string_view part);
  // Replaces (or adds) a part. Its bytes are compressed at once and only the
  // compressed bytes are kept until the archive is written.
  Result<void> Put(std::string_view part, std::string bytes);
  Result<void> Remove(std::string_view part);

  // Writes the whole archive through `writer` (opened by the caller) and closes
  // the package; nothing else may be called afterwards. A stop requested while
  // the archive is packed or written ends it with an error.
  Result<void> WriteTo(AtomicFileWriter& writer, const StopToken& stop = {});

 private:
  ZipPackage() = default;
  Error Fail(std::string_view what) const;
  Result<void> Replace(std::string_view part, zip_source_t* source);
  std::int64_t Locate(std::string_view part) const;

  std::filesystem::path path_;
  std::uint64_t max_unpacked_bytes_ = 0;
  std::uint64_t unpacked_bytes_ = 0;
  zip_source_t* source_ = nullptr;
  zip_t* archive_ = nullptr;
  struct CompressedPart;
  std::list<CompressedPart> added_;
};

// True for an entry name that stays inside the archive when extracted.
bool IsSafeEntryName(std::string_view name);

}  // namespace zorvel
