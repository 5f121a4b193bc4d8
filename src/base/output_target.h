#pragma once
// Where a command may write a file. A target that exists must be a regular
// file: renaming a new file over a device, a FIFO, a socket or a folder would
// replace the node itself. A symbolic link is written through to the file it
// names, as editors do, so the link stays a link. And a command never writes
// over the files it works from: its source dump and the program folder's own
// files.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"

namespace zorvel {

// The file a write to `target` must replace: `target` itself, or the end of
// the chain of symbolic links it starts (which need not exist yet). An error
// names `target` and why it cannot be written: not a regular file, a link
// loop, a path that cannot be looked at.
Result<std::filesystem::path> ResolveOutputTarget(const std::filesystem::path& target);

// Files a command must not write over, each with the role the message names.
// A file is known by its identity on disk, so another name of it (a hard
// link, a link, "./x") is refused too.
class ProtectedFiles {
 public:
  // A file that does not exist protects nothing.
  void Add(const std::filesystem::path& file, std::string role);

  // Ok when `target` may be written: it resolves (ResolveOutputTarget) and is
  // none of the protected files. The error names `target` and the reason.
  Result<void> Check(const std::filesystem::path& target) const;

 private:
  struct Entry {
    dev_t device;
    ino_t inode;
    std::string role;
  };
  std::vector<Entry> entries_;
};

}  // namespace zorvel
