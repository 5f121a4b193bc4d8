#include "app/register_in_passing.h"

#include <memory>

#include "base/trace_log.h"
#include "base/utf8_path.h"
#include "register/dump_import.h"
#include "register/open_register.h"
#include "register/register_outbox.h"
#include "workspace/settings.h"

namespace zorvel {
namespace {

void Failed(PassingOutcome& outcome, const std::string& why) {
  outcome.register_message = why;
  outcome.problems.push_back("дамп не добавлен в реестр: " + why);
  outcome.register_failed = true;
  TraceError("register", outcome.problems.back());
}

// The team's register did not take the dumps: they wait in the outbox, and
// only when that fails too are they to be tried again as they are.
void KeepInOutbox(const DataLocations& locations, std::span<const std::filesystem::path> dumps,
                  const std::string& why, PassingOutcome& outcome) {
  const std::filesystem::path outbox = OutboxFile(locations);
  outcome.register_message = why;
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(PathToUtf8(outbox), RegisterAccess::kCreateIfMissing);
  Result<ImportSummary> imported =
      opened ? ImportDumps(**opened, dumps, locations) : Result<ImportSummary>(opened.error());
  if (!imported) {
    Failed(outcome, why + "; в очередь на отправку " + PathToUtf8(outbox) + " тоже: " + imported.error().message);
    return;
  }
  outcome.kept = imported->added + imported->known;
  // Counted after the import: earlier readings still waiting are said too.
  Result<std::size_t> waiting = OutboxPending(outbox);
  outcome.waiting = waiting ? *waiting : outcome.kept;
  outcome.problems.push_back("дамп не добавлен в реестр: " + why + "; он сохранен в очереди на отправку " +
                             PathToUtf8(outbox) +
                             " и будет отправлен, когда реестр ответит (или командой zorvel-cli register sync)");
  for (const ImportRefusal& refusal : imported->refused) {
    outcome.problems.push_back("дамп не добавлен в реестр: " + refusal.reason);
  }
  for (const std::string& problem : outcome.problems) TraceError("register", problem);
}

}  // namespace

PassingOutcome AddToRegisterNow(const DataLocations& locations, std::span<const std::filesystem::path> dumps) {
  PassingOutcome outcome;
  Result<Settings> settings = LoadSettings(locations.settings_folder);
  if (settings && !settings->add_to_register) {
    outcome.turned_off = true;
    return outcome;
  }
  if (dumps.empty()) return outcome;
  // Settings that cannot be read name no register: the default one in their
  // place would take the reading away from the register meant.
  Result<std::string> target =
      settings ? UsableRegisterTargetOf(*settings, locations) : Result<std::string>(settings.error());
  if (!target) {
    Failed(outcome, target.error().message);
    return outcome;
  }
  outcome.target = *target;
  // A team's server is asked briefly: in the field the reading goes to the
  // outbox instead of keeping the engineer waiting.
  const bool team = IsConnectionString(*target);
  RegisterDeadlines deadlines;
  if (team) deadlines.connect = kTeamConnectDeadline;
  Result<std::unique_ptr<DumpRegister>> opened =
      OpenRegister(*target, RegisterAccess::kCreateIfMissing, deadlines, RegisterPlaceOf(*settings));
  if (!opened) {
    if (team) {
      KeepInOutbox(locations, dumps, opened.error().message, outcome);
    } else {
      Failed(outcome, opened.error().message);
    }
    return outcome;
  }
  if (team) {
    // What waited from earlier goes first, so the register gets the readings
    // in the order they were made.
    Result<OutboxSent> sent = SendOutbox(OutboxFile(locations), **opened);
    if (sent) {
      outcome.sent = sent->sent + sent->known;
    } else {
      outcome.problems.push_back("очередь на отправку не отправлена в реестр: " + sent.error().message);
    }
  }
  Result<ImportSummary> imported = ImportDumps(**opened, dumps, locations);
  if (!imported) {
    if (team) {
      KeepInOutbox(locations, dumps, imported.error().message, outcome);
    } else {
      Failed(outcome, imported.error().message);
    }
    return outcome;
  }
  outcome.added = imported->added;
  outcome.known = imported->known;
  for (const ImportRefusal& refusal : imported->refused) {
    outcome.problems.push_back("дамп не добавлен в реестр: " + refusal.reason);
  }
  Trace("register", "в реестр " + (*opened)->name() + ": новых " + std::to_string(outcome.added) + ", уже были " +
                        std::to_string(outcome.known) + ", не добавлено " + std::to_string(imported->refused.size()) +
                        ", из очереди на отправку " + std::to_string(outcome.sent));
  for (const std::string& problem : outcome.problems) TraceError("register", problem);
  return outcome;
}

}  // namespace zorvel
