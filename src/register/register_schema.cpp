/*
 * Brings a database from the schema version it carries to a wanted one by running numbered SQL
 * steps, written once with placeholders and turned into the engine's dialect just before they run.
 * PrepareRegisterSchema reads the version, and only when it is behind opens a write transaction,
 * locks the schema, reads the version again and hands over to RunSteps. RunSteps places the
 * tables, runs each script with its follow-up and writes the new mark last. All of it shares one
 * transaction, so a failed step takes the earlier ones back with it.
 */
#include "register/register_schema.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "register/crane_joining.h"

namespace zorvel {
namespace {

// Each step in both dialects' common SQL; the column types that differ are
// written as {ID}, {ROW_KEY} (a key given, not made), {BLOB}, {REAL} and {KEY} (text compared byte by byte, so
// dates and digests sort the same in both engines). A line that begins with
// {POSTGRESQL} is left out of SQLite's form.
const std::vector<std::string>& Steps() {
  // The index is the version a step starts from: entry 0 makes version 1, entry 10 makes version
  // 11. The list must therefore be as long as kRegisterSchemaVersion, and an entry with no SQL
  // still has to hold its place. A register past a step does not run it again, so a change to the
  // tables belongs in a new entry at the end. Order inside a step matters too: 4 -> 5 copies the
  // contents before dropping their column, and 2 -> 3 settles equal reading dates by the higher
  // id.
  static const std::vector<std::string> kSteps = {
      // 0 -> 1
      R"(
CREATE TABLE recorders (
  id {ID},
  model {KEY} NOT NULL,
  serial {KEY} NOT NULL,
  UNIQUE (model, serial));
CREATE TABLE cranes (
  id {ID},
  model {KEY} NOT NULL,
  serial {KEY} NOT NULL,
  registration {KEY} NOT NULL,
  UNIQUE (model, serial, registration));
CREATE TABLE dumps (
  id {ID},
  sha256 {KEY} NOT NULL UNIQUE,
  size BIGINT NOT NULL,
  content {BLOB} NOT NULL,
  file_kind TEXT NOT NULL,
  recognised INTEGER NOT NULL,
  reading_date {KEY} NOT NULL,
  recorder_id BIGINT REFERENCES recorders (id),
  crane_id BIGINT REFERENCES cranes (id),
  owner TEXT NOT NULL,
  logs_error TEXT NOT NULL);
CREATE TABLE sightings (
  dump_id BIGINT NOT NULL REFERENCES dumps (id) ON DELETE CASCADE,
  path TEXT NOT NULL,
  first_seen {KEY} NOT NULL,
  last_seen {KEY} NOT NULL,
  PRIMARY KEY (dump_id, path));
CREATE TABLE passport_entries (
  dump_id BIGINT NOT NULL REFERENCES dumps (id) ON DELETE CASCADE,
  entry INTEGER NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (dump_id, entry));
CREATE TABLE counters (
  dump_id BIGINT NOT NULL REFERENCES dumps (id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  name TEXT NOT NULL,
  kind INTEGER NOT NULL,
  value {REAL} NOT NULL,
  shown TEXT NOT NULL,
  PRIMARY KEY (dump_id, seq));
CREATE TABLE logs (
  dump_id BIGINT NOT NULL REFERENCES dumps (id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  title TEXT NOT NULL,
  records BIGINT NOT NULL,
  first_date TEXT NOT NULL,
  last_date TEXT NOT NULL,
  PRIMARY KEY (dump_id, seq));
)",
      // 1 -> 2
      R"(
CREATE INDEX dumps_by_crane ON dumps (crane_id, reading_date);
CREATE INDEX dumps_by_recorder ON dumps (recorder_id, reading_date);
)",
      // 2 -> 3
      R"(
ALTER TABLE cranes ADD COLUMN readings BIGINT NOT NULL DEFAULT 0;
ALTER TABLE cranes ADD COLUMN latest_dump_id BIGINT REFERENCES dumps (id);
UPDATE cranes SET
  readings = (SELECT count(*) FROM dumps d WHERE d.crane_id = cranes.id),
  latest_dump_id = (SELECT d.id FROM dumps d WHERE d.crane_id = cranes.id
                    ORDER BY d.reading_date DESC, d.id DESC LIMIT 1);
)",
      // 3 -> 4
      R"(
ALTER TABLE cranes ADD COLUMN latest_reading_date {KEY};
ALTER TABLE cranes ADD COLUMN latest_owner TEXT;
ALTER TABLE cranes ADD COLUMN latest_recorder_id BIGINT REFERENCES recorders (id);
UPDATE cranes SET
  latest_reading_date = (SELECT d.reading_date FROM dumps d WHERE d.id = cranes.latest_dump_id),
  latest_owner = (SELECT d.owner FROM dumps d WHERE d.id = cranes.latest_dump_id),
  latest_recorder_id = (SELECT d.recorder_id FROM dumps d WHERE d.id = cranes.latest_dump_id);
)",
      // 4 -> 5
      R"(
CREATE TABLE dump_contents (
  dump_id {ROW_KEY} REFERENCES dumps (id) ON DELETE CASCADE,
  base_id BIGINT REFERENCES dumps (id),
  chain INTEGER NOT NULL,
  content {BLOB} NOT NULL);
INSERT INTO dump_contents (dump_id, base_id, chain, content) SELECT id, NULL, 0, content FROM dumps;
ALTER TABLE dumps DROP COLUMN content;
)",
      // 5 -> 6
      R"(
{POSTGRESQL} ALTER TABLE dump_contents ALTER COLUMN content SET STORAGE EXTERNAL;
)",
      // 6 -> 7: the tables themselves stay as they are; PlaceRegister has
      // moved them.
      "",
      // 7 -> 8
      R"(
