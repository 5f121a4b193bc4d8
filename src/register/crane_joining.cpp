/*
 * Decides which crane row a reading belongs to and edits the `cranes` and `dumps` tables when
 * cranes are renamed or merged. A row with joined_to NULL is a crane; a row with joined_to set is
 * a further name of the crane it points to. COALESCE(joined_to, id) resolves a name in a single
 * step, so joined_to must point straight at a crane, never at another name. Merging goes through
 * MoveCraneInto, which keeps that rule and ends by recounting the receiving crane. Errors are
 * returned at once, leaving earlier statements to the caller's transaction.
 */
#include "register/crane_joining.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace zorvel {
namespace {

struct CraneOfRecorder {
  std::int64_t id = 0;
  CraneName name;
  std::string latest_reading;  // "" when none is dated
};

// The crane going by `name`'s serial (and model, unless the reading gives
// none) that the recorder was last read on.
Result<std::optional<CraneOfRecorder>> LastCraneOfRecorder(SqlConnection& connection, std::int64_t recorder,
                                                           const CraneName& name) {
  // The model is bound twice: once to compare, once to test for emptiness, which lets a reading
  // without a model match the serial under any model.
  const SqlValue by_serial[] = {std::string_view(name.serial), std::string_view(name.model),
                                std::string_view(name.model)};
  // Further names are searched too and resolved to their crane, so a serial known only from a
  // former name still leads to it.
  Result<std::vector<SqlRow>> candidates = connection.Query(
      "SELECT DISTINCT COALESCE(joined_to, id) FROM cranes WHERE serial = ? AND (model = ? OR ? = '')", by_serial);
  if (!candidates) return candidates.error();
  if (candidates->empty()) return std::optional<CraneOfRecorder>();
  // The recorder comes first because its placeholder precedes the IN list. Three candidates give
  // "?, ?, ?" and four bound values.
  std::vector<SqlValue> values{recorder};
  std::string list;
  for (const SqlRow& row : *candidates) {
    values.emplace_back(CellInteger(row[0]));
    list += list.empty() ? "?" : ", ?";
  }
  // The newest reading decides when the recorder was read on several candidates, and on equal
  // dates the higher dump id wins.
  Result<std::vector<SqlRow>> last = connection.Query(
      "SELECT c.id, c.model, c.serial, c.registration, c.latest_reading_date FROM dumps d "
      "JOIN cranes c ON c.id = d.crane_id WHERE d.recorder_id = ? AND d.crane_id IN (" +
          list + ") ORDER BY d.reading_date DESC, d.id DESC LIMIT 1",
      values);
  if (!last) return last.error();
  if (last->empty()) return std::optional<CraneOfRecorder>();
  const SqlRow& row = last->front();
  return std::optional<CraneOfRecorder>(
      CraneOfRecorder{CellInteger(row[0]), {CellText(row[1]), CellText(row[2]), CellText(row[3])}, CellText(row[4])});
}

// Unlike AddName, this insert has no conflict clause, so the name must have been looked up first.
// CraneOfNewReading has done so on either path that leads here.
Result<std::int64_t> NewCrane(SqlConnection& connection, const CraneName& name) {
  const SqlValue key[] = {std::string_view(name.model), std::string_view(name.serial),
                          std::string_view(name.registration)};
  Result<std::vector<SqlRow>> made = connection.Query(
      "INSERT INTO cranes (model, serial, registration) VALUES (?, ?, ?) RETURNING id", key);
  if (!made) return made.error();
  return CellInteger(made->front()[0]);
}

// A name already in the table stays with whichever crane holds it, and the call still succeeds.
Result<void> AddName(SqlConnection& connection, std::int64_t crane, const CraneName& name) {
  const SqlValue row[] = {std::string_view(name.model), std::string_view(name.serial),
                          std::string_view(name.registration), crane};
  return connection.Execute(
      "INSERT INTO cranes (model, serial, registration, joined_to) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING", row);
}

}  // namespace

