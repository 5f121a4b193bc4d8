#pragma once
// File access shared by every subsystem. Writes are atomic: the data goes to a
// temporary file in the target's folder, which replaces the target only once
// every byte is on disk, so a full disk or a crash never leaves a short file or
// destroys the previous one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/stop_token.h"

namespace zorvel {

// Text naming a file in messages: the path in double quotes.
std::string Quoted(const std::filesystem::path& path);

// Streams a new file into place. Nothing is visible under the target's name
// until Commit() succeeds; destroying an uncommitted writer removes its data,
// and so does a process killed while writing (the data lives in an unnamed
// file until Commit, where the file system allows it). A process killed in
// the last moment, between naming its data and the rename, leaves a hidden
// ".NAME.PID-..." beside the target; the next save of the same target removes
// such names of processes that are gone.
//
// The target is resolved as ResolveOutputTarget (base/output_target.h) says: a
// symbolic link is written through, and anything but a regular file is
// refused. Messages name the target as the caller gave it.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter();

  Result<void> Open(const std::filesystem::path& target);
  Result<void> Write(std::string_view bytes);
  // A stop requested before the rename discards the data: the previous file
  // stays and the error says the writing was stopped.
  Result<void> Commit(const StopToken& stop = {});
  void Discard();

 private:
  bool NameUnnamedFile();

  std::filesystem::path shown_;   // as the caller named it, for messages
  std::filesystem::path target_;  // the file the rename replaces
  std::filesystem::path temp_;
  int fd_ = -1;
};

Result<void> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Removes the hidden temporaries that killed writers of `target` left beside
// it: only names of this writer's own pattern whose process is gone.
void RemoveStrayTemporaries(const std::filesystem::path& target);

enum class ReadFailure { kCannotOpen, kTooLarge, kReadError };

// Reads a whole regular file. A missing or unreadable file and anything that
// is not a regular file (a folder, a FIFO, a device: refused before it is
// opened, see base/regular_file.h) is kCannotOpen; a file above max_bytes is
// refused before it is read.
struct ReadError {
  ReadFailure kind;
  std::string message;
};
struct ReadOutcome {
  bool ok = false;
  std::string bytes;
  ReadError error{ReadFailure::kCannotOpen, {}};
};
ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::uint64_t max_bytes = UINT64_MAX);

// Reads up to `length` bytes from `offset`; fewer when the file is shorter.
// A file that cannot be opened or is not a regular file is an error, a short
// file is not.
Result<std::string> ReadFileRange(const std::filesystem::path& path, std::uint64_t offset, std::size_t length);

}  // namespace zorvel
