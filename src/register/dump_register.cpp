/*
 * Keeps dumps in an SQL database, SQLite or PostgreSQL, with the recorders, cranes, details and
 * sightings that belong to them. Writing runs through AddAll: one transaction, in which
 * AddInTransaction looks each entry up by digest, stores a new dump with its content and details,
 * and records the sightings of new and known dumps alike. Lookups that return entries settle on a
 * condition over the dumps table and hand it to Load, which reads the matching rows first and then
 * attaches their details by id. Errors travel back as Result values and end the operation at hand.
 */
#include "register/dump_register.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>

#include "logs/dump_compare.h"
#include "register/crane_joining.h"
#include "register/dump_description.h"
#include "register/damaged_copy.h"
#include "register/dump_digest.h"
#include "register/stored_field_limits.h"

namespace zorvel {
namespace {

// Rows per INSERT: few round trips to a server, and far below both engines'
// limits on parameters per statement.
constexpr std::size_t kRowsPerInsert = 400;

// One row of parameter marks in brackets: 3 columns give "(?, ?, ?)".
std::string Placeholders(std::size_t columns) {
  std::string row = "(";
  for (std::size_t c = 0; c < columns; ++c) row += c == 0 ? "?" : ", ?";
  return row + ")";
}

// "?, ?, ?" for `values`, padded to a power of two with copies of the last
// value (a repeat changes nothing in an IN list), so that lists of any
// length share a few prepared statements.
std::string InList(std::vector<SqlValue>& values) {
  // Five values give a size of 8: three copies of the last are appended and eight marks returned.
  // The caller's own vector grows, so it must be passed as the parameters after this call, or
  // marks and values differ in number. An empty vector stays empty and gives an empty list, so
  // callers make sure there is at least one value.
  std::size_t size = 1;
  while (size < values.size()) size *= 2;
  if (!values.empty()) values.resize(size, values.back());
  std::string list;
  for (std::size_t i = 0; i < values.size(); ++i) list += i == 0 ? "?" : ", ?";
  return list;
}

// Ids per detail query: well below both engines' limits on parameters.
constexpr std::size_t kIdsPerQuery = 512;

}  // namespace

DumpRegister::DumpRegister(std::unique_ptr<SqlConnection> connection) : connection_(std::move(connection)) {}

// Compares whole digests: a shortened one finds nothing here, unlike in FindDigest.
Result<bool> DumpRegister::Knows(std::string_view digest) {
  const SqlValue key = digest;
  Result<std::vector<SqlRow>> rows = connection_->Query("SELECT id FROM dumps WHERE sha256 = ?", {&key, 1});
  if (!rows) return rows.error();
  return !rows->empty();
}

// 0 stands for two cases: no dump has this digest, or the dump is there but is not a copy of
// another.
Result<std::int64_t> DumpRegister::CopyOf(std::string_view digest) {
  const SqlValue key = digest;
  Result<std::vector<SqlRow>> rows =
      connection_->Query("SELECT COALESCE(copy_of, 0) FROM dumps WHERE sha256 = ?", {&key, 1});
  if (!rows) return rows.error();
  return rows->empty() ? std::int64_t{0} : CellInteger(rows->front()[0]);
}

// The subset of `digests` the register holds. A digest given twice, or repeated by the padding of
// InList, appears once in the set.
Result<std::set<std::string>> DumpRegister::KnownAmong(std::span<const std::string> digests) {
  std::set<std::string> known;
  // With 1000 digests the first query takes 512 and the second the other 488, which InList pads to
  // 512, so both run the same statement text.
  for (std::size_t first = 0; first < digests.size(); first += kIdsPerQuery) {
    std::vector<SqlValue> chunk;
    for (std::size_t i = first; i < std::min(digests.size(), first + kIdsPerQuery); ++i) {
      chunk.emplace_back(std::string_view(digests[i]));
    }
    // The text is built before the query runs because InList also pads `chunk`, which is then
    // passed as the parameters.
    const std::string sql = "SELECT sha256 FROM dumps WHERE sha256 IN (" + InList(chunk) + ")";
    Result<std::vector<SqlRow>> rows = connection_->Query(sql, chunk);
    if (!rows) return rows.error();
    for (const SqlRow& row : *rows) known.insert(CellText(row[0]));
  }
  return known;
}

// One entry gives one outcome, so front() exists whenever AddAll succeeds.
Result<AddOutcome> DumpRegister::Add(const RegisterEntry& entry) {
  Result<std::vector<AddOutcome>> added = AddAll({&entry, 1});
  if (!added) return added.error();
  return added->front();
}

// All entries or none: an error returns before Commit, and the outcomes gathered so far are
// dropped. On success outcomes[i] belongs to entries[i], and the import's tally counts on that
// order. When a digest comes twice in `entries`, the second finds the row the first has just
// inserted and is reported as known.
Result<std::vector<AddOutcome>> DumpRegister::AddAll(std::span<const RegisterEntry> entries) {
  WriteTransaction transaction(*connection_);
  if (Result<void> begun = transaction.Begin(); !begun) return begun.error();
  std::vector<AddOutcome> outcomes;
  for (const RegisterEntry& entry : entries) {
    Result<AddOutcome> added = AddInTransaction(entry);
    if (!added) return added.error();
    outcomes.push_back(*added);
  }
  if (Result<void> committed = transaction.Commit(); !committed) return committed.error();
  return outcomes;
}

// Finds the id of the row with this key, or makes the row. The values in `key` must stand in the
// order of the columns named. `table_columns` becomes part of the SQL text, so it has to be a
// literal of the program, never text from a dump or a user.
Result<std::int64_t> DumpRegister::IdentityId(std::string_view table_columns, std::span<const SqlValue> key) {
  // table_columns: "recorders (model, serial)"; the select is built from it.
  const std::size_t open = table_columns.find(" (");
  const std::string table(table_columns.substr(0, open));
  // For "recorders (model, serial)" `open` is 9, the table is the 9 characters before it, and 13
  // characters from position 11 give "model, serial". The loop then makes "model = ? AND serial =
  // ?" of them. The split relies on exactly one space before the bracket and ", " between columns.
  std::string columns(table_columns.substr(open + 2, table_columns.size() - open - 3));
  std::string where;
  for (std::size_t begin = 0; begin < columns.size();) {
    std::size_t end = columns.find(", ", begin);
    if (end == std::string::npos) end = columns.size();
    where += (where.empty() ? "" : " AND ") + columns.substr(begin, end - begin) + " = ?";
    begin = end + 2;
  }
  const std::string select = "SELECT id FROM " + table + " WHERE " + where;
  Result<std::vector<SqlRow>> found = connection_->Query(select, key);
  if (!found) return found.error();
  if (!found->empty()) return CellInteger(found->front()[0]);
  // When a row with this key exists by now, DO NOTHING returns no id instead of an error, which
  // would spoil the transaction on PostgreSQL. An empty result therefore leads to the second
  // select.
  Result<std::vector<SqlRow>> made =
      connection_->Query("INSERT INTO " + std::string(table_columns) + " VALUES " + Placeholders(key.size()) +
                             " ON CONFLICT DO NOTHING RETURNING id",
                         key);
  if (!made) return made.error();
  if (!made->empty()) return CellInteger(made->front()[0]);
  // Made by another process since the select.
  found = connection_->Query(select, key);
  if (!found) return found.error();
  if (found->empty()) return Error{"Ошибка реестра " + name() + ": запись " + table + " исчезла"};
  return CellInteger(found->front()[0]);
}

// Must run inside the transaction AddAll has begun. For a known digest only the sightings are
// written and the entry's other fields are ignored, which is why the import may pass entries
// holding just a digest and sightings.
Result<AddOutcome> DumpRegister::AddInTransaction(const RegisterEntry& entry) {
  // Checked before the first statement for this entry, so a refused one has written nothing of its
  // own.
  if (Result<void> bounded = CheckStoredLengths(entry); !bounded) return bounded.error();
  const SqlValue digest = std::string_view(entry.digest);
  Result<std::vector<SqlRow>> known = connection_->Query("SELECT id FROM dumps WHERE sha256 = ?", {&digest, 1});
  if (!known) return known.error();
  std::int64_t id = 0;
  AddOutcome outcome = AddOutcome::kKnown;
  if (!known->empty()) {
    id = CellInteger(known->front()[0]);
  } else {
    SqlValue recorder = nullptr;
    const std::string recorder_model = IdentityText(entry.model());
    const std::string recorder_serial = IdentityText(entry.recorder_serial());
    // Only an undamaged dump may make a recorder or be joined to a crane. A damaged one keeps NULL
    // in both columns and so does not count among any crane's readings.
    const bool whole = entry.damage.empty();
    if (whole && !RecorderKeyOf(entry).empty()) {
      const SqlValue key[] = {std::string_view(recorder_model), std::string_view(recorder_serial)};
      Result<std::int64_t> made = IdentityId("recorders (model, serial)", key);
      if (!made) return made.error();
      recorder = *made;
    }
    SqlValue crane = nullptr;
    if (whole) {
      const std::optional<std::int64_t> recorder_id =
          std::holds_alternative<std::int64_t>(recorder) ? std::optional(std::get<std::int64_t>(recorder)) : std::nullopt;
      // Comes after the recorder is settled, since the recorder's id is one of the things the
      // crane is chosen by. No crane is a normal result too, and leaves crane_id NULL.
      Result<std::optional<std::int64_t>> joined = CraneOfNewReading(*connection_, entry, recorder_id);
      if (!joined) return joined.error();
      if (*joined) crane = **joined;
    }
    SqlValue copy_of = nullptr;
    if (!whole) {
      // Only damaged dumps are compared with stored readings. Finding none is no error: copy_of
      // stays NULL, which CopyOf and Load report as 0.
      Result<std::optional<std::int64_t>> reading = ReadingOfSameImage(*connection_, contents_, entry);
      if (!reading) return reading.error();
      if (*reading) copy_of = **reading;
    }
    // The values stand in the order of the column list in the INSERT below. A new column needs its
    // place in both; the number of marks follows from the size of this array.
    const SqlValue row[] = {digest,
                            static_cast<std::int64_t>(entry.size),
                            std::string_view(entry.file_kind),
                            std::int64_t{entry.recognised ? 1 : 0},
                            std::string_view(entry.reading_date),
                            recorder,
                            crane,
                            std::string_view(entry.owner()),
                            std::string_view(entry.logs_error),
                            std::string_view(entry.damage),
                            std::int64_t{entry.describer},
                            copy_of};
    Result<std::vector<SqlRow>> inserted = connection_->Query(
        "INSERT INTO dumps (sha256, size, file_kind, recognised, reading_date, recorder_id, crane_id, owner, "
        "logs_error, damage, describer, copy_of) VALUES " +
            Placeholders(std::size(row)) + " ON CONFLICT (sha256) DO NOTHING RETURNING id",
        row);
    if (!inserted) return inserted.error();
    // The outcome stays kKnown on this path: content, details and crane counts are left to whoever
    // inserted the row, and only the sightings are added.
    if (inserted->empty()) {
      // Another process added the same bytes since the select.
      known = connection_->Query("SELECT id FROM dumps WHERE sha256 = ?", {&digest, 1});
      if (!known) return known.error();
      if (known->empty()) return Error{"Ошибка реестра " + name() + ": дамп " + entry.digest + " исчез"};
      id = CellInteger(known->front()[0]);
    } else {
      id = CellInteger(inserted->front()[0]);
      outcome = AddOutcome::kNew;
      const std::optional<std::int64_t> recorder_id = std::holds_alternative<std::int64_t>(recorder)
                                                          ? std::optional(std::get<std::int64_t>(recorder))
                                                          : std::nullopt;
      // Needs the id the INSERT has just returned. If the content or the details fail, the error
      // reaches AddAll before Commit, so the row is not committed without them.
      Result<void> stored = contents_.Store(id, recorder_id, entry.reading_date, entry.digest, entry.bytes);
      if (!stored) return stored.error();
      if (Result<void> details = InsertDetails(id, entry); !details) return details.error();
      if (std::holds_alternative<std::int64_t>(crane)) {
        // The crane list reads each crane's count and latest reading from
        // its own row. Writers take turns (BeginWrite), so the row holds the
        // latest of every reading committed before; SET sees the old values.
        const SqlValue date = std::string_view(entry.reading_date);
        const SqlValue newer = std::int64_t{id};
        // The three values for the three comparing marks of `is_later`, in their order: date,
        // date, id.
        const SqlValue later[] = {date, date, newer};
        std::vector<SqlValue> values;
        // Each of the three columns takes four values, the comparison and then the new value: 12
        // in all. The owner adds five and the crane's id one, which makes the 18 marks of the
        // UPDATE. A change to either side must keep the order and the number in step.
        for (const SqlValue& value : {newer, date, recorder}) {
          values.insert(values.end(), std::begin(later), std::end(later));
          values.push_back(value);
        }
        // The owner is the latest a reading gives: a reading of the
        // recorder image seldom has one, and the crane keeps its owner.
        const SqlValue owner = std::string_view(entry.owner());
        // An empty owner never replaces a stored one. A given owner fills a missing one even when
        // this reading is not the latest; a stored owner gives way only to a later reading.
        values.insert(values.end(), {owner, date, date, newer, owner});
        values.push_back(crane);
        // Of two readings with the same date the one with the greater id is the later: dump 57
        // takes over from dump 40. An older reading added afterwards raises the count and leaves
        // the latest fields as they were. The text ends in an open ELSE, which each use completes
        // with the column's old value.
        const std::string is_later =
            "CASE WHEN latest_dump_id IS NULL OR ? > latest_reading_date OR (? = latest_reading_date AND ? > "
            "latest_dump_id) THEN ? ELSE ";
        Result<void> counted = connection_->Execute(
            "UPDATE cranes SET readings = readings + 1, latest_dump_id = " + is_later +
                "latest_dump_id END, latest_reading_date = " + is_later +
                "latest_reading_date END, latest_recorder_id = " + is_later +
                "latest_recorder_id END, latest_owner = CASE WHEN ? <> '' AND (latest_owner IS NULL OR "
                "latest_owner = '' OR latest_dump_id IS NULL OR ? > latest_reading_date OR (? = latest_reading_date "
                "AND ? > latest_dump_id)) THEN ? ELSE latest_owner END WHERE id = ?",
            values);
        if (!counted) return counted.error();
      }
    }
  }
  // Reached by new and known dumps alike; for a known one this is the only write.
  if (Result<void> seen = AddSightings(id, entry.sightings); !seen) return seen.error();
  return outcome;
}

// Called once per dump, right after its row is inserted, so these are plain INSERTs with no
// handling of rows already there.
Result<void> DumpRegister::InsertDetails(std::int64_t id, const RegisterEntry& entry) {
  // Rows of `columns` values each, kRowsPerInsert to a statement.
  auto insert = [this](std::string_view head, std::size_t columns,
                       const std::vector<SqlValue>& values) -> Result<void> {
    // `values` must hold whole rows, one after another. An empty list gives 0 rows and runs no
    // statement.
    const std::size_t rows = values.size() / columns;
    for (std::size_t first = 0; first < rows; first += kRowsPerInsert) {
      // 1000 counters go in statements of 400, 400 and 200 rows. With six columns the second
      // statement starts at value 2400.
      const std::size_t count = std::min(kRowsPerInsert, rows - first);
      std::string sql(head);
      sql += " VALUES ";
      const std::string row = Placeholders(columns);
      for (std::size_t r = 0; r < count; ++r) sql += (r == 0 ? "" : ", ") + row;
      const auto span = std::span<const SqlValue>(values).subspan(first * columns, count * columns);
      if (Result<void> done = connection_->Execute(sql, span); !done) return done;
    }
    return Ok();
  };
  std::vector<SqlValue> values;
  for (std::size_t e = 0; e < entry.passport.size(); ++e) {
    // Empty entries take no row. The position `e` is stored with each value, so Load can put the
    // others back in their places despite the gaps.
    if (entry.passport[e].empty()) continue;
    values.insert(values.end(), {id, static_cast<std::int64_t>(e), std::string_view(entry.passport[e])});
  }
  if (Result<void> done = insert("INSERT INTO passport_entries (dump_id, entry, value)", 3, values); !done) return done;
  // The vector is used again for rows of another width; values left over from the passport would
  // be taken for counters.
  values.clear();
  for (std::size_t c = 0; c < entry.counters.size(); ++c) {
    const StoredCounter& counter = entry.counters[c];
    // The position is stored as `seq` because a table keeps no order of its own; Load sorts by it.
    // The kind is stored as the number of its LogValueKind and cast back on reading, so
    // renumbering that enum would change the meaning of counters already stored.
    values.insert(values.end(), {id, static_cast<std::int64_t>(c), std::string_view(counter.name),
                                 static_cast<std::int64_t>(counter.value.kind), counter.value.number,
                                 std::string_view(counter.value.text)});
  }
  if (Result<void> done = insert("INSERT INTO counters (dump_id, seq, name, kind, value, shown)", 6, values); !done) {
    return done;
  }
  values.clear();
  for (std::size_t l = 0; l < entry.logs.size(); ++l) {
    const LogSummary& log = entry.logs[l];
    values.insert(values.end(), {id, static_cast<std::int64_t>(l), std::string_view(log.title), log.records,
                                 std::string_view(log.first_date), std::string_view(log.last_date)});
  }
  return insert("INSERT INTO logs (dump_id, seq, title, records, first_date, last_date)", 6, values);
}

// Keeps one row per dump, computer and path, however often the file is seen. A repeat widens the
// span of time and never narrows it, so sightings may arrive in any order.
Result<void> DumpRegister::AddSightings(std::int64_t id, const std::vector<Sighting>& sightings) {
  for (const Sighting& seen : sightings) {
    const SqlValue row[] = {id,
                            std::string_view(seen.computer),
                            std::string_view(seen.path),
                            std::string_view(seen.user),
                            std::string_view(seen.first_seen),
                            std::string_view(seen.last_seen),
                            std::string_view(seen.zone)};
    // Times are compared as texts, which works because "yyyy-mm-dd hh:mm:ss" sorts as time does. A
    // row seen at 09:00 by one user and again at 10:00 by another keeps 09:00 as first_seen and
    // takes 10:00, the second user and that zone. At equal times the stored user and zone stay.
    // Each CASE sees the row as it was before the update, so the order of the assignments does not
    // matter.
    Result<void> done = connection_->Execute(
        "INSERT INTO sightings (dump_id, computer, path, user_name, first_seen, last_seen, zone) "
        "VALUES (?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (dump_id, computer, path) DO UPDATE SET "
        "first_seen = CASE WHEN excluded.first_seen < sightings.first_seen THEN excluded.first_seen "
        "ELSE sightings.first_seen END, "
        "last_seen = CASE WHEN excluded.last_seen > sightings.last_seen THEN excluded.last_seen "
        "ELSE sightings.last_seen END, "
        "user_name = CASE WHEN excluded.last_seen > sightings.last_seen THEN excluded.user_name "
        "ELSE sightings.user_name END, "
        "zone = CASE WHEN excluded.last_seen > sightings.last_seen THEN excluded.zone ELSE sightings.zone END",
        row);
    if (!done) return done;
  }
  return Ok();
}

Result<std::vector<CraneSummary>> DumpRegister::Cranes() {
  // SQLite gives them in the order of the cranes' unique key, walking that
  // index instead of sorting; PostgreSQL sorts its collated texts slower than
  // this side sorts the same bytes.
  const bool sqlite = engine() == SqlEngine::kSqlite;
  // Everything comes from the crane's own row, as AddInTransaction keeps it, without counting
  // dumps. Cranes without readings and those joined to another are left out. The LEFT JOIN keeps a
  // crane whose latest reading has no recorder.
  Result<std::vector<SqlRow>> rows = connection_->Query(
      std::string("SELECT c.model, c.serial, c.registration, c.readings, c.latest_owner, r.model, r.serial, "
                  "c.latest_reading_date FROM cranes c LEFT JOIN recorders r ON r.id = c.latest_recorder_id "
                  "WHERE c.readings > 0 AND c.joined_to IS NULL") +
      (sqlite ? " ORDER BY c.model, c.serial, c.registration" : ""));
  if (!rows) return rows.error();
  // Moves the text out of the cell, so a cell can be taken once only; NULL becomes an empty text.
  auto take = [](SqlCell& cell) { return cell ? std::move(*cell) : std::string(); };
  std::vector<CraneSummary> cranes;
  cranes.reserve(rows->size());
  for (SqlRow& row : *rows) {
    CraneSummary& crane = cranes.emplace_back();
    crane.crane_model = take(row[0]);
    crane.serial = take(row[1]);
    crane.registration = take(row[2]);
    crane.readings = CellInteger(row[3]);
    crane.owner = take(row[4]);
    // NULL here means the join found no recorder; the field then stays empty instead of showing a
    // bare number sign.
    if (row[5]) crane.recorder = take(row[5]) + " №" + CellText(row[6]);
    crane.last_reading = take(row[7]);
  }
  // Compares the same three fields, in the same order, as the ORDER BY above; a change to one
  // needs the other.
  auto by_key = [](const CraneSummary& a, const CraneSummary& b) {
    return std::tie(a.crane_model, a.serial, a.registration) < std::tie(b.crane_model, b.serial, b.registration);
  };
  if (!sqlite) std::sort(cranes.begin(), cranes.end(), by_key);
  return cranes;
}

namespace {

// "ВИТ-5С № 00449597", as the readings are printed, and "ВИТ-5С№00449597"
// are the "model №serial" the register compares.
std::string NumberSignJoined(std::string text) {
  // The sign is several bytes long in UTF-8, so the serial is reached by its size and not by
  // adding 1. "ВИТ-5С № 00449597" loses the space after the sign and comes out as "ВИТ-5С
  // №00449597", with one space before it.
  constexpr std::string_view kSign = "№";
  const std::size_t at = text.find(kSign);
  if (at == std::string::npos) return text;
  std::size_t serial = at + kSign.size();
  while (serial < text.size() && text[serial] == ' ') ++serial;
  std::size_t model_end = at;
  while (model_end > 0 && text[model_end - 1] == ' ') --model_end;
  // Nothing but spaces before the sign means there is no model to join, so the text is returned
  // untouched.
  if (model_end == 0) return text;
  return text.substr(0, model_end) + " " + std::string(kSign) + text.substr(serial);
}

}  // namespace

// Accepts a crane's serial or registration, a recorder's serial, or "model №serial" of either. The
// entries come without their bytes; a key that matches nothing gives an empty list, not an error.
Result<std::vector<RegisterEntry>> DumpRegister::Visits(std::string_view crane_or_recorder) {
  // The few cranes and recorders first, then their readings along the
  // indexes by crane and by recorder: one query with both lookups inside
  // made PostgreSQL read every dump.
  const std::string key = NumberSignJoined(IdentityText(crane_or_recorder));
  const SqlValue k = std::string_view(key);
  const SqlValue three[] = {k, k, k};
  // A crane joined to another is replaced by the one it was joined to, and DISTINCT merges the two
  // when both match.
  Result<std::vector<SqlRow>> cranes = connection_->Query(
      "SELECT DISTINCT COALESCE(joined_to, id) FROM cranes WHERE serial = ? OR registration = ? OR "
      "model || ' №' || serial = ?",
      three);
  if (!cranes) return cranes.error();
  // This query has two marks, so it takes the first two of the three equal values.
  Result<std::vector<SqlRow>> recorders =
      connection_->Query("SELECT id FROM recorders WHERE serial = ? OR model || ' №' || serial = ?", {three, 2});
  if (!recorders) return recorders.error();
  std::string condition;
  std::vector<SqlValue> parameters;
  for (const auto& [rows, column] : {std::pair{&*cranes, "d.crane_id"}, std::pair{&*recorders, "d.recorder_id"}}) {
    if (rows->empty()) continue;
    std::vector<SqlValue> ids;
    for (const SqlRow& row : *rows) ids.emplace_back(CellInteger(row[0]));
    // Cranes {7} and recorders {3, 4, 9} give "d.crane_id IN (?) OR d.recorder_id IN (?, ?, ?, ?)"
    // with the parameters 7, 3, 4, 9, 9. InList pads `ids` here, so they are copied to the
    // parameters only afterwards. A dump that matches both parts is still one row.
    condition += (condition.empty() ? "" : " OR ") + std::string(column) + " IN (" + InList(ids) + ")";
    parameters.insert(parameters.end(), ids.begin(), ids.end());
  }
  // Without this, Load would be given a WHERE with nothing after it.
  if (condition.empty()) return std::vector<RegisterEntry>{};
  return Load(condition, parameters, false);
}

Result<std::vector<RegisterEntry>> DumpRegister::CraneReadings(const CraneSummary& crane) {
  // The crane first, then its readings along the index by crane, as Visits does.
  Result<std::optional<std::int64_t>> found =
      CraneNamed(*connection_, {crane.crane_model, crane.serial, crane.registration});
  if (!found) return found.error();
  if (!*found) return std::vector<RegisterEntry>{};
  const SqlValue id = **found;
  return Load("d.crane_id = ?", {&id, 1}, false);
}

// The three conditions are independent, so one dump can be in more than one of these lists. Empty
// text in `damage` or `logs_error` means no such trouble.
Result<std::vector<RegisterEntry>> DumpRegister::DumpsWith(DumpTrouble trouble) {
  switch (trouble) {
    case DumpTrouble::kUnrecognised:
      return Load("d.recognised = 0", {}, false);
    case DumpTrouble::kDamaged:
      return Load("d.damage <> ''", {}, false);
    case DumpTrouble::kLogErrors:
      return Load("d.logs_error <> ''", {}, false);
  }
  return std::vector<RegisterEntry>{};
}

// A visit number is the id of the dump's row. The entry comes with its bytes, unlike those of
// Visits.
Result<std::optional<RegisterEntry>> DumpRegister::FindVisit(std::int64_t visit) {
  const SqlValue id = visit;
  Result<std::vector<RegisterEntry>> found = Load("d.id = ?", {&id, 1}, true);
  if (!found) return found.error();
  if (found->empty()) return std::optional<RegisterEntry>();
  return std::optional<RegisterEntry>(std::move(found->front()));
}

Result<std::optional<RegisterEntry>> DumpRegister::FindDigest(std::string_view digest) {
  if (!LooksLikeDigest(digest)) {
    return Error{"\"" + std::string(digest) + "\" - не хеш дампа: нужно от " + std::to_string(kMinDigestPrefix) +
                 " до " + std::to_string(kDigestHexLength) + " шестнадцатеричных цифр"};
  }
  std::string prefix(digest);
  // Digests are stored in lower case, so "ABCD1234" is looked up as "abcd1234". The check above
  // has let through hexadecimal digits only, so tolower gets plain ASCII.
  std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                 [](char c) { return static_cast<char>(std::tolower(c)); });
  // The prefix's length is the first parameter: 8 digits are compared with the first 8 of each
  // digest, and 64 with the whole of it.
  const SqlValue parameters[] = {static_cast<std::int64_t>(prefix.size()), std::string_view(prefix)};
  Result<std::vector<RegisterEntry>> found = Load("substr(d.sha256, 1, ?) = ?", parameters, true);
  if (!found) return found.error();
  if (found->empty()) return std::optional<RegisterEntry>();
  if (found->size() > 1) {
    return Error{"Начало хеша " + prefix + " подходит к " + std::to_string(found->size()) +
                 " дампам реестра: укажите хеш длиннее"};
  }
  return std::optional<RegisterEntry>(std::move(found->front()));
}

