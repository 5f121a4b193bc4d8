#include "app/register_in_passing.h"

#include <memory>

#include "base/trace_log.h"
#include "register/dump_import.h"
#include "register/open_register.h"
#include "workspace/settings.h"

namespace zorvel {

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
    outcome.problems.push_back("дамп не добавлен в реестр: " + target.error().message);
    outcome.register_failed = true;
    TraceError("register", outcome.problems.back());
    return outcome;
  }
  Result<std::unique_ptr<DumpRegister>> opened =
      OpenRegister(*target, RegisterAccess::kCreateIfMissing, {}, RegisterPlaceOf(*settings));
  if (!opened) {
    outcome.problems.push_back("дамп не добавлен в реестр: " + opened.error().message);
    outcome.register_failed = true;
    TraceError("register", outcome.problems.back());
    return outcome;
  }
  Result<ImportSummary> imported = ImportDumps(**opened, dumps, locations);
  if (!imported) {
    outcome.problems.push_back("дамп не добавлен в реестр: " + imported.error().message);
    outcome.register_failed = true;
    TraceError("register", outcome.problems.back());
    return outcome;
  }
  outcome.added = imported->added;
  outcome.known = imported->known;
  for (const ImportRefusal& refusal : imported->refused) {
    outcome.problems.push_back("дамп не добавлен в реестр: " + refusal.reason);
  }
  Trace("register", "в реестр " + (*opened)->name() + ": новых " + std::to_string(outcome.added) + ", уже были " +
                        std::to_string(outcome.known) + ", не добавлено " + std::to_string(imported->refused.size()));
  for (const std::string& problem : outcome.problems) TraceError("register", problem);
  return outcome;
}

}  // namespace zorvel
