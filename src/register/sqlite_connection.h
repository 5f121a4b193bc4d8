#pragma once
// The register in an SQLite file: one laptop's register, the default. WAL, so
// that readers never wait for a writer; foreign keys on; writers queue on the
// file's lock for up to a minute instead of failing.
#include <chrono>
#include <filesystem>
#include <memory>

#include "register/register_waits.h"
#include "register/register_waits.h"
#include "register/sql_connection.h"

struct sqlite3;

namespace zorvel {

// "ZREG" in the file's header (application_id): an SQLite file of some other
// program is never taken for a register.
inline constexpr int kRegisterApplicationId = 0x5a524547;

// `create`: a missing file is made (its folder must exist); else a missing
// file is an error. A file that is no SQLite database is refused; an SQLite
// database of another program is opened untouched (PrepareRegisterSchema
// refuses it). A writer waits up to `lock_wait` for another's lock.
// `read_only`: nothing is written, not even the journal's mode, and a file
// on read-only media (where the files beside it cannot be made) is read as
// it stands. `waits` hears of each long wait for another writer and ends
// any wait and long statement.
Result<std::unique_ptr<SqlConnection>> OpenSqliteConnection(
    const std::filesystem::path& file, bool create, std::chrono::milliseconds lock_wait = std::chrono::minutes(1),
    bool read_only = false, const RegisterWaits& waits = {});

}  // namespace zorvel