Result<std::optional<std::int64_t>> CraneNamed(SqlConnection& connection, const CraneName& name) {
  const SqlValue key[] = {std::string_view(name.model), std::string_view(name.serial),
                          std::string_view(name.registration)};
  Result<std::vector<SqlRow>> found = connection.Query(
      "SELECT COALESCE(joined_to, id) FROM cranes WHERE model = ? AND serial = ? AND registration = ?", key);
  if (!found) return found.error();
  if (found->empty()) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(CellInteger(found->front()[0]));
}

// Reads the row itself without following joined_to, so the id of a further name yields that name,
// not its crane's.
Result<CraneName> NameOfCrane(SqlConnection& connection, std::int64_t crane) {
  const SqlValue id = crane;
  Result<std::vector<SqlRow>> found =
      connection.Query("SELECT model, serial, registration FROM cranes WHERE id = ?", {&id, 1});
  if (!found) return found.error();
  if (found->empty()) return Error{"Ошибка реестра " + connection.name() + ": крана " + std::to_string(crane) + " нет"};
  const SqlRow& row = found->front();
  return CraneName{CellText(row[0]), CellText(row[1]), CellText(row[2])};
}

// Tries the full name, then the recorder's last crane of that serial, and makes a new crane last.
// It returns an id without recounting the crane.
Result<std::optional<std::int64_t>> CraneOfNewReading(SqlConnection& connection, const RegisterEntry& entry,
                                                      std::optional<std::int64_t> recorder_id) {
  if (!HasCraneIdentity(entry)) return std::optional<std::int64_t>();
  const CraneName name = CraneNameOf(entry);
  // A registration number makes the exact name decisive, so it is tried before the recorder. This
  // return passes on either the error or the crane found.
  if (!name.registration.empty()) {
    Result<std::optional<std::int64_t>> named = CraneNamed(connection, name);
    if (!named || *named) return named;
  }
  // Without a recorder or a serial there is nothing to tie the reading to an earlier crane, and
  // this step is skipped.
  if (recorder_id && !name.serial.empty()) {
    Result<std::optional<CraneOfRecorder>> same = LastCraneOfRecorder(connection, *recorder_id, name);
    if (!same) return same.error();
    if (*same) {
      const CraneOfRecorder& crane = **same;
      if (!name.registration.empty()) {
        // Re-registered, or its number given for the first time. An older
        // reading under another number only adds that number as a name, as
        // does a number that another crane goes by under this model.
        const CraneName renamed{crane.name.model, crane.name.serial, name.registration};
        // Uses the crane's own model, so a reading that gives none does not blank it. The name can
        // then differ from the one looked up above and needs its own check for a holder.
        Result<std::optional<std::int64_t>> holder = CraneNamed(connection, renamed);
        if (!holder) return holder.error();
        // Dates are compared as text, and an equal date counts as latest.
        const bool latest = crane.latest_reading.empty() || entry.reading_date >= crane.latest_reading;
        // If the crane is "A1", last read 2024-05-10, a reading of 2024-03-01 under "B2" only adds
        // "B2" as a name, while one of 2024-06-01 renames the crane and keeps "A1". A crane with
        // no number takes the new one whatever the date, and its numberless name is not kept.
        const bool rename = !*holder && (crane.name.registration.empty() || latest);
        Result<void> named = rename ? GiveCraneName(connection, crane.id, renamed, !crane.name.registration.empty())
                                    : AddName(connection, crane.id, name);
        if (!named) return named.error();
      }
      return std::optional<std::int64_t>(crane.id);
    }
  }
  // Checked only after the recorder: a reading without a number joins the numbered crane its
  // recorder was last read on, even if a numberless row of the same model and serial exists.
  if (name.registration.empty()) {
    Result<std::optional<std::int64_t>> named = CraneNamed(connection, name);
    if (!named || *named) return named;
  }
  Result<std::int64_t> made = NewCrane(connection, name);
  if (!made) return made.error();
  return std::optional<std::int64_t>(*made);
}