Result<std::optional<RegisterEntry>> DumpRegister::Find(std::string_view visit_or_digest) {
  // 18 digits always fit std::int64_t, whose greatest value has 19, so from_chars cannot overflow.
  // A longer row of digits can only be a digest.
  const bool number =
      !visit_or_digest.empty() && visit_or_digest.size() <= 18 &&
      std::all_of(visit_or_digest.begin(), visit_or_digest.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!number) return FindDigest(visit_or_digest);
  std::int64_t visit = 0;
  std::from_chars(visit_or_digest.data(), visit_or_digest.data() + visit_or_digest.size(), visit);
  Result<std::optional<RegisterEntry>> by_visit = FindVisit(visit);
  // Fewer than 8 digits can only be a visit. From 8 to 18 digits may be either, so both are looked
  // up.
  if (!by_visit || !LooksLikeDigest(visit_or_digest)) return by_visit;
  Result<std::optional<RegisterEntry>> by_digest = FindDigest(visit_or_digest);
  if (!by_digest) return by_digest;
  if (!by_visit->has_value()) return by_digest;
  // Both readings of the text may lead to the same dump, which is no conflict. When they lead to
  // different ones the caller must choose.
  if (by_digest->has_value() && (*by_digest)->visit != (*by_visit)->visit) {
    return Error{"\"" + std::string(visit_or_digest) + "\" - и номер посещения, и начало хеша дампа посещения " +
                 std::to_string((*by_digest)->visit) + ": укажите --visit " + std::string(visit_or_digest) +
                 " или хеш длиннее"};
  }
  return by_visit;
}

