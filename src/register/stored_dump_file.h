#pragma once
// A stored dump as a file again, for whatever reads dumps from files (the
// passport, the logs, a comparison, a report): unpacked and checked against
// its digest, named as it was last seen.
#include <filesystem>
#include <string>

#include "base/result.h"
#include "register/register_entry.h"

namespace zorvel {

// The name the dump was last seen under; for a dump never seen in a file
// (added from another register) the start of its digest with its kind.
std::string StoredDumpName(const RegisterEntry& entry);

// `entry` with its bytes (DumpRegister::Find): the bytes, checked against
// the size and digest stored with them, so a damaged store is never shown as
// a dump.
Result<std::string> StoredDumpBytes(const RegisterEntry& entry);
// The same check without the copy of the bytes.
Result<void> CheckStoredDump(const RegisterEntry& entry);

// Writes the dump into `folder`/<visit>/StoredDumpName: one folder per
// reading, as two readings may have been saved under one name. The path.
Result<std::filesystem::path> WriteStoredDump(const RegisterEntry& entry, const std::filesystem::path& folder);

}  // namespace zorvel
