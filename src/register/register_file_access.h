#pragma once
// Who may touch an SQLite register: it holds every customer's dumps, so it
// is the user's alone, as are the files SQLite keeps beside it (-wal, -shm,
// -journal), through which its content can be read or changed as well. The
// rules are the system's own (register_file_access_posix.cpp,
// register_file_access_windows.cpp).
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace zorvel {

// The files SQLite keeps beside a database, by the suffix of their names.
inline constexpr std::string_view kRegisterCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

enum class RegisterFileUse { kReading, kWriting };

// The register file that `file` names, after the links it starts; refused
// with the reason when a link is one the system would not follow (another
// user's link in a shared folder), when the file or a companion is not a
// regular file, a companion is a link, or (for writing) the file or a
// companion belongs to another user or others may write to it. A missing
// file is no error.
Result<std::filesystem::path> CheckRegisterFile(const std::filesystem::path& file, RegisterFileUse use);

// The missing folders of `folder` made, each for its owner alone. Returns
// the outermost one made (empty when none was), so that a refused register
// can take it away again.
Result<std::filesystem::path> CreatePrivateFolders(const std::filesystem::path& folder);

// Whether this process may write `file` and make files beside it.
bool MayWriteInPlace(const std::filesystem::path& file);

// A new empty file only its owner may read and write, never through a link;
// false when one is there already.
Result<bool> CreatePrivateFile(const std::filesystem::path& file);

}  // namespace zorvel