// Expects the id of a crane, not of one of its further names, since the UPDATE writes to that row.
Result<void> GiveCraneName(SqlConnection& connection, std::int64_t crane, const CraneName& name, bool keep_former) {
  const SqlValue key[] = {std::string_view(name.model), std::string_view(name.serial),
                          std::string_view(name.registration)};
  Result<std::vector<SqlRow>> holder = connection.Query(
      "SELECT id, COALESCE(joined_to, id) FROM cranes WHERE model = ? AND serial = ? AND registration = ?", key);
  if (!holder) return holder.error();
  if (!holder->empty()) {
    const std::int64_t row = CellInteger(holder->front()[0]);
    // The crane is already listed under this name, so nothing is written.
    if (row == crane) return Ok();
    if (CellInteger(holder->front()[1]) != crane) {
      return Error{"В реестре " + connection.name() + " уже есть кран " + ShownCraneName(name) +
                   ": чтобы соединить их истории, объедините краны (register crane merge)"};
    }
    // One of its own former names: it becomes the name again.
    const SqlValue id = row;
    // Removed before the UPDATE below, which would otherwise leave two rows with one name.
    if (Result<void> dropped = connection.Execute("DELETE FROM cranes WHERE id = ?", {&id, 1}); !dropped) {
      return dropped;
    }
  }
  // Read before the UPDATE overwrites it. It can be added as a further name only afterwards, once
  // the crane's own row no longer carries it.
  Result<CraneName> former = NameOfCrane(connection, crane);
  if (!former) return former.error();
  const SqlValue renamed[] = {key[0], key[1], key[2], crane};
  if (Result<void> done =
          connection.Execute("UPDATE cranes SET model = ?, serial = ?, registration = ? WHERE id = ?", renamed);
      !done) {
    return done;
  }
  if (!keep_former) return Ok();
  return AddName(connection, crane, *former);
}

// Readings and further names move first, then `from`'s own row is turned into a name or deleted.
// If name 7 points to crane 3, moving 3 into 5 leaves both 7 and 3 pointing to 5.
Result<void> MoveCraneInto(SqlConnection& connection, std::int64_t from, std::int64_t into, bool keep_name) {
  // Going on with equal ids would make the crane a name of itself or delete it.
  if (from == into) return Ok();
  const SqlValue ids[] = {into, from};
  for (const char* sql : {"UPDATE dumps SET crane_id = ? WHERE crane_id = ?",
                          "UPDATE cranes SET joined_to = ? WHERE joined_to = ?"}) {
    if (Result<void> done = connection.Execute(sql, ids); !done) return done;
  }
  // A row that has become a name holds no readings, so its count and latest columns are cleared
  // along with the change.
  Result<void> done =
      keep_name ? connection.Execute("UPDATE cranes SET joined_to = ?, readings = 0, latest_dump_id = NULL, "
                                     "latest_reading_date = NULL, latest_owner = NULL, latest_recorder_id = NULL "
                                     "WHERE id = ?",
                                     ids)
                : connection.Execute("DELETE FROM cranes WHERE id = ?", {&ids[1], 1});
  if (!done) return done;
  // Only now do all the moved readings belong to `into`, so its totals come out complete.
  return RecountCrane(connection, into);
}

// Recomputes everything from `dumps`, so it can be repeated without harm to the figures. A crane
// with no readings gets a count of 0 and NULL in the latest columns.
Result<void> RecountCrane(SqlConnection& connection, std::int64_t crane) {
  const SqlValue id = crane;
  // The trailing parenthesis closes the subquery that each use opens, and the shared ordering
  // makes id, date and recorder come from the same dump. The owner has its own subquery, because
  // the latest reading that gives one may be older.
  const std::string latest =
      " FROM dumps d WHERE d.crane_id = cranes.id ORDER BY d.reading_date DESC, d.id DESC LIMIT 1)";
  return connection.Execute(
      "UPDATE cranes SET readings = (SELECT count(*) FROM dumps d WHERE d.crane_id = cranes.id), "
      "latest_dump_id = (SELECT d.id" +
          latest + ", latest_reading_date = (SELECT d.reading_date" + latest +
          ", latest_recorder_id = (SELECT d.recorder_id" + latest +
          ", latest_owner = (SELECT d.owner FROM dumps d WHERE d.crane_id = cranes.id AND d.owner <> '' "
          "ORDER BY d.reading_date DESC, d.id DESC LIMIT 1) WHERE id = ?",
      {&id, 1});
}

