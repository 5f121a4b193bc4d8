#pragma once
// Opening a file the program reads (a dump, a layout, a template, an INI file)
// only when it is a regular file. A FIFO named like a dump would block the
// open until someone writes to it, and opening a device can wake it; either
// is refused at once with "это не файл".
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/result.h"

namespace zorvel {

class RegularFile {
 public:
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  // Read only. The error names the file and the reason; `not_regular` (when
  // given) tells a refused non-file from a file that could not be opened.
  static Result<RegularFile> Open(const std::filesystem::path& path, bool* not_regular = nullptr);

  // Up to `size` bytes from where the last read ended, or from `offset`: 0 at
  // the end of the file, -1 with errno set when the system refuses.
  std::int64_t Read(char* buffer, std::size_t size);
  std::int64_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size);

  // The size when it was opened; the file may change while it is read.
  std::uint64_t size() const { return size_; }

 private:
  RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;  // the C library's descriptor
  std::uint64_t size_ = 0;
};

}  // namespace zorvel
