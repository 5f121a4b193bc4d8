#pragma once
// The register in a PostgreSQL database: a service team's register, shared by
// its laptops. The connection string is libpq's (a postgresql:// URI or
// key=value pairs); the password comes from libpq's own password file,
// service file or environment, never from ZORVEL, and TLS is what the
// string's sslmode asks for.
#include <memory>
#include <string>
#include <string_view>

#include "register/sql_connection.h"

namespace zorvel {

// A connection string libpq accepts and that names no password. A password
// written into the string would end up in the settings file, the shell's
// history and the process list, so it is refused with a note of where libpq
// takes it from instead.
Result<void> CheckConnectionString(std::string_view conninfo);

Result<std::unique_ptr<SqlConnection>> OpenPostgresConnection(std::string_view conninfo);

}  // namespace zorvel