// Groups cranes in memory with a union-find over positions in `cranes`, and writes to the tables
// only once all groups are known.
Result<void> JoinCranesOfOneHistory(SqlConnection& connection) {
  Result<std::vector<SqlRow>> rows = connection.Query(
      "SELECT id, model, serial, registration, COALESCE(latest_reading_date, '') FROM cranes "
      "WHERE joined_to IS NULL AND serial <> '' ORDER BY id");
  if (!rows) return rows.error();
  struct Crane {
    std::int64_t id;
    CraneName name;
    std::string latest;
  };
  std::vector<Crane> cranes;
  // Maps a crane id to its position in `cranes`. Ids absent from it, such as cranes without a
  // serial, are passed over when the pairs are read.
  std::map<std::int64_t, std::size_t> index;
  for (const SqlRow& row : *rows) {
    index[CellInteger(row[0])] = cranes.size();
    cranes.push_back({CellInteger(row[0]), {CellText(row[1]), CellText(row[2]), CellText(row[3])}, CellText(row[4])});
  }
  Result<std::vector<SqlRow>> pairs = connection.Query(
      "SELECT DISTINCT recorder_id, crane_id FROM dumps WHERE recorder_id IS NOT NULL AND crane_id IS NOT NULL "
      "ORDER BY recorder_id, crane_id");
  if (!pairs) return pairs.error();
  std::vector<std::size_t> parent(cranes.size());
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  // Finds a group's representative and shortens the path on the way, so later lookups take fewer
  // steps.
  auto root = [&parent](std::size_t at) {
    while (parent[at] != at) at = parent[at] = parent[parent[at]];
    return at;
  };
  // Cranes of one recorder, joined when their serials agree and their models
  // do or one has none.
  std::map<std::int64_t, std::vector<std::size_t>> of_recorder;
  for (const SqlRow& row : *pairs) {
    const auto found = index.find(CellInteger(row[1]));
    if (found != index.end()) of_recorder[CellInteger(row[0])].push_back(found->second);
  }
  for (const auto& [recorder, members] : of_recorder) {
    for (std::size_t a = 0; a < members.size(); ++a) {
      for (std::size_t b = a + 1; b < members.size(); ++b) {
        const CraneName& x = cranes[members[a]].name;
        const CraneName& y = cranes[members[b]].name;
        // With equal serials, models "X" and "" join, while "X" and "Y" do not join directly.
        if (x.serial != y.serial || (x.model != y.model && !x.model.empty() && !y.model.empty())) continue;
        // Links whole groups, not just two cranes: if 1 joins 2 through one recorder and 2 joins 3
        // through another, all three end in one group.
        parent[root(members[a])] = root(members[b]);
      }
    }
  }
  std::map<std::size_t, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < cranes.size(); ++i) groups[root(i)].push_back(i);
  for (const auto& [group_root, members] : groups) {
    if (members.size() < 2) continue;
    // The tuple compares having a number first, then the latest date, then the id. A numbered
    // crane last read in 2023 therefore beats a numberless one read in 2024, and distinct ids rule
    // out a tie.
    const std::size_t kept = *std::max_element(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
      return std::tuple(!cranes[a].name.registration.empty(), cranes[a].latest, cranes[a].id) <
             std::tuple(!cranes[b].name.registration.empty(), cranes[b].latest, cranes[b].id);
    });
    for (std::size_t member : members) {
      if (member == kept) continue;
      // A member with a number lives on as a name of the kept crane, so later readings under that
      // number still find it; a numberless row is deleted.
      const bool named = !cranes[member].name.registration.empty();
      if (Result<void> moved = MoveCraneInto(connection, cranes[member].id, cranes[kept].id, named); !moved) {
        return moved;
      }
    }
  }
  return Ok();
}

}  // namespace zorvel
