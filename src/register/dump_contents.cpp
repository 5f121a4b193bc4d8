/*
 * Packs each dump into a row of dump_contents, whole or against another reading of the same
 * recorder, and unpacks it again. Store picks the base and writes the row; Bytes climbs from a
 * dump to one that is at hand or whole and unpacks back down; Detach uses Bytes to rewrite
 * dependents as whole dumps before their base goes. These three share recent_, a short list of
 * unpacked bytes by digest. ForEach does not use that list: it unpacks the stored content itself,
 * so what it hands over shows the state of the rows.
 */
#include "register/dump_contents.h"

#include <algorithm>
#include <map>
#include <vector>

#include "register/dump_compression.h"

namespace zorvel {
namespace {

// Bytes of this many dumps kept at hand: a few recorders' latest readings.
constexpr std::size_t kRecentDumps = 16;

std::string VisitName(std::int64_t id) { return "посещения " + std::to_string(id); }

}  // namespace

// A hit is spliced to the front, so the list stays in order of last use and its tail is what
// Remember drops. The pointer leads into the list and dies with its entry: copy the bytes before
// anything more is remembered.
const std::string* DumpContents::Recent(std::string_view digest) {
  const auto found =
      std::find_if(recent_.begin(), recent_.end(), [&](const auto& kept) { return kept.first == digest; });
  if (found == recent_.end()) return nullptr;
  recent_.splice(recent_.begin(), recent_, found);
  return &recent_.front().second;
}

// For a digest already held, Recent moves the entry to the front and the new bytes are dropped.
// Otherwise a seventeenth entry pushes out the one unused longest.
void DumpContents::Remember(std::string_view digest, std::string bytes) {
  if (Recent(digest) != nullptr) return;
  recent_.emplace_front(std::string(digest), std::move(bytes));
  if (recent_.size() > kRecentDumps) recent_.pop_back();
}

Result<void> DumpContents::Store(std::int64_t id, std::optional<std::int64_t> recorder_id,
                                 std::string_view reading_date, std::string_view digest, std::string_view bytes) {
  SqlValue base_id = nullptr;
  std::int64_t chain = 0;
  std::string packed;
  if (recorder_id) {
    const SqlValue date = reading_date;
    // Dump `id` has no content row yet, so the join never offers it as its own base.
    const SqlValue key[] = {*recorder_id, date, date};
    // Readings not later than the new one sort first, the latest of them leading; the rest follow
    // by ascending date, and the higher id wins a tie. With readings of 2023-01-10 and 2023-05-02
    // stored, a dump of 2023-06-01 gets the May one. A dump of 2022-12-01 gets the January one:
    // the second CASE is NULL for both, so the plain date decides.
    Result<std::vector<SqlRow>> base = connection_.Query(
        "SELECT c.dump_id, c.chain FROM dumps d JOIN dump_contents c ON c.dump_id = d.id "
        "WHERE d.recorder_id = ? "
        "ORDER BY CASE WHEN d.reading_date <= ? THEN 0 ELSE 1 END, "
        "CASE WHEN d.reading_date <= ? THEN d.reading_date END DESC, d.reading_date, d.id DESC LIMIT 1",
        key);
    if (!base) return base.error();
    // A neighbour stored against another is no base: the dump is stored
    // whole. A base that does not unpack is passed over too: check names it.
    if (!base->empty() && CellInteger(base->front()[1]) == 0) {
      const std::int64_t base_visit = CellInteger(base->front()[0]);
      if (Result<std::string> base_bytes = Bytes(base_visit); base_bytes) {
        packed = CompressDump(bytes, *base_bytes);
        base_id = base_visit;
        chain = 1;
        // Compression against the base failed: the row must again describe a dump stored whole,
        // which is what is packed below.
        if (packed.empty()) {
          base_id = nullptr;
          chain = 0;
        }
      }
    }
  }
  if (packed.empty()) packed = CompressDump(bytes);
  if (packed.empty()) return Error{"Не хватает памяти для сжатия дампа " + std::string(digest)};
  const SqlValue row[] = {id, base_id, chain, SqlBlob{packed}};
  if (Result<void> done =
          connection_.Execute("INSERT INTO dump_contents (dump_id, base_id, chain, content) VALUES (?, ?, ?, ?)", row);
      !done) {
    return done;
  }
  // Done after the insert, so a row that failed leaves nothing at hand.
  Remember(digest, std::string(bytes));
  return Ok();
}

Result<void> DumpContents::Detach(std::int64_t id) {
  const SqlValue key = id;
  Result<std::vector<SqlRow>> dependents =
      connection_.Query("SELECT dump_id FROM dump_contents WHERE base_id = ?", {&key, 1});
  if (!dependents) return dependents.error();
  for (const SqlRow& row : *dependents) {
    const std::int64_t dependent = CellInteger(row[0]);
    // Needs the content of dump `id` still in place, since the dependent may unpack against it. An
    // error here leaves the dependents already rewritten as they are, unless the caller rolls
    // back.
    Result<std::string> bytes = Bytes(dependent);
    if (!bytes) return Error{"Дамп " + VisitName(dependent) + " не распакован: " + bytes.error().message};
    const std::string packed = CompressDump(*bytes);
    if (packed.empty()) return Error{"Не хватает памяти для сжатия дампа " + VisitName(dependent)};
    // Its own dependents keep their chain counts, which can only be longer
    // than they now are.
    const SqlValue values[] = {SqlBlob{packed}, dependent};
    if (Result<void> done = connection_.Execute(
            "UPDATE dump_contents SET base_id = NULL, chain = 0, content = ? WHERE dump_id = ?", values);
        !done) {
      return done;
    }
  }
  return Ok();
}

Result<std::string> DumpContents::Bytes(std::int64_t id) {
  // Up the chain to a dump at hand or stored whole, then down again.
  struct Step {
    std::int64_t id;
    std::string digest;
    std::uint64_t size;
  };
  std::vector<Step> steps;
  std::string bytes;
  for (std::int64_t at = id;;) {
    // Tested before each step up, so the dump itself and eight bases pass and a tenth step fails.
    // This also ends the climb when bases form a circle.
    if (steps.size() > kMaxStoredChain) {
      return Error{"дамп " + VisitName(id) + " сохранен цепочкой длиннее " + std::to_string(kMaxStoredChain) +
                   " шагов: реестр поврежден"};
    }
    const SqlValue key = at;
    Result<std::vector<SqlRow>> row = connection_.Query(
        "SELECT d.sha256, d.size, c.base_id FROM dumps d JOIN dump_contents c ON c.dump_id = d.id WHERE d.id = ?",
        {&key, 1});
    if (!row) return row.error();
    if (row->empty()) return Error{"в реестре нет содержимого дампа " + VisitName(at)};
    const SqlRow& found = row->front();
    // Bytes at hand become the base for the last step taken, or the answer itself when no step was
    // taken yet.
    if (const std::string* kept = Recent(CellText(found[0]))) {
      bytes = *kept;
      break;
    }
    steps.push_back({at, CellText(found[0]), static_cast<std::uint64_t>(CellInteger(found[1]))});
    // Stored whole: `bytes` stays empty, which DecompressDump takes as no base.
    if (!found[2]) break;
    at = CellInteger(found[2]);
  }
  // Steps run from the asked dump up, so they are unpacked in reverse: for 7 stored against 5
  // stored against 2, first 2, then 5 with the bytes of 2, then 7 with those of 5.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    const SqlValue key = step->id;
    Result<std::vector<SqlRow>> row =
        connection_.Query("SELECT content FROM dump_contents WHERE dump_id = ?", {&key, 1});
    if (!row) return row.error();
    if (row->empty()) return Error{"в реестре нет содержимого дампа " + VisitName(step->id)};
    Result<std::string> unpacked = DecompressDump(CellText(row->front()[0]), step->size, bytes);
    if (!unpacked) {
      if (step->id == id) return unpacked.error();
      return Error{"базовый дамп " + VisitName(step->id) + " не распакован: " + unpacked.error().message};
    }
    bytes = std::move(*unpacked);
    Remember(step->digest, bytes);
  }
  return bytes;
}

