#include "spreadsheet/xlsx_zip.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <set>

#include "spreadsheet/zip_error_text.h"

namespace zorvel {
namespace {

std::string ArchiveError(zip_t* archive) { return ZipErrorText(zip_get_error(archive)); }

// Part names compare without letter case (Locate), so two names that differ
// only in case are one part named twice.
std::string FoldedName(std::string_view name) {
  std::string folded(name);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 0x7F may have as plain char.
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// libzip learns, on its first open in the process, which source commands an
// archive it may change needs, into two statics it fills one after the other
// without a lock. A second thread opening at that moment sees the first
// filled and the second not yet, and its archive comes out read-only: a batch
// of reports on several cores then failed one of them with "код libzip 25".
// So the first open is made once, before any real one, under the lock C++
// gives a static's initialisation.
void LearnLibzipSourceNeedsOnce() {
  static const bool learnt = [] {
    zip_error_t error;
    zip_error_init(&error);
    if (zip_source_t* empty = zip_source_buffer_create(nullptr, 0, 0, &error)) {
      if (zip_t* archive = zip_open_from_source(empty, 0, &error)) {
        zip_discard(archive);  // takes the source with it
      } else {
        zip_source_free(empty);
      }
    }
    zip_error_fini(&error);
    return true;
  }();
  (void)learnt;
}

// A nonzero answer tells libzip to give up the close in progress.
int CancelWhenStopped(zip_t*, void* stop) { return static_cast<const StopToken*>(stop)->requested() ? 1 : 0; }

// Rounds down to whole units: 1.5 MB is shown as 1.
std::string Megabytes(std::uint64_t bytes) {
  if (bytes >= (1u << 20)) return std::to_string(bytes >> 20) + " МБ";
  return std::to_string(bytes >> 10) + " КБ";
}

}  // namespace

// A part compressed by libdeflate, handed to libzip as ready deflate data with
// its sizes and checksum, so libzip copies it instead of compressing it again.
struct ZipPackage::CompressedPart {
  // As the compressor left it: of its buffer, sized for the worst case, only
  // the pages it wrote are ever touched.
  std::unique_ptr<char[]> buffer;
  std::string_view deflated;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::size_t read_at = 0;
  zip_error_t error{};

