/*
 * Moves dumps from a local register file into a register the caller supplies, one batch of digests
 * at a time, and counts where they ended up. SendOutbox reads the digest list once, then loads,
 * checks, filters, adds and finally forgets each batch; that order keeps a dump in the file until
 * the other register has accepted it. OutboxPending counts the same list without changing
 * anything.
 */
#include "register/register_outbox.h"

#include <algorithm>
#include <span>
#include <system_error>

#include "base/utf8_path.h"
#include "register/open_register.h"
#include "register/register_copy.h"
#include "register/stored_dump_file.h"

namespace zorvel {

std::filesystem::path OutboxFile(const DataLocations& locations) {
  return DefaultRegisterFile(locations).parent_path() / kOutboxFileName;
}

Result<std::size_t> OutboxPending(const std::filesystem::path& outbox) {
  std::error_code error;
  if (!std::filesystem::exists(outbox, error)) return std::size_t{0};
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(PathToUtf8(outbox), RegisterAccess::kExisting);
  if (!opened) return opened.error();
  Result<std::vector<std::string>> digests = (*opened)->Digests();
  if (!digests) return digests.error();
  return digests->size();
}

Result<OutboxSent> SendOutbox(const std::filesystem::path& outbox, DumpRegister& team, const StopToken& stop) {
  OutboxSent summary;
  std::error_code error;
  if (!std::filesystem::exists(outbox, error)) return summary;
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(PathToUtf8(outbox), RegisterAccess::kWriteExisting);
  if (!opened) return opened.error();
  DumpRegister& kept = **opened;
  Result<std::vector<std::string>> digests = kept.Digests();
  if (!digests) return digests.error();
  for (std::size_t first = 0; first < digests->size(); first += kCopyBatch) {
    // Asked only between batches, so a batch once begun is carried through and the counts cover
    // whole batches.
    if (stop.requested()) {
      summary.stopped = true;
      break;
    }
    // The last batch may be short: were kCopyBatch 2, five digests would give spans of 2, 2 and 1.
    const auto batch =
        std::span<const std::string>(*digests).subspan(first, std::min(kCopyBatch, digests->size() - first));
    Result<std::vector<RegisterEntry>> entries = kept.Entries(batch);
    if (!entries) return entries.error();
    for (const RegisterEntry& entry : *entries) {
      // One unsound entry fails the call before its batch is added; earlier batches are already
      // sent and forgotten.
      if (Result<void> sound = CheckStoredDump(entry); !sound) {
        return Error{sound.error().message + " (очередь на отправку " + kept.name() +
                     "); отправка остановлена, проверьте очередь командой check"};
      }
    }
    // A dump the team removed stays removed: it leaves the outbox unsent.
    Result<std::set<std::string>> removed = team.RemovedAmong(batch);
    if (!removed) return removed.error();
    std::erase_if(*entries, [&](const RegisterEntry& entry) { return removed->count(entry.digest) != 0; });
    summary.removed += removed->size();
    Result<std::vector<AddOutcome>> added = team.AddAll(*entries);
    if (!added) return added.error();
    for (AddOutcome outcome : *added) (outcome == AddOutcome::kNew ? summary.sent : summary.known) += 1;
    // Takes the whole batch, not the filtered entries, so the digests the team removed leave as
    // well.
    if (Result<void> dropped = kept.Forget(batch); !dropped) return dropped.error();
  }
  return summary;
}

}  // namespace zorvel
