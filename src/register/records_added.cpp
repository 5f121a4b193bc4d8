/*
 * Counts, log by log, the records that newer dumps hold beyond older ones, by decoding the stored
 * bytes of both and comparing the records. RecordsAddedBetween takes two entries that already
 * carry their bytes, while RecordsAddedOf fetches bytes from the register by digest and keeps
 * decoded logs in a map shared by its loop and its lambda. Both decode through LogsOf and count
 * through Added. A dump that can't be decoded is an error in the first and an empty result in the
 * second.
 */
#include "register/records_added.h"

#include <map>
#include <utility>

#include "base/local_time.h"
#include "base/utf8_path.h"
#include "dump/dump_passport.h"
#include "logs/dump_compare.h"
#include "logs/dump_logs.h"
#include "register/dump_register.h"

namespace zorvel {
namespace {

// The name the dump's format is told by; a dump only the register holds
// still has the extension it was seen with.
std::filesystem::path NameOf(const RegisterEntry& entry) {
  if (!entry.sightings.empty()) return PathFromUtf8(entry.sightings.back().path);
  return PathFromUtf8("посещение " + std::to_string(entry.visit) + entry.file_kind);
}

Result<DumpLogs> LogsOf(const RegisterEntry& entry, const StopToken& stop) {
  if (!entry.recognised) return Error{"дамп не распознан"};
  if (!entry.logs_error.empty()) return Error{entry.logs_error};
  // Both readings with one separator: records are told by their texts.
  const std::filesystem::path name = NameOf(entry);
  // One moment serves both the passport and the source, so the two can't disagree about the
  // current time.
  const LocalDateTime now = Now();
  const DumpSource source{name, entry.bytes, PassportOfBytes(name, entry.bytes, now), kStoredDecimalSeparator, now};
  return ReadDumpLogs(source, {}, stop);
}

std::vector<LogRecordsAdded> Added(const DumpLogs& older, const DumpLogs& newer) {
  std::vector<LogRecordsAdded> added;
  for (const LogDifference& log : CompareDumps(older, newer).logs) {
    added.push_back({log.title, static_cast<std::int64_t>(log.new_records)});
  }
  return added;
}

}  // namespace

Result<std::vector<LogRecordsAdded>> RecordsAddedBetween(const RegisterEntry& older, const RegisterEntry& newer,
                                                         const StopToken& stop) {
  Result<DumpLogs> old_logs = LogsOf(older, stop);
  // The older dump's error wins: the newer one isn't decoded once the older has failed.
  if (!old_logs) return old_logs.error();
  Result<DumpLogs> new_logs = LogsOf(newer, stop);
  if (!new_logs) return new_logs.error();
  return Added(*old_logs, *new_logs);
}

Result<std::vector<std::optional<std::vector<LogRecordsAdded>>>> RecordsAddedOf(
    DumpRegister& reg, const std::vector<RegisterEntry>& readings,
    const std::vector<std::optional<std::size_t>>& previous, const StopToken& stop) {
  std::vector<std::optional<std::vector<LogRecordsAdded>>> added(readings.size());
  // Each reading's logs are read once, and let go once no later reading
  // compares with it: a long history never holds every dump at once.
  std::map<std::size_t, std::size_t> last_use;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    // Later readings overwrite earlier ones, so each index ends up with its last user: with
    // previous = {none, none, 0, 1, 2}, reading 0 is last used at 2, reading 1 at 3 and reading 2
    // at 4.
    if (previous[i]) last_use[*previous[i]] = i;
  }
  std::map<std::size_t, std::optional<DumpLogs>> logs;
  const auto logs_of = [&](std::size_t index) -> Result<const std::optional<DumpLogs>*> {
    // The pointer handed out stays valid while other readings are inserted or erased, as std::map
    // doesn't move its elements. The loop relies on this when it holds `older` while loading
    // `newer`.
    if (auto found = logs.find(index); found != logs.end()) return &found->second;
    const std::string digests[] = {readings[index].digest};
    Result<std::vector<RegisterEntry>> stored = reg.Entries(digests);
    if (!stored) return stored.error();
    // The slot is made before decoding, so a dump that is absent or unreadable stays as an empty
    // optional and isn't fetched again. Only a failing register query ends the whole run.
    std::optional<DumpLogs>& kept = logs[index];
    if (!stored->empty()) {
      RegisterEntry& entry = stored->front();
      if (Result<DumpLogs> read = LogsOf(entry, stop)) kept = std::move(*read);
    }
    return &kept;
  };
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (stop.requested()) return Error{"остановлено"};
    if (!previous[i]) continue;
    Result<const std::optional<DumpLogs>*> older = logs_of(*previous[i]);
    if (!older) return older.error();
    Result<const std::optional<DumpLogs>*> newer = logs_of(i);
    if (!newer) return newer.error();
    if (**older && **newer) added[i] = Added(***older, ***newer);
    // Must follow the comparison, which still reads through `older`.
    if (last_use[*previous[i]] == i) logs.erase(*previous[i]);
  }
  return added;
}

}  // namespace zorvel
