#include "register/register_copy.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <span>

#include "register/dump_damage.h"
#include "register/dump_description.h"
#include "register/stored_dump_file.h"

namespace zorvel {

namespace {

// As an import ends on an error: a stop is a stop; else the error, with what
// was copied before it, which stays.
Result<CopySummary> Ended(CopySummary summary, const Error& error, const StopToken& stop) {
  if (stop.requested()) {
    summary.stopped = true;
    return summary;
  }
  if (summary.added + summary.known == 0) return error;
  return Error{error.message + ". До ошибки перенесено: новых дампов " + std::to_string(summary.added) +
               ", уже бывших " + std::to_string(summary.known)};
}

// When the dump was first seen, as its first description was made: a ВИТ-3
// reading without a year of its own is dated against it. Now for a dump
// never seen in a file.
LocalDateTime FirstSeen(const RegisterEntry& entry) {
  std::string earliest;
  for (const Sighting& seen : entry.sightings) {
    if (earliest.empty() || seen.first_seen < earliest) earliest = seen.first_seen;
  }
  LocalDateTime t{};
  char end = 0;
  if (std::sscanf(earliest.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second, &end) == 6 &&
      t.year >= 1990 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31) {
    return t;
  }
  return Now();
}

// The target's entry for a dump new to it: everything the bytes give read
// from them again, as an import of the file would, and from the source only
// what no bytes give: where it was seen, and the kind of file it came in.
RegisterEntry Rederived(const RegisterEntry& source) {
  RegisterEntry entry = DescribeDump("dump" + source.file_kind, source.bytes, source.digest, FirstSeen(source));
  entry.damage = DumpDamage(entry.file_kind, source.bytes);
  entry.sightings = source.sightings;
  return entry;
}

}  // namespace

Result<CopySummary> CopyRegister(DumpRegister& from, DumpRegister& to, const CopyProgress& progress,
                                 const StopToken& stop) {
  CopySummary summary;
  Result<std::vector<std::string>> digests = from.Digests();
  if (!digests) return Ended(summary, digests.error(), stop);
  const std::size_t total = digests->size();
  for (std::size_t first = 0; first < total; first += kCopyBatch) {
    if (stop.requested()) {
      summary.stopped = true;
      break;
    }
    if (progress) progress(first, total);
    const auto batch = std::span<const std::string>(*digests).subspan(first, std::min(kCopyBatch, total - first));
    Result<std::vector<RegisterEntry>> entries = from.Entries(batch);
    if (!entries && from.Alive()) {
      // One dump that does not unpack fails the batch: its dumps are taken
      // one by one, and only the damaged ones are left behind.
      entries = std::vector<RegisterEntry>{};
      for (const std::string& digest : batch) {
        Result<std::vector<RegisterEntry>> one = from.Entries({&digest, 1});
        if (!one) {
          if (!from.Alive()) return Ended(summary, one.error(), stop);
          summary.damaged.push_back(one.error().message);
          continue;
        }
        for (RegisterEntry& entry : *one) entries->push_back(std::move(entry));
      }
    }
    if (!entries) return Ended(summary, entries.error(), stop);
    Result<std::set<std::string>> known = to.KnownAmong(batch);
    if (!known) return Ended(summary, known.error(), stop);
    Result<std::set<std::string>> removed = to.RemovedAmong(batch);
    if (!removed) return Ended(summary, removed.error(), stop);
    std::vector<RegisterEntry> copies;
    for (RegisterEntry& entry : *entries) {
      if (removed->count(entry.digest)) {
        ++summary.removed;
        continue;
      }
      // The target stores each dump against its own neighbours: a damaged
      // one would spoil those stored against it there too.
      if (Result<void> sound = CheckStoredDump(entry); !sound) {
        summary.damaged.push_back(sound.error().message);
        continue;
      }
      if (known->count(entry.digest)) {
        // Its description there is the target's own: only where it was seen.
        RegisterEntry seen;
        seen.digest = entry.digest;
        seen.sightings = std::move(entry.sightings);
        copies.push_back(std::move(seen));
      } else {
        copies.push_back(Rederived(entry));
      }
    }
    Result<std::vector<AddOutcome>> added = to.AddAll(copies);
    if (!added) return Ended(summary, added.error(), stop);
    for (AddOutcome outcome : *added) (outcome == AddOutcome::kNew ? summary.added : summary.known) += 1;
  }
  if (summary.stopped) return summary;
  // After the dumps, so that a correction finds what it names.
  Result<std::vector<Correction>> corrections = from.Corrections();
  if (!corrections) return corrections.error();
  Result<std::size_t> taken = to.TakeCorrections(*corrections);
  if (!taken) return taken.error();
  summary.corrections = *taken;
  if (progress) progress(total, total);
  return summary;
}

}  // namespace zorvel