ALTER TABLE dumps ADD COLUMN damage TEXT NOT NULL DEFAULT '';
)",
      // 8 -> 9; JoinCranesOfOneHistory then joins the crane rows.
      R"(
ALTER TABLE cranes ADD COLUMN joined_to BIGINT REFERENCES cranes (id);
CREATE INDEX cranes_by_serial ON cranes (serial);
CREATE INDEX cranes_by_registration ON cranes (registration);
CREATE TABLE corrections (
  id {ID},
  mark {KEY} NOT NULL UNIQUE,
  made_at {KEY} NOT NULL,
  made_by TEXT NOT NULL,
  action {KEY} NOT NULL,
  digest {KEY} NOT NULL,
  path TEXT NOT NULL,
  crane_model {KEY} NOT NULL,
  crane_serial {KEY} NOT NULL,
  crane_registration {KEY} NOT NULL,
  into_model {KEY} NOT NULL,
  into_serial {KEY} NOT NULL,
  into_registration {KEY} NOT NULL);
CREATE TABLE seen (
  dump_id BIGINT NOT NULL REFERENCES dumps (id) ON DELETE CASCADE,
  computer TEXT NOT NULL,
  path TEXT NOT NULL,
  user_name TEXT NOT NULL,
  first_seen {KEY} NOT NULL,
  last_seen {KEY} NOT NULL,
  zone TEXT NOT NULL,
  PRIMARY KEY (dump_id, computer, path));
INSERT INTO seen (dump_id, computer, path, user_name, first_seen, last_seen, zone)
  SELECT dump_id, '', path, '', first_seen, last_seen, '' FROM sightings;
DROP TABLE sightings;
ALTER TABLE seen RENAME TO sightings;
)",
      // 9 -> 10
      R"(
ALTER TABLE dumps ADD COLUMN describer INTEGER NOT NULL DEFAULT 1;
)",
      // 10 -> 11
      R"(
ALTER TABLE dumps ADD COLUMN copy_of BIGINT REFERENCES dumps (id);
)",
  };
  return kSteps;
}

