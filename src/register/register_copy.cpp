#include "register/register_copy.h"

#include <algorithm>
#include <span>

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
    if (!entries) return Ended(summary, entries.error(), stop);
    // The target stores each dump against its own neighbours: a damaged one
    // would spoil those stored against it there too.
    for (const RegisterEntry& entry : *entries) {
      if (Result<void> sound = CheckStoredDump(entry); !sound) {
        return Error{sound.error().message + " (реестр " + from.name() +
                     "); копирование остановлено, проверьте реестр командой check"};
      }
    }
    Result<std::vector<AddOutcome>> added = to.AddAll(*entries);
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