  // libzip drives the part through these commands, with `state` being the CompressedPart given to
  // zip_source_function. The data can be read from start to end but not sought.
  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* part = static_cast<CompressedPart*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        // Each opening starts from the beginning, so the part can be read more than once.
        part->read_at = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        // Once everything has been handed over this is 0, which libzip takes as the end of the
        // data.
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), part->deflated.size() - part->read_at);
        std::memcpy(data, part->deflated.data() + part->read_at, n);
        part->read_at += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        // The method and both sizes tell libzip that the bytes are already deflated; the checksum
        // is that of the unpacked data, which can't be had from the packed bytes directly.
        stat->valid =
            ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
        stat->size = part->size;
        stat->comp_size = part->deflated.size();
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = part->crc;
        stat->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&part->error, data, length);
      case ZIP_SOURCE_FREE:
        return 0;  // the package owns the part
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
      default:
        zip_error_set(&part->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

// Refuses absolute names, drive letters and ".." as a whole path piece, with either slash as
// separator: "xl/../a" is refused, "xl/a..b" is accepted.
bool IsSafeEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // "C:..."
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// Discarding drops pending edits without writing. It happens in the destructor body, before the
// members go, because libzip may still call back into the parts in added_ while freeing their
// sources. The archive holds its own reference to the source, so the one kept by Open is released
// separately.
ZipPackage::~ZipPackage() {
  if (archive_ != nullptr) zip_discard(archive_);
  if (source_ != nullptr) zip_source_free(source_);
}

Error ZipPackage::Fail(std::string_view what) const {
  return Error{"Шаблон " + Quoted(path_) + ": " + std::string(what)};
}

Result<std::unique_ptr<ZipPackage>> ZipPackage::Open(const std::filesystem::path& path,
                                                     std::uint64_t max_unpacked_bytes) {
  LearnLibzipSourceNeedsOnce();
  std::unique_ptr<ZipPackage> package(new ZipPackage());
  package->path_ = path;
  package->max_unpacked_bytes_ = max_unpacked_bytes;

  ReadOutcome file = ReadWholeFile(path, max_unpacked_bytes);
  if (!file.ok) return Error{"Не удалось открыть шаблон: " + file.error.message};
  // libzip owns the bytes (malloc'd, freed by libzip): when the new archive
  // is written back into this source, libzip may keep pieces of the old buffer
  // in the new one and free them itself, so a buffer we owned too would be
  // freed twice.
  // An empty buffer is no buffer: libzip takes no pointer without bytes.
  const std::size_t size = file.bytes.size();
  void* bytes = size > 0 ? std::malloc(size) : nullptr;
  if (size > 0 && bytes == nullptr) return package->Fail("недостаточно памяти");
  if (size > 0) std::memcpy(bytes, file.bytes.data(), size);
  file.bytes = std::string();

  zip_error_t error;
  zip_error_init(&error);
  // On failure libzip has already freed the bytes it was given to own.
  package->source_ = zip_source_buffer_create(bytes, size, 1, &error);
  if (package->source_ == nullptr) {
    std::string text = ZipErrorText(&error);
    zip_error_fini(&error);
    return package->Fail(text);
  }
  // The source outlives the archive: after closing, it holds the new archive.
  zip_source_keep(package->source_);
  package->archive_ = zip_open_from_source(package->source_, ZIP_CHECKCONS, &error);
  if (package->archive_ == nullptr) {
    zip_source_free(package->source_);  // the reference zip_open_from_source did not take
    std::string text = ZipErrorText(&error);
    zip_error_fini(&error);
    return package->Fail("это не книга .xlsx (" + text + ")");
  }
  zip_error_fini(&error);

  zip_int64_t count = zip_get_num_entries(package->archive_, 0);
  std::uint64_t declared = 0;
  std::set<std::string> names;
  for (zip_int64_t i = 0; i < count; ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(package->archive_, index, ZIP_FL_ENC_RAW);
    if (name == nullptr || !IsSafeEntryName(name)) {
      return package->Fail("недопустимое имя части \"" + std::string(name ? name : "") + "\"");
    }
    if (!names.insert(FoldedName(name)).second) {
      return package->Fail("это не книга .xlsx (часть \"" + std::string(name) + "\" встречается дважды)");
    }
    zip_stat_t stat;
    if (zip_stat_index(package->archive_, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
      return package->Fail("не удалось прочитать оглавление архива");
    }
    if (stat.size > max_unpacked_bytes - declared) {
      return package->Fail("распакованные части больше " + Megabytes(max_unpacked_bytes) + ", шаблон отвергнут");
    }
    declared += stat.size;
  }
  return package;
}

// Gives a negative index when there is no such part. Callers look the index up afresh each time,
// since replacing a part gives it a new entry. The copy is made because libzip needs a terminated
// string.
std::int64_t ZipPackage::Locate(std::string_view part) const {
  return zip_name_locate(archive_, std::string(part).c_str(), ZIP_FL_NOCASE);
}

bool ZipPackage::Has(std::string_view part) const { return Locate(part) >= 0; }

// Unpacks a whole part. The limit counts bytes really unpacked and runs over the life of the
// package, so reading the same part twice counts it twice.
Result<std::string> ZipPackage::Read(std::string_view part) {
  std::int64_t index = Locate(part);
  if (index < 0) return Fail("нет части \"" + std::string(part) + "\"");
  zip_stat_t stat;
  std::uint64_t declared = 0;
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
    declared = stat.size;
  }
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) {
    return Fail("не удалось прочитать часть \"" + std::string(part) + "\" (" + ArchiveError(archive_) + ")");
  }
  std::string bytes;
  // The declared size is just a hint from the archive, so the reservation is held to what remains
  // of the limit.
  bytes.reserve(static_cast<size_t>(std::min(declared, max_unpacked_bytes_ - unpacked_bytes_)));
  char buffer[1 << 16];
  for (;;) {
    zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) {
      std::string text = ZipErrorText(zip_file_get_error(file));
      zip_fclose(file);
      return Fail("часть \"" + std::string(part) + "\" повреждена (" + text + ")");
    }
    if (n == 0) break;
    auto got = static_cast<std::uint64_t>(n);
    // Checked before the bytes are appended, so the total stays within the limit and the
    // subtraction can't wrap.
    if (got > max_unpacked_bytes_ - unpacked_bytes_) {
      zip_fclose(file);
      return Fail("распакованные части больше " + Megabytes(max_unpacked_bytes_) + ", шаблон отвергнут");
    }
    unpacked_bytes_ += got;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  zip_fclose(file);
  return bytes;
}

