#include "base/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_io.h"
#include "base/regular_file.h"
#include "base/system_error_text.h"

namespace zorvel {
namespace {

// As the kernel allows when it follows links itself.
constexpr int kMaxLinkHops = 40;

Error CannotWrite(const std::filesystem::path& target, const std::string& why) {
  return Error{"Нельзя записать файл " + Quoted(target) + ": " + why};
}

}  // namespace

Result<std::filesystem::path> ResolveOutputTarget(const std::filesystem::path& target) {
  std::filesystem::path current = target;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      // Nothing there yet: the new file is made under this name.
      if (errno == ENOENT) return current;
      return CannotWrite(target, SystemErrorText(errno));
    }
    if (S_ISREG(st.st_mode)) return current;
    if (!S_ISLNK(st.st_mode)) return CannotWrite(target, "это не файл (" + KindOfNonRegular(st.st_mode) + ")");
    if (hops == kMaxLinkHops) return CannotWrite(target, SystemErrorText(ELOOP));
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length < 0) return CannotWrite(target, SystemErrorText(errno));
    if (static_cast<std::size_t>(length) >= link.size()) return CannotWrite(target, "ссылка изменилась при чтении");
    link.resize(static_cast<std::size_t>(length));
    std::filesystem::path next(link);
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
}

void ProtectedFiles::Add(const std::filesystem::path& file, std::string role) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return;
  entries_.push_back({st.st_dev, st.st_ino, std::move(role)});
}

Result<void> ProtectedFiles::Check(const std::filesystem::path& target) const {
  Result<std::filesystem::path> resolved = ResolveOutputTarget(target);
  if (!resolved.ok()) return resolved.error();
  struct stat st {};
  if (::stat(resolved->c_str(), &st) != 0) return Ok();  // a new file
  for (const Entry& entry : entries_) {
    if (entry.device == st.st_dev && entry.inode == st.st_ino) return CannotWrite(target, "это " + entry.role);
  }
  return Ok();
}

}  // namespace zorvel
