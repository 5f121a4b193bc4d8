#pragma once
// The stored bytes of the register's dumps (table dump_contents). A reading
// of a known recorder is compressed against the stored reading of the same
// recorder nearest before it in reading date (or, without one, nearest
// after): the rings of a later reading repeat most of the earlier one, so
// little more than the records added between is kept. Only a reading stored
// whole is a base: against a neighbour stored against another, a dump is
// stored whole and becomes the base of the next. A damaged stored dump then
// spoils itself and, as readings come in date order, the one reading stored
// against it, not a chain of them. Registers stored before kept chains of
// bases, at most kMaxStoredChain long, which bounds the work of unpacking.
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "base/stop_token.h"
#include "register/sql_connection.h"

namespace zorvel {

inline constexpr int kMaxStoredChain = 8;

class DumpContents {
 public:
  explicit DumpContents(SqlConnection& connection) : connection_(connection) {}

  // Inside the transaction that inserts dump `id` with these columns.
  Result<void> Store(std::int64_t id, std::optional<std::int64_t> recorder_id, std::string_view reading_date,
                     std::string_view digest, std::string_view bytes);

  // Before dump `id` is removed: the dumps stored against it are stored
  // whole, so that none is left without its base.
  Result<void> Detach(std::int64_t id);

  // The bytes of dump `id`, its bases unpacked on the way; not compared
  // with the digest (StoredDumpBytes and check do that).
  Result<std::string> Bytes(std::int64_t id);

  // Every stored dump unpacked once, each base before the dumps stored
  // against it, whose bytes are kept only while they are needed. A dump
  // whose base is damaged, whose chain is longer than allowed, or that has
  // no bytes at all is handed over with the error.
  using Visit = std::function<void(std::int64_t id, const std::string& digest, std::uint64_t size,
                                   const Result<std::string>& bytes)>;
  Result<void> ForEach(const Visit& visit, const StopToken& stop);

 private:
  const std::string* Recent(std::string_view digest);
  void Remember(std::string_view digest, std::string bytes);

  SqlConnection& connection_;
  // The last bytes stored or unpacked, by digest (so a rolled back
  // transaction leaves nothing wrong here): the next reading of a recorder
  // is often stored against one of them.
  std::list<std::pair<std::string, std::string>> recent_;
};

}  // namespace zorvel