Result<std::vector<std::string>> DumpRegister::Digests() {
  Result<std::vector<SqlRow>> rows = connection_->Query("SELECT sha256 FROM dumps ORDER BY id");
  if (!rows) return rows.error();
  std::vector<std::string> digests;
  digests.reserve(rows->size());
  for (const SqlRow& row : *rows) digests.push_back(CellText(row[0]));
  return digests;
}

// The entries come in Load's order, by reading date, not in the order of `digests`, and a digest
// the register lacks is simply absent. Callers have to match them by digest, not by position.
Result<std::vector<RegisterEntry>> DumpRegister::Entries(std::span<const std::string> digests) {
  if (digests.empty()) return std::vector<RegisterEntry>{};
  std::string condition = "d.sha256 IN (";
  std::vector<SqlValue> parameters;
  for (const std::string& digest : digests) {
    condition += parameters.empty() ? "?" : ", ?";
    parameters.emplace_back(std::string_view(digest));
  }
  condition += ")";
  return Load(condition, parameters, true);
}

// `condition` is SQL text over the alias `d`, with one mark for each of `parameters`; it must come
// from the program's own code. `with_content` also unpacks every matching dump, so the lists leave
// it off.
Result<std::vector<RegisterEntry>> DumpRegister::Load(std::string_view condition, std::span<const SqlValue> parameters,
                                                      bool with_content) {
  const std::string where(condition);
  Result<std::vector<SqlRow>> rows = connection_->Query(
      "SELECT d.id, d.sha256, d.size, d.file_kind, d.recognised, d.reading_date, d.logs_error, d.damage, "
      "COALESCE(d.crane_id, 0), d.describer, COALESCE(d.copy_of, 0) "
      "FROM dumps d WHERE " +
          where + " ORDER BY d.reading_date, d.id",
      parameters);
  if (!rows) return rows.error();
  std::vector<RegisterEntry> entries;
  std::map<std::int64_t, std::size_t> index;
  for (SqlRow& row : *rows) {
    RegisterEntry& entry = entries.emplace_back();
    entry.visit = CellInteger(row[0]);
    entry.digest = CellText(row[1]);
    entry.size = static_cast<std::uint64_t>(CellInteger(row[2]));
    entry.file_kind = CellText(row[3]);
    entry.recognised = CellInteger(row[4]) != 0;
    entry.reading_date = CellText(row[5]);
    entry.logs_error = CellText(row[6]);
    entry.damage = CellText(row[7]);
    entry.crane = CellInteger(row[8]);
    entry.describer = static_cast<int>(CellInteger(row[9]));
    entry.copy_of = CellInteger(row[10]);
    // A position and not a pointer: `entries` may move its elements as it grows.
    index[entry.visit] = entries.size() - 1;
    if (with_content) {
      Result<std::string> bytes = contents_.Bytes(entry.visit);
      if (!bytes) {
        // A lost connection says nothing about this dump, so its error is passed on as it is;
        // otherwise the message names the visit that could not be unpacked. Either way the whole
        // Load ends.
        if (!connection_->Alive()) return bytes.error();
        return Error{"Дамп посещения " + std::to_string(entry.visit) + " реестра " + name() +
                     " не распакован: " + bytes.error().message};
      }
      entry.bytes = std::move(*bytes);
    }
  }
  if (entries.empty()) return entries;
  // The details by the ids found, not by the condition again: each query
  // reads only the rows of these dumps, along the details' keys.
  std::vector<std::int64_t> ids;
  ids.reserve(entries.size());
  for (const RegisterEntry& entry : entries) ids.push_back(entry.visit);
  // `head` must select dump_id first, since row[0] finds the entry. Each id falls in one chunk, so
  // all details of a dump come from one query, and the order given by `tail` is the order they are
  // appended in.
  auto each = [&](const std::string& head, const std::string& tail, auto&& take) -> Result<void> {
    for (std::size_t first = 0; first < ids.size(); first += kIdsPerQuery) {
      std::vector<SqlValue> chunk;
      for (std::size_t i = first; i < std::min(ids.size(), first + kIdsPerQuery); ++i) chunk.emplace_back(ids[i]);
      const std::string sql = head + " WHERE dump_id IN (" + InList(chunk) + ")" + tail;
      Result<std::vector<SqlRow>> details = connection_->Query(sql, chunk);
      if (!details) return details.error();
      for (const SqlRow& row : *details) {
        auto found = index.find(CellInteger(row[0]));
        if (found != index.end()) take(entries[found->second], row);
      }
    }
    return Ok();
  };
  Result<void> done =
      each("SELECT dump_id, entry, value FROM passport_entries", "", [](RegisterEntry& entry, const SqlRow& row) {
        const auto e = static_cast<std::size_t>(CellInteger(row[1]));
        // A position beyond the passport's size is passed over instead of being written outside
        // it.
        if (e < entry.passport.size()) entry.passport[e] = CellText(row[2]);
      });
  if (!done) return done.error();
  done = each("SELECT dump_id, name, kind, value, shown FROM counters", " ORDER BY dump_id, seq",
              [](RegisterEntry& entry, const SqlRow& row) {
                LogValue value;
                value.kind = static_cast<LogValueKind>(CellInteger(row[2]));
                value.number = CellReal(row[3]);
                value.text = CellText(row[4]);
                // Registers filled before counters were kept in their
                // shortest form hold the report's widened digits.
                entry.counters.push_back({CellText(row[1]), AsSinglePrecisionValue(value, kStoredDecimalSeparator)});
              });
  if (!done) return done.error();
  done = each("SELECT dump_id, title, records, first_date, last_date FROM logs", " ORDER BY dump_id, seq",
              [](RegisterEntry& entry, const SqlRow& row) {
                entry.logs.push_back({CellText(row[1]), CellInteger(row[2]), CellText(row[3]), CellText(row[4])});
              });
  if (!done) return done.error();
  done = each("SELECT dump_id, path, first_seen, last_seen, computer, user_name, zone FROM sightings",
              " ORDER BY dump_id, path, computer", [](RegisterEntry& entry, const SqlRow& row) {
                entry.sightings.push_back({CellText(row[1]), CellText(row[2]), CellText(row[3]), CellText(row[4]),
                                           CellText(row[5]), CellText(row[6])});
              });
  if (!done) return done.error();
  return entries;
}