Result<void> DumpContents::ForEach(const Visit& visit, const StopToken& stop) {
  struct Node {
    std::string digest;
    std::uint64_t size = 0;
    bool stored = false;
    std::optional<std::int64_t> base;
    std::vector<std::int64_t> dependents;
    bool reached = false;
  };
  // The left join keeps dumps without a content row: their c.dump_id is NULL, `stored` stays
  // false, and they are handed over with an error instead of being missed.
  Result<std::vector<SqlRow>> rows = connection_.Query(
      "SELECT d.id, d.sha256, d.size, c.dump_id, c.base_id FROM dumps d LEFT JOIN dump_contents c "
      "ON c.dump_id = d.id ORDER BY d.id");
  if (!rows) return rows.error();
  std::map<std::int64_t, Node> nodes;
  for (const SqlRow& row : *rows) {
    Node& node = nodes[CellInteger(row[0])];
    node.digest = CellText(row[1]);
    node.size = static_cast<std::uint64_t>(CellInteger(row[2]));
    node.stored = row[3].has_value();
    if (row[4]) node.base = CellInteger(row[4]);
  }
  rows->clear();
  for (auto& [id, node] : nodes) {
    if (!node.base) continue;
    // A base id that no dump has links to nothing; the dump is then not reached from any root and
    // is handed over in the last loop.
    auto base = nodes.find(*node.base);
    if (base != nodes.end()) base->second.dependents.push_back(id);
  }
  // Depth first from each dump stored whole: only the bases on the way down
  // are kept, at most kMaxStoredChain of them.
  struct Pending {
    std::int64_t id;
    std::size_t depth;
  };
  // The bytes of the bases of the dump at depth d, path[0] to path[d - 1];
  // none for a base that did not unpack.
  std::vector<std::optional<std::string>> path;
  for (auto& [root_id, root] : nodes) {
    if (root.base) continue;
    std::vector<Pending> pending = {{root_id, 0}};
    path.clear();
    while (!pending.empty()) {
      if (stop.requested()) return Error{"прервано"};
      const Pending at = pending.back();
      pending.pop_back();
      Node& node = nodes.at(at.id);
      node.reached = true;
      // Drops what a finished branch left, so path.back() is this dump's own base. With 5 and 9
      // stored against 2, and 7 against 5, the order is 2, 5, 7, 9: at 9 the path shrinks from two
      // entries to the one of 2.
      path.resize(at.depth);
      Result<std::string> bytes = Error{""};
      if (!node.stored) {
        bytes = Error{"в реестре нет содержимого дампа"};
      } else if (at.depth > 0 && !path.back()) {
        bytes = Error{"базовый дамп " + VisitName(*node.base) + " поврежден"};
      } else if (at.depth > kMaxStoredChain) {
        bytes = Error{"дамп сохранен цепочкой длиннее " + std::to_string(kMaxStoredChain) + " шагов"};
      } else {
        const SqlValue key = at.id;
        Result<std::vector<SqlRow>> row =
            connection_.Query("SELECT content FROM dump_contents WHERE dump_id = ?", {&key, 1});
        // A failed query ends the whole walk, while a dump that does not unpack is passed to
        // `visit` and the walk goes on.
        if (!row) return row.error();
        bytes = row->empty() ? Result<std::string>(Error{"в реестре нет содержимого дампа"})
                             : DecompressDump(CellText(row->front()[0]), node.size,
                                              at.depth > 0 ? std::string_view(*path.back()) : std::string_view());
      }
      visit(at.id, node.digest, node.size, bytes);
      if (node.dependents.empty()) continue;
      // Moved only after `visit` has seen the bytes. An empty entry makes the dependents fail in
      // their turn without an attempt to unpack them.
      path.push_back(bytes ? std::optional<std::string>(std::move(*bytes)) : std::nullopt);
      // Pushed in reverse because the last one pushed is taken first: dependents are visited by
      // ascending id.
      for (auto dependent = node.dependents.rbegin(); dependent != node.dependents.rend(); ++dependent) {
        pending.push_back({*dependent, at.depth + 1});
      }
    }
  }
  // What no chain reaches from a whole dump: its bases go round in a circle.
  for (auto& [id, node] : nodes) {
    if (!node.reached) visit(id, node.digest, node.size, Error{"цепочка базовых дампов не доходит до целого дампа"});
  }
  return Ok();
}

}  // namespace zorvel
