#pragma once
// What a dump file proves of itself before the register takes it for a
// reading: an image whose transfer checksum fails, or a container of other
// than its kind's length, was damaged on its way (a torn copy, a file
// rewritten while read) and never made by a recorder.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zorvel {

// Why `bytes`, seen as `file_kind` (".rpk", ".sai", ...), are not a whole
// container; empty when they are.
std::string DumpDamage(std::string_view file_kind, std::string_view bytes);

// The file's bytes (ReadDumpBytes), refused as well when the file changed
// while it was read: its size or time of change differ after the read, or a
// second read gives other bytes. What is returned is what is digested and
// stored.
Result<std::string> ReadSettledDumpBytes(const std::filesystem::path& path);

}  // namespace zorvel
