#pragma once
// Which register a command works on and opening it. A register is named by
// one text: a PostgreSQL connection string (a postgresql:// or postgres://
// URI, or libpq's key=value pairs) or the path of an SQLite file. Without
// one, the setting "Реестр" names it; without that, the file
// "register.sqlite" in the user's data folder ($XDG_DATA_HOME/zorvel), or
// beside the program for a portable copy.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "register/dump_register.h"
#include "register/postgres_connection.h"
#include "register/register_deadlines.h"
#include "register/register_waits.h"
#include "workspace/data_locations.h"
#include "workspace/settings.h"

namespace zorvel {

inline constexpr std::string_view kRegisterFileName = "register.sqlite";

bool IsConnectionString(std::string_view target);

// How a message names the register: the file's path, or the connection
// string without its secrets.
std::string ShownRegisterTarget(std::string_view target);

std::filesystem::path DefaultRegisterFile(const DataLocations& locations);

// Why `target` cannot name a register: a text written as a connection string
// ("postgresql:/host", "mysql://…", "Host=db", "hots=db dbname=zorvel") that
// libpq does not take. Taken for a file's path, it would quietly make a new
// register beside the one meant. Empty when it names one.
std::string WhyNoRegister(std::string_view target);

// The setting's register (a relative path taken from the settings folder),
// else the default file. A text that names no register is given as it
// stands, for OpenRegister to refuse.
std::string RegisterTargetOf(const Settings& settings, const DataLocations& locations);

// The same, or why the setting "Реестр" of the settings file cannot be used:
// never another register in its place.
Result<std::string> UsableRegisterTargetOf(const Settings& settings, const DataLocations& locations);

// The settings' schema and group of a PostgreSQL register.
PostgresRegisterPlace RegisterPlaceOf(const Settings& settings);

enum class RegisterAccess {
  kExisting,         // an SQLite file must exist: listing, export, check
  kCreateIfMissing,  // adding: a missing file is made, and its folder
  kWriteExisting,    // correcting: written, but only a register that exists
};

// Opened and brought to the current schema. A text that is not a register
// (another program's database, any other file, a failing server) is refused
// and left as it was. No wait on the register's database outlasts
// `deadlines`: a server that does not answer fails the call. `waits` hears
// of long waits for another writer and ends any wait, for as long as the
// register is open.
Result<std::unique_ptr<DumpRegister>> OpenRegister(std::string_view target, RegisterAccess access,
                                                   const RegisterDeadlines& deadlines = {},
                                                   const PostgresRegisterPlace& place = {},
                                                   const RegisterWaits& waits = {});

}  // namespace zorvel