// Takes over `source`: once added it belongs to the archive, and if deleting or adding fails it is
// freed here. A null source means its creation failed, with the reason left in the archive's
// error.
Result<void> ZipPackage::Replace(std::string_view part, zip_source_t* source) {
  if (source == nullptr) {
    return Fail("не удалось добавить часть \"" + std::string(part) + "\" (" + ArchiveError(archive_) + ")");
  }
  std::string name(part);
  std::int64_t index = Locate(part);
  if (index >= 0) {
    // Keep the spelling the archive uses. The entry is deleted and added anew:
    // libzip keeps an unchanged method's old level on a replaced entry.
    if (const char* existing = zip_get_name(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW)) {
      name = existing;
    }
    // The old entry must go first, as adding a name that still exists is an error in libzip.
    if (zip_delete(archive_, static_cast<zip_uint64_t>(index)) != 0) {
      zip_source_free(source);
      return Fail("не удалось заменить часть \"" + name + "\" (" + ArchiveError(archive_) + ")");
    }
  }
  zip_int64_t added = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (added < 0) {
    zip_source_free(source);
    return Fail("не удалось добавить часть \"" + name + "\" (" + ArchiveError(archive_) + ")");
  }
  if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE, kRewrittenPartLevel) != 0) {
    // The archive owns the source by now, so freeing it here would free it twice.
    return Fail("не удалось сжать часть \"" + name + "\" (" + ArchiveError(archive_) + ")");
  }
  return Ok();
}

Result<void> ZipPackage::Put(std::string_view part, std::string bytes) {
  CompressedPart& compressed = added_.emplace_back();
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(kRewrittenPartLevel);
  if (compressor == nullptr) return Fail("недостаточно памяти для сжатия части \"" + std::string(part) + "\"");
  // Left uninitialised: only the pages the compressor writes are ever touched.
  const std::size_t bound = libdeflate_deflate_compress_bound(compressor, bytes.size());
  compressed.buffer.reset(new (std::nothrow) char[bound]);
  std::size_t packed = compressed.buffer ? libdeflate_deflate_compress(compressor, bytes.data(), bytes.size(),
                                                                       compressed.buffer.get(), bound)
                                         : 0;
  libdeflate_free_compressor(compressor);
  if (packed == 0) return Fail("не удалось сжать часть \"" + std::string(part) + "\"");
  compressed.deflated = std::string_view(compressed.buffer.get(), packed);
  compressed.size = bytes.size();
  compressed.crc = libdeflate_crc32(0, bytes.data(), bytes.size());
  bytes = std::string();
  zip_error_init(&compressed.error);
  return Replace(part, zip_source_function(archive_, &CompressedPart::Callback, &compressed));
}

// A part that isn't there counts as removed, so callers needn't ask Has first.
Result<void> ZipPackage::Remove(std::string_view part) {
  std::int64_t index = Locate(part);
  if (index < 0) return Ok();
  if (zip_delete(archive_, static_cast<zip_uint64_t>(index)) != 0) {
    return Fail("не удалось удалить часть \"" + std::string(part) + "\" (" + ArchiveError(archive_) + ")");
  }
  return Ok();
}

// Can run once per package, since closing uses up the archive. It only feeds the writer and does
// not commit it, so after an error or a stop the caller decides what becomes of the partial
// output.
Result<void> ZipPackage::WriteTo(AtomicFileWriter& writer, const StopToken& stop) {
  if (archive_ == nullptr) return Fail("архив уже закрыт");
  // Packing a large workbook takes a while; libzip asks as it goes.
  zip_register_cancel_callback_with_state(archive_, CancelWhenStopped, nullptr, const_cast<StopToken*>(&stop));
  if (zip_close(archive_) != 0) {
    // A failed close leaves the archive open, so it must be discarded by hand. The message is
    // taken first, because discarding frees the error along with the archive.
    std::string text = ArchiveError(archive_);
    zip_discard(archive_);
    archive_ = nullptr;
    if (stop.requested()) return Fail("запись книги прервана");
    return Fail("не удалось собрать книгу (" + text + ")");
  }
  // A successful close has freed the archive; clearing the pointer keeps the destructor from
  // discarding it again.
  archive_ = nullptr;
  // Not before the close, during which libzip reads the packed bytes from these parts.
  added_.clear();
  if (zip_source_open(source_) != 0) return Fail("не удалось прочитать собранную книгу");
  char buffer[1 << 16];
  for (;;) {
    // Looked at before each block of up to 65536 bytes, so a stop takes effect soon even for a
    // large book.
    if (stop.requested()) {
      zip_source_close(source_);
      return Fail("запись книги прервана");
    }
    zip_int64_t n = zip_source_read(source_, buffer, sizeof buffer);
    if (n < 0) {
      zip_source_close(source_);
      return Fail("не удалось прочитать собранную книгу");
    }
    if (n == 0) break;
    if (auto r = writer.Write(std::string_view(buffer, static_cast<size_t>(n))); !r) {
      zip_source_close(source_);
      return r;
    }
  }
  zip_source_close(source_);
  return Ok();
}

}  // namespace zorvel