// Walks every stored dump, then asks the connection about its storage and lists descriptions of
// older versions. Damage found goes into the summary; an error is returned only when the check
// itself could not be finished.
Result<CheckSummary> DumpRegister::Check(const CheckProgress& progress, const StopToken& stop) {
  CheckSummary summary;
  Result<std::vector<SqlRow>> total = connection_->Query("SELECT count(*) FROM dumps");
  if (!total) return total.error();
  // Serves the progress reports only; what was in fact walked is counted in summary.dumps.
  const std::int64_t count = CellInteger(total->front()[0]);
  Result<void> walked = contents_.ForEach(
      [&](std::int64_t visit, const std::string& digest, std::uint64_t size, const Result<std::string>& bytes) {
        ++summary.dumps;
        // Each dump gets one finding at most, the first that applies: unreadable, wrong size,
        // wrong digest. The digest is computed only when the size is right.
        if (!bytes) {
          summary.damaged.push_back({visit, digest, bytes.error().message});
        } else if (bytes->size() != size) {
          summary.damaged.push_back({visit, digest, "размер сохраненного дампа не совпадает с записанным"});
        } else if (DumpDigest(*bytes) != digest) {
          summary.damaged.push_back({visit, digest, "содержимое не совпадает с хешем SHA-256"});
        }
        // With 120 dumps, progress is called at 50, 100 and 120.
        if (progress && (summary.dumps % 50 == 0 || summary.dumps == count)) progress(summary.dumps, count);
      },
      stop);
  if (!walked) {
    if (stop.requested()) return Error{"Проверка реестра " + name() + " прервана"};
    return walked.error();
  }
  // What failed once the connection was lost was never looked at.
  if (!connection_->Alive()) return Error{"Соединение с сервером реестра " + name() + " потеряно во время проверки"};
  // The findings are put in the order of visits here, so the summary does not depend on the order
  // of the walk.
  std::sort(summary.damaged.begin(), summary.damaged.end(),
            [](const CheckFinding& a, const CheckFinding& b) { return a.visit < b.visit; });
  Result<std::vector<std::string>> problems = connection_->StorageProblems();
  if (!problems) return problems.error();
  summary.storage_problems = std::move(*problems);
  const SqlValue current = std::int64_t{kDescriberVersion};
  // Strictly older: with the version at 2, descriptions of version 1 are listed, while those of 2
  // or a newer program are not.
  Result<std::vector<SqlRow>> older = connection_->Query(
      "SELECT id, sha256, describer FROM dumps WHERE describer < ? ORDER BY id", {&current, 1});
  if (!older) return older.error();
  for (const SqlRow& row : *older) {
    summary.older_descriptions.push_back(
        {CellInteger(row[0]), CellText(row[1]), static_cast<int>(CellInteger(row[2]))});
  }
  return summary;
}

}  // namespace zorvel
