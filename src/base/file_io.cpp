/*
 * Holds the file access that is written once for all systems: naming files in messages, the
 * writer's target and error handling, the one-call write and two reads. The one-call write opens,
 * writes and commits in that order; a failed step returns at once, and the writer's destructor
 * drops the unfinished data. Both reads go through RegularFile, loop over partial results and
 * treat a count of zero as the end of the file.
 */
#include "base/file_io.h"

#include <cerrno>
#include <utility>

#include "base/regular_file.h"
#include "base/system_error_text.h"
#include "base/utf8_path.h"

namespace zorvel {

std::string Quoted(const std::filesystem::path& path) { return "\"" + PathToUtf8(path) + "\""; }

std::string Quoted(const std::string& utf8_path) { return "\"" + utf8_path + "\""; }

// Without this overload a string literal would convert equally well to a path and to a string, and
// the call would be ambiguous.
std::string Quoted(const char* utf8_path) { return Quoted(std::string(utf8_path)); }

// The error number is a parameter because cleanup done before this call, such as Discard, can
// change errno.
Error AtomicFileWriter::Failed(const std::string& what, int err) {
  error_number_ = err;
  return Error{"Не удалось " + what + " файл " + Quoted(shown_) + ": " + SystemErrorText(err)};
}

Result<void> AtomicFileWriter::TakeTarget(const std::filesystem::path& target, ProtectedFiles untouchable) {
  // Drops what an earlier Open left behind, so one writer can be used for several files in turn.
  Discard();
  error_number_ = 0;
  shown_ = target;
  untouchable_ = std::move(untouchable);
  Result<std::filesystem::path> resolved = ResolveOutputTarget(target);
  if (!resolved.ok()) return resolved.error();
  target_ = *resolved;
  name_ = PathToUtf8(target_.filename());
  // Refused now rather than after the work: the same check is made again on
  // the file actually replaced.
  return untouchable_.Check(target);
}

Result<void> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                 ProtectedFiles untouchable) {
  AtomicFileWriter writer;
  if (auto r = writer.Open(target, std::move(untouchable)); !r) return r;
  if (auto r = writer.Write(bytes); !r) return r;
  return writer.Commit();
}

ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::uint64_t max_bytes) {
  ReadOutcome out;
  Result<RegularFile> file = RegularFile::Open(path);
  if (!file.ok()) {
    out.error = {ReadFailure::kCannotOpen, file.error().message};
    return out;
  }
  if (file->size() > max_bytes) {
    out.error = {ReadFailure::kTooLarge, "Файл " + Quoted(path) + " слишком велик"};
    return out;
  }
  // The size is a hint only: the file may grow or shrink while it is read.
  std::string bytes;
  // Comes after the size check, so the reservation stays within max_bytes.
  bytes.reserve(static_cast<size_t>(file->size()));
  char buffer[1 << 16];
  for (;;) {
    const std::int64_t n = file->Read(buffer, sizeof buffer);
    if (n < 0) {
      out.error = {ReadFailure::kReadError,
                   "Не удалось прочитать файл " + Quoted(path) + ": " + SystemErrorText(errno)};
      return out;
    }
    if (n == 0) break;
    // Checked before appending, so `bytes` stays within the limit even if the file grows. With a
    // limit of 100000, a first read of 65536 is kept and a second of 54464 is refused, as the sum
    // is 120000.
    if (bytes.size() + static_cast<size_t>(n) > max_bytes) {
      out.error = {ReadFailure::kTooLarge, "Файл " + Quoted(path) + " слишком велик"};
      return out;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  out.ok = true;
  out.bytes = std::move(bytes);
  return out;
}

Result<std::string> ReadFileRange(const std::filesystem::path& path, std::uint64_t offset, std::size_t length) {
  Result<RegularFile> file = RegularFile::Open(path);
  if (!file.ok()) return file.error();
  std::string bytes(length, '\0');
  size_t got = 0;
  while (got < length) {
    // A read may give less than asked, so each round asks for the rest: with length 100 and 60
    // bytes read, the next asks for 40 at offset + 60.
    const std::int64_t n = file->ReadAt(offset + got, bytes.data() + got, length - got);
    if (n < 0) {
      return Error{"Не удалось прочитать файл " + Quoted(path) + ": " + SystemErrorText(errno)};
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // Cuts off the zero filling that was not overwritten; an offset at or past the end gives an
  // empty string.
  bytes.resize(got);
  return bytes;
}

}  // namespace zorvel
