#pragma once
// A file that several processes append lines to at once (the window and the
// command line share one trace file): opened for appending and private to
// the user, locked whole by one process at a time, and told apart from a
// file that has taken its name meanwhile (another process moved it aside).
// Descriptors are the C library's on every system.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zorvel {

// Creates the file when missing, readable and writable by the user alone,
// and narrows a wider access of an existing one the same way. Other
// processes may still open, append to and rename it. -1 with errno's number
// when the system refuses.
int OpenSharedAppendFile(const std::filesystem::path& path, int& error_number);
void CloseSharedAppendFile(int fd);

// Waits for the lock of the whole file, and gives it back.
void LockWholeFile(int fd);
void UnlockWholeFile(int fd);

// Whether `path` names the file open as `fd`.
bool IsFileAt(int fd, const std::filesystem::path& path);
std::optional<std::uint64_t> OpenFileSize(int fd);

// Bytes appended, -1 with errno set when the system refuses.
std::int64_t AppendToFile(int fd, const char* bytes, std::size_t size);

// The local time with milliseconds and the zone's offset, and the process id,
// for the stamp of a line: "2027-01-04 06:39:44.123 +0300".
std::string LocalTimeStamp();
long CurrentProcessId();

}  // namespace zorvel
