#include "base/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_io.h"
#include "base/file_node_posix.h"
#include "base/output_target_text.h"
#include "base/system_error_text.h"

namespace zorvel {
namespace {

// As the kernel allows when it follows links itself.
constexpr int kMaxLinkHops = 40;

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// fs.protected_symlinks: in a sticky folder anyone may write to, a link is
// followed only by its owner or the folder's owner. Another user's link there
// is how a file of the follower gets replaced by someone who cannot write it.
bool KernelWouldFollow(const struct stat& link, const std::filesystem::path& link_path) {
  struct stat folder {};
  if (::stat(FolderOf(link_path).c_str(), &folder) != 0) return true;  // looked at again when written
  const bool shared_sticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  if (!shared_sticky) return true;
  const uid_t follower = ::geteuid();
  return link.st_uid == follower || link.st_uid == folder.st_uid;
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
    if (!S_ISLNK(st.st_mode)) {
      return CannotWrite(target, "это не файл (" + KindOfNonRegular(NodeOfStat(st).kind) + ")");
    }
    if (hops == kMaxLinkHops) return CannotWrite(target, SystemErrorText(ELOOP));
    if (!KernelWouldFollow(st, current)) {
      return CannotWrite(target, "ссылка " + Quoted(current) +
                                     " принадлежит другому пользователю и лежит в общей папке; система по таким "
                                     "ссылкам не переходит");
    }
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length < 0) return CannotWrite(target, SystemErrorText(errno));
    if (static_cast<std::size_t>(length) >= link.size()) return CannotWrite(target, "ссылка изменилась при чтении");
    link.resize(static_cast<std::size_t>(length));
    std::filesystem::path next(link);
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
}

}  // namespace zorvel