// The search resumes behind the inserted text, so a replacement is not itself searched. `what`
// must not be empty, since an empty text is found at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// Lines are filtered first and placeholders filled in afterwards, on what is left.
std::string InDialect(std::string sql, SqlEngine engine) {
  const bool sqlite = engine == SqlEngine::kSqlite;
  constexpr std::string_view kPostgresOnly = "{POSTGRESQL} ";
  std::string lines;
  for (std::size_t at = 0; at < sql.size();) {
    // A last line without a newline ends at the text's size. For "a\nb" the ends are 1 and 3, `at`
    // becomes 2 and then 4, which is past the size and ends the loop.
    const std::size_t end = std::min(sql.find('\n', at), sql.size());
    std::string_view line = std::string_view(sql).substr(at, end - at);
    at = end + 1;
    // The marker counts only in the first column and covers only its own line, so a statement
    // spread over several lines needs it on each of them.
    if (line.starts_with(kPostgresOnly)) {
      if (sqlite) continue;
      line.remove_prefix(kPostgresOnly.size());
    }
    lines.append(line);
    lines += '\n';
  }
  sql = std::move(lines);
  // The braces belong to the names, so {KEY} does not match inside {ROW_KEY}, and as no
  // replacement contains a brace, the order of these calls is free.
  ReplaceAll(sql, "{ID}", sqlite ? "INTEGER PRIMARY KEY" : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  ReplaceAll(sql, "{ROW_KEY}", sqlite ? "INTEGER PRIMARY KEY" : "BIGINT PRIMARY KEY");
  ReplaceAll(sql, "{BLOB}", sqlite ? "BLOB" : "BYTEA");
  ReplaceAll(sql, "{REAL}", sqlite ? "REAL" : "DOUBLE PRECISION");
  ReplaceAll(sql, "{KEY}", sqlite ? "TEXT" : "TEXT COLLATE pg_catalog.\"C\"");
  return sql;
}

Error NotARegister(SqlConnection& connection) {
  return Error{"База данных " + connection.name() +
               " - не реестр ZORVEL: в ней уже есть другие данные, реестр в ней не создается"};
}

// Only builds the message; its promise of an unchanged register holds because callers return it
// before running a step.
Error NewerSchema(SqlConnection& connection, int version) {
  return Error{"Реестр " + connection.name() + " создан более новой версией ZORVEL (версия схемы " +
               std::to_string(version) + ", эта программа знает версии до " + std::to_string(kRegisterSchemaVersion) +
               "): обновите программу, реестр не изменен"};
}

// A register is marked only together with the version its steps reached,
// so a version below the first is damage, not a register to bring forward.
Error DamagedSchemaMark(SqlConnection& connection, int version) {
  return Error{"Реестр " + connection.name() + " поврежден: в нем записана версия схемы " + std::to_string(version) +
               ", а версии начинаются с 1; реестр не изменен"};
}

// Every table a register has had; those of an older program's register move
// with it.
constexpr std::string_view kTables[] = {"zorvel_register", "recorders", "cranes",        "dumps",
                                        "sightings",       "passport_entries", "counters", "logs",
                                        "dump_contents",   "corrections"};

// What a step needs beyond its SQL, run after it in the same transaction.
Result<void> AfterStep(SqlConnection& connection, int reached) {
  // `reached` is the version just arrived at, so this runs after entry 8 has added
  // cranes.joined_to.
  if (reached == 9) return JoinCranesOfOneHistory(connection);
  return Ok();
}

// Needs an open write transaction, which the caller commits. Runs entries `from` up to but not
// including `to`: from 8 to 11 means entries 8, 9 and 10. With both equal no step runs, and only
// the placing and the mark remain.
Result<void> RunSteps(SqlConnection& connection, int from, int to) {
  if (Result<void> placed = connection.PlaceRegister(kTables); !placed) return placed;
  for (int step = from; step < to; ++step) {
    const std::string script = InDialect(Steps()[step], connection.engine());
    // A script of nothing but blanks is not sent to the database: entry 6 is empty in both
    // dialects, and entry 5 shrinks to a single newline in SQLite. AfterStep is still called for
    // such a step.
    Result<void> done =
        script.find_first_not_of(" \n") == std::string::npos ? Ok() : connection.ExecuteScript(script);
    if (!done) {
      return Error{"Не удалось обновить реестр " + connection.name() + " до версии " + std::to_string(step + 1) + ": " +
                   done.error().message};
    }
    if (Result<void> after = AfterStep(connection, step + 1); !after) {
      return Error{"Не удалось обновить реестр " + connection.name() + " до версии " + std::to_string(step + 1) + ": " +
                   after.error().message};
    }
  }
  // Written once, after the last step, so the mark does not run ahead of the tables.
  return connection.WriteSchemaMark(to);
}

}  // namespace

Result<int> RegisterSchemaVersion(SqlConnection& connection) {
  Result<SqlConnection::SchemaMark> mark = connection.ReadSchemaMark();
  if (!mark) return mark.error();
  // Must come before the test of `ours`: an empty database has no mark and would otherwise be
  // refused as foreign. As a marked version below 1 is an error, a result of 0 means an empty
  // database and nothing else.
  if (mark->empty) return 0;
  if (!mark->ours) return NotARegister(connection);
  if (mark->version < 1) return DamagedSchemaMark(connection, mark->version);
  return mark->version;
}

Result<void> PrepareRegisterSchema(SqlConnection& connection, bool may_create) {
  // Most openings find the register up to date and write nothing.
  Result<int> seen = RegisterSchemaVersion(connection);
  if (!seen) return seen.error();
  if (*seen == kRegisterSchemaVersion) return Ok();
  if (*seen == 0 && !may_create) {
    return Error{"В " + connection.name() +
                 " еще нет реестра: его создаст первая команда, которая добавляет дампы; реестр не изменен"};
  }
  if (*seen > kRegisterSchemaVersion) return NewerSchema(connection, *seen);
  // From here on each early return rolls back through the transaction's destructor.
  WriteTransaction transaction(connection);
  if (Result<void> begun = transaction.Begin(); !begun) return begun;
  if (Result<void> locked = connection.LockSchema(); !locked) return locked;
  // Another process may have done it meanwhile; and it is read again after
  // the register has been placed.
  Result<int> version = RegisterSchemaVersion(connection);
  if (!version) return version.error();
  // A newer program may have upgraded the register between the two readings. If one like this did,
  // `version` already equals the target and RunSteps just writes the same mark again.
  if (*version > kRegisterSchemaVersion) return NewerSchema(connection, *version);
  if (Result<void> done = RunSteps(connection, *version, kRegisterSchemaVersion); !done) return done;
  return transaction.Commit();
}

// Reads no mark and takes no schema lock: the database must be empty, and `version` must lie
// between 0 and the number of steps.
Result<void> CreateSchemaAtVersion(SqlConnection& connection, int version) {
  WriteTransaction transaction(connection);
  if (Result<void> begun = transaction.Begin(); !begun) return begun;
  if (Result<void> done = RunSteps(connection, 0, version); !done) return done;
  return transaction.Commit();
}

}  // namespace zorvel
