/*
 * Fills a FileNode from stat data and finds the running executable through /proc. LookAtNode makes
 * the system call and hands what it gets to NodeOfStat, which code already holding a stat can call
 * directly.
 */
#include "base/file_node.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/file_node_posix.h"

namespace zorvel {

FileNode NodeOfStat(const struct stat& st) {
  FileNode node;
  if (S_ISREG(st.st_mode)) node.kind = NodeKind::kRegular;
  else if (S_ISDIR(st.st_mode)) node.kind = NodeKind::kFolder;
  else if (S_ISLNK(st.st_mode)) node.kind = NodeKind::kLink;
  else if (S_ISFIFO(st.st_mode)) node.kind = NodeKind::kFifo;
  else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) node.kind = NodeKind::kDevice;
  else if (S_ISSOCK(st.st_mode)) node.kind = NodeKind::kSocket;
  node.volume = static_cast<std::uint64_t>(st.st_dev);
  node.file = static_cast<std::uint64_t>(st.st_ino);
  node.names = static_cast<std::uint64_t>(st.st_nlink);
  node.size = static_cast<std::uint64_t>(st.st_size);
  // One execute bit of the three is enough; a folder's search bits do not count, since the node
  // must be regular.
  node.executable = S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
  return node;
}

bool LookAtNode(const std::filesystem::path& path, LinkRule links, FileNode& node, int& error_number) {
  struct stat st {};
  const int result = links == LinkRule::kFollow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  // On failure `node` keeps whatever it held before; only error_number is set.
  if (result != 0) {
    error_number = errno;
    return false;
  }
  node = NodeOfStat(st);
  return true;
}

std::filesystem::path RunningProgram() { return "/proc/self/exe"; }

std::filesystem::path RunningProgramFolder() {
  std::error_code ec;
  // The link has to be read first: the parent of its own name would be /proc/self.
  const std::filesystem::path executable = std::filesystem::read_symlink(RunningProgram(), ec);
  return ec ? std::filesystem::path() : executable.parent_path();
}

}  // namespace zorvel
