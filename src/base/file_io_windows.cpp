#include "base/file_io.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <utility>

#include "base/output_target.h"
#include "base/stray_temporaries.h"
#include "base/system_error_text.h"
#include "base/utf8_path.h"
#include "base/windows_error_windows.h"

// Windows has no unnamed files and no exchange of two names: the new data is
// written under a hidden temporary name beside the target, flushed, and put
// in place by ReplaceFileW (which keeps the replaced file's attributes,
// security and streams) or, for a new file, by MoveFileExW. The file under
// the target's name is looked at just before it is replaced. A target held
// open by another program without leave to delete it is refused by the
// system, and the message says so; the previous file is then untouched.

namespace zorvel {
namespace {

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

bool ProcessIsGone(std::int64_t pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  const bool gone = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return gone;
}

}  // namespace

void RemoveStrayTemporaries(const std::filesystem::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  const std::int64_t self = ::GetCurrentProcessId();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::int64_t writer = WriterOfTemporary(PathToUtf8(it->path().filename()), prefix);
    // Another thread of this process may be saving the same target; a process
    // that still runs may be about to rename its file.
    if (writer == 0 || writer == self || !ProcessIsGone(writer)) continue;
    ::DeleteFileW(it->path().c_str());
  }
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) {
    ::_close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::DeleteFileW((FolderOf(target_) / PathFromUtf8(temp_)).c_str());
    temp_.clear();
  }
}

Result<void> AtomicFileWriter::Open(const std::filesystem::path& target, ProtectedFiles untouchable) {
  if (Result<void> taken = TakeTarget(target, std::move(untouchable)); !taken) return taken;
  RemoveStrayTemporaries(target_);
  const std::string prefix = TemporaryPrefix(target_) + std::to_string(::GetCurrentProcessId()) + "-";
  DWORD error = ERROR_SUCCESS;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string name = prefix + std::to_string((stamp + attempt) % 1000000007ULL);
    const std::filesystem::path temporary = FolderOf(target_) / PathFromUtf8(name);
    HANDLE handle =
        ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
      if (fd_ < 0) {
        ::CloseHandle(handle);
        ::DeleteFileW(temporary.c_str());
        return Failed("создать", EMFILE);
      }
      temp_ = std::move(name);
      return Ok();
    }
    error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return Failed("создать", ErrnoOfWindowsError(error));
}

Result<void> AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) return Error{"Файл " + Quoted(shown_) + " не открыт для записи"};
  while (!bytes.empty()) {
    const unsigned int chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(bytes.size());
    const int n = ::_write(fd_, bytes.data(), chunk);
    if (n < 0) {
      const int err = errno;
      Discard();
      return Failed("записать", err);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Ok();
}

Result<void> AtomicFileWriter::Commit(const StopToken& stop) {
  if (fd_ < 0) return Error{"Файл " + Quoted(shown_) + " не открыт для записи"};
  if (stop.requested()) {
    Discard();
    return Error{"Запись файла " + Quoted(shown_) + " прервана"};
  }
  int err = ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_))) ? 0 : LastErrorNumber();
  if (::_close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (err != 0) {
    Discard();
    return Failed("записать", err);
  }
  if (stop.requested()) {
    Discard();
    return Error{"Запись файла " + Quoted(shown_) + " прервана"};
  }
  if (Result<void> replaced = Replace(); !replaced) {
    Discard();
    return replaced;
  }
  Discard();
  return Ok();
}

// Whether another program holds `target` open without leave to delete it (a
// workbook open in the spreadsheet application), asked before ReplaceFileW:
// Wine's ReplaceFileW, refused so, leaves a temporary file of its own
// beside the target.
static bool HeldElsewhere(const std::filesystem::path& target) {
  HANDLE handle = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_SHARING_VIOLATION;
  ::CloseHandle(handle);
  return false;
}

// ReplaceFileW is given full paths with backslashes: Wine's refuses a
// relative one or one with slashes ("the directory name is invalid").
static std::filesystem::path FullPath(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  if (ec) full = path;
  return full.make_preferred();
}

Result<void> AtomicFileWriter::Replace() {
  const std::filesystem::path temporary = FullPath(FolderOf(target_) / PathFromUtf8(temp_));
  const std::filesystem::path target = FullPath(target_);
  for (int attempt = 0; attempt < 5; ++attempt) {
    FileNode existing;
    int look_error = 0;
    if (LookAtNode(target_, LinkRule::kDoNotFollow, existing, look_error)) {
      if (Result<void> allowed = untouchable_.CheckNode(existing, shown_); !allowed) return allowed;
      if (HeldElsewhere(target)) return Failed("заменить", kFileInUseElsewhere);
      if (::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr)) {
        temp_.clear();
        return Ok();
      }
      const DWORD error = ::GetLastError();
      // Gone in between: put in place as a new file below.
      if (error != ERROR_FILE_NOT_FOUND) return Failed("заменить", ErrnoOfWindowsError(error));
    } else if (look_error != ENOENT) {
      return Failed("заменить", look_error);
    }
    if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
      temp_.clear();
      return Ok();
    }
    const DWORD error = ::GetLastError();
    // Something appeared under the name meanwhile: looked at as above.
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
      return Failed("заменить", ErrnoOfWindowsError(error));
    }
  }
  return Failed("заменить", EEXIST);
}

}  // namespace zorvel
