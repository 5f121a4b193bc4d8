#pragma once
// File access shared by every subsystem. Writes are atomic: the data goes to a
// temporary file in the target's folder, which replaces the target only once
// every byte is on disk, so a full disk or a crash never leaves a short file or
// destroys the previous one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/output_target.h"
#include "base/result.h"
#include "base/stop_token.h"

namespace zorvel {

// Text naming a file in messages: the path in double quotes. A path held as
// text is the program's UTF-8 and is quoted as it stands: made into a path on
// the way, it would be read in the ANSI code page on Windows.
std::string Quoted(const std::filesystem::path& path);
std::string Quoted(const std::string& utf8_path);
std::string Quoted(const char* utf8_path);

// Streams a new file into place. Nothing is visible under the target's name
// until Commit() succeeds; destroying an uncommitted writer removes its data,
// and so does a process killed while writing (the data lives in an unnamed
// file until Commit, where the file system allows it). A process killed in
// the last moment, between naming its data and the end of the commit, leaves
// a hidden ".NAME.PID-..." beside the target; the next save of the same
// target removes such names of processes that are gone.
//
// The target is resolved as ResolveOutputTarget (base/output_target.h) says: a
// symbolic link is written through, and anything but a regular file is
// refused. Its folder is held from Open on, so a folder swapped for a link
// during the run changes nothing. The file that is there when Commit replaces
// it is looked at in the same step as it is replaced: the new file is
// exchanged with it, and if what came out is protected (`untouchable`, the
// running program), not a regular file (a link put there meanwhile) or has
// other hard links, it is exchanged back and nothing changed. The new file
// takes the mode of the file it replaces, and its owner where the process
// may give it. Messages name the target as the caller gave it.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter();

  Result<void> Open(const std::filesystem::path& target, ProtectedFiles untouchable = {});
  Result<void> Write(std::string_view bytes);
  // A stop requested before the rename discards the data: the previous file
  // stays and the error says the writing was stopped.
  Result<void> Commit(const StopToken& stop = {});
  void Discard();
  // The system's error number of the last failure, 0 when there was none
  // (a full disk is told apart from a refused access with it).
  int error_number() const { return error_number_; }

 private:
  bool NameUnnamedFile();
  void TakeOverModeAndOwner();
  Result<void> Replace();
  Error Failed(const std::string& what, int err);
  // The start of Open on every system: the target resolved and checked
  // against `untouchable`, nothing opened yet.
  Result<void> TakeTarget(const std::filesystem::path& target, ProtectedFiles untouchable);

  std::filesystem::path shown_;   // as the caller named it, for messages
  std::filesystem::path target_;  // the file the rename replaces
  std::string name_;              // its name in folder_fd_
  std::string temp_;              // name of the new data in folder_fd_
  ProtectedFiles untouchable_;
  int folder_fd_ = -1;
  int fd_ = -1;
  int error_number_ = 0;
};

Result<void> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                 ProtectedFiles untouchable = {});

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
