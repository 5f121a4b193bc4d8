#pragma once
// The register in a PostgreSQL database: a service team's register, shared by
// its laptops. The connection string is libpq's (a postgresql:// URI or
// key=value pairs); the password comes from libpq's own password file,
// service file or environment, never from ZORVEL, and TLS is what the
// string's sslmode asks for.
#include <memory>
#include <string>
#include <string_view>

#include "register/register_deadlines.h"
#include "register/register_waits.h"
#include "register/sql_connection.h"

namespace zorvel {

// Whether libpq takes `text` for a connection string: it parses it, or its
// first word is one of libpq's keywords followed by "=" (a connection string
// written wrong, which must not be taken for a file's path). Decided by
// libpq's own parser, so every keyword it knows counts.
bool ParsesAsConnectionString(std::string_view text);

// The string as every message, log line and JSON shows it: libpq's reading
// of its fields, without those libpq marks as secret (passwords). A string
// libpq does not parse is shown by no part of it.
std::string ShownConnectionString(std::string_view conninfo);

// A connection string libpq accepts and that names no password. A password
// written into the string would end up in the settings file, the shell's
// history and the process list, so it is refused with a note of where libpq
// takes it from instead.
Result<void> CheckConnectionString(std::string_view conninfo);

// Where in the database the register lives, and who may own it. The register
// keeps a schema of its own, so that no object another role may create (in
// public, say) is ever on its search path; the session looks up names only in
// that schema and pg_catalog. Without a group, the schema and everything in
// it belong to the role that made it; with one, to members of that group role,
// so that each engineer may log in as a role of their own. Anything in the
// schema owned by another role, any role outside them allowed to create in
// it, and any trigger or rule on its tables is refused by name.
struct PostgresRegisterPlace {
  std::string schema = "zorvel";
  std::string group;  // empty: the connecting role alone
};

// Every exchange with the server, the connection itself included, waits at
// most what `deadlines` allow; a call past them drops the connection, and
// every later call on it fails at once; so does a wait `waits` stops.
Result<std::unique_ptr<SqlConnection>> OpenPostgresConnection(std::string_view conninfo,
                                                              const RegisterDeadlines& deadlines = {},
                                                              const PostgresRegisterPlace& place = {},
                                                              const RegisterWaits& waits = {});

}  // namespace zorvel
