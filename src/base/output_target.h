#pragma once
// Where a command may write a file. A target that exists must be a regular
// file: renaming a new file over a device, a FIFO, a socket or a folder would
// replace the node itself. A symbolic link is written through to the file it
// names, as editors do, so the link stays a link, but only where the kernel
// itself would follow it (fs.protected_symlinks): not a link in a shared
// sticky folder such as /tmp owned by someone else. A file with other hard
// links is refused: a new file under one name would leave the others with the
// old content. And a command never writes over the files it works from: its
// source dumps, the program folder's own files and the running program.
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_node.h"
#include "base/result.h"

namespace zorvel {

// The file a write to `target` must replace: `target` itself, or the end of
// the chain of symbolic links it starts (which need not exist yet). An error
// names `target` and why it cannot be written: not a regular file, a link
// loop, a link the kernel would not follow, a path that cannot be looked at.
Result<std::filesystem::path> ResolveOutputTarget(const std::filesystem::path& target);

// Files a command must not write over, each with the role the message names.
// A file is known by its identity on disk, so another name of it (a hard
// link, a link, "./x") is refused too. The running executable is always one
// of them, whether added or not.
class ProtectedFiles {
 public:
  // A file that does not exist protects nothing.
  void Add(const std::filesystem::path& file, std::string role);
  // The running executable and the programs beside it (its folder's
  // executable files).
  void AddRunningProgram();

  // Ok when `target` may be written: it resolves (ResolveOutputTarget), is
  // none of the protected files and has no other hard links. The error names
  // `target` and the reason.
  Result<void> Check(const std::filesystem::path& target) const;

  // The same for the node `existing` (the name about to be replaced looked
  // at without following links, at the moment of replacing), named `shown`
  // in the error.
  Result<void> CheckNode(const FileNode& existing, const std::filesystem::path& shown) const;

 private:
  struct Entry {
    FileNode node;
    std::string role;
  };
  std::vector<Entry> entries_;
};

}  // namespace zorvel
