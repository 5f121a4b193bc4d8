#pragma once
// POSIX only: a FileNode from what stat(2) says, for the POSIX halves of
// the platform pairs that already hold a stat.
#include <sys/stat.h>

#include "base/file_node.h"

namespace zorvel {

FileNode NodeOfStat(const struct stat& st);

}  // namespace zorvel
