#include "base/regular_file.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "base/file_io.h"
#include "base/file_node.h"
#include "base/system_error_text.h"
#include "base/windows_error_windows.h"

namespace zorvel {

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::_close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::_close(fd_);
}

Result<RegularFile> RegularFile::Open(const std::filesystem::path& path, bool* not_regular) {
  if (not_regular != nullptr) *not_regular = false;
  auto refuse = [&](NodeKind kind) -> Error {
    if (not_regular != nullptr) *not_regular = true;
    return Error{"Не удалось открыть файл " + Quoted(path) + ": это не файл (" + KindOfNonRegular(kind) + ")"};
  };
  auto failed = [&](int err) -> Error {
    return Error{"Не удалось открыть файл " + Quoted(path) + ": " + SystemErrorText(err)};
  };
  // Looked at before it is opened: opening a device may already act on it.
  FileNode node;
  int error = 0;
  if (!LookAtNode(path, LinkRule::kFollow, node, error)) return failed(error);
  if (node.kind != NodeKind::kRegular) return refuse(node.kind);
  // Other programs may go on reading, writing and renaming it meanwhile, as
  // they may on Linux.
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failed(LastErrorNumber());
  // Looked at again on the open handle, in case the name was swapped.
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(handle);
    return refuse(NodeKind::kOther);
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return failed(EMFILE);
  }
  const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return RegularFile(fd, size);
}

std::int64_t RegularFile::Read(char* buffer, std::size_t size) {
  const unsigned int count = size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
  return ::_read(fd_, buffer, count);
}

std::int64_t RegularFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (::_lseeki64(fd_, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
  return Read(buffer, size);
}

}  // namespace zorvel
