#pragma once
// The register's tables, one version number for them, and the steps from
// each version to the next. A register is opened by bringing it to
// kRegisterSchemaVersion; one made by a newer program is refused, never
// changed.
//
// Version 1: recorders (model, serial), cranes (model, serial, registration),
//   dumps (sha256 key, zstd content, reading date, owner, recorder, crane),
//   sightings (dump, path, first and last seen), passport_entries, counters,
//   logs (records, first and last date per table).
// Version 2: indexes of the dumps by crane and by recorder in reading-date
//   order, which the crane list and the visits of one crane read.
// Version 3: each crane's number of readings and its latest reading
//   (cranes.readings, cranes.latest_dump_id), kept up to date in the
//   transaction that adds a reading, so that the crane list reads one row per
//   crane instead of every reading.
// Version 4: the latest reading's date, owner and recorder in the crane's
//   row too: SQLite keeps a dump's columns after its bytes, so reading them
//   from the dumps table walks the whole stored dump.
// Version 5: the stored bytes in a table of their own (dump_contents), so
//   that no listing walks them, each either whole or compressed against the
//   bytes of another reading of the same recorder (base_id), at most
//   kMaxStoredChain steps from a whole one (chain). Dumps stored before stay
//   whole.
// Version 6: PostgreSQL stores those bytes as they come (STORAGE EXTERNAL):
//   they are compressed already, and its own compression only spent time
//   finding that out. Nothing changes in SQLite.
// Version 7: PostgreSQL keeps the register in a schema of its own (zorvel
//   unless the settings name another), never in public, where other roles may
//   create objects. An older register found in public moves in whole in the
//   transaction of this step; public keeps a mark of version 7 naming the
//   schema, which older programs refuse as newer. Nothing changes in SQLite.
// Version 8: why a dump is no whole container (dumps.damage, empty when it
//   is): a file whose transfer checksum fails or whose length is not its
//   kind's is kept, but as no reading of any crane.
// Version 9: one crane, one history. A crane row may be another name of a
//   crane (cranes.joined_to): an earlier registration number, a corrected
//   typo, a crane merged into another; readings always point at the crane
//   itself. The rows of cranes that the joining rule makes one (a reading
//   without registration number, a crane re-registered, both read by the
//   same recorder) are joined by the step. The register's corrections
//   (remove, merge, rename: who, when) are rows of their own. A sighting
//   names the computer and user that saw the dump, and the zone of its times.
// Version 10: the version of the describer that derived each dump's
//   passport, counters and logs from its bytes (dumps.describer; every dump
//   stored before was described by version 1), which check reports when it
//   is older than this program's.
// Version 11: a damaged dump whose image is a stored reading's points at it
//   (dumps.copy_of): a torn or padded copy of that reading.
#include "base/result.h"
#include "register/sql_connection.h"

namespace zorvel {

inline constexpr int kRegisterSchemaVersion = 11;

// The version an existing register has; 0 for an empty database.
Result<int> RegisterSchemaVersion(SqlConnection& connection);

// Creates the tables in an empty database or runs the missing steps, in one
// transaction that other processes opening the register wait for. Refuses a
// database that holds something else, and a newer version.
// `may_create` false (a command that only reads): an empty database is
// refused instead of being made a register.
Result<void> PrepareRegisterSchema(SqlConnection& connection, bool may_create = true);

// Brings an empty database to `version` exactly (the tests of the steps
// begin from an older version).
Result<void> CreateSchemaAtVersion(SqlConnection& connection, int version);

}  // namespace zorvel
