/*
 * Sorts file names into dump kinds by the ending of the last path component alone, so a dot in a
 * directory name has no effect.
 */
#include "dump/dump_format.h"

namespace zorvel {

std::string_view FileExtension(std::string_view file_name) {
  size_t slash = file_name.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
  size_t dot = base.rfind('.');
  // "a.b/x.sai" gives ".sai", "a.b/x" gives empty.
  return dot == std::string_view::npos ? std::string_view{} : base.substr(dot);
}

DumpKind KindOfFile(std::string_view file_name) {
  std::string_view ext = FileExtension(file_name);
  if (ext == ".rpk") return DumpKind::kRpk;
  if (ext == ".sai") return DumpKind::kSai;
  if (ext == ".pkd") return DumpKind::kPkd;
  return DumpKind::kOther;
}

}  // namespace zorvel
