/*
 * Adds dumps to the register as a side step of another command. The settings pick the target, the
 * register is opened or created, and the dumps are imported. A failed open or import ends the call
 * with one stderr line, while dumps refused singly get a line each. Nothing is returned, so a
 * caller cannot tell these outcomes apart.
 */
#include "register_hook.h"

#include <cstdio>

#include "register/dump_import.h"
#include "register/open_register.h"
#include "terminal_text.h"
#include "workspace/settings.h"

namespace zorvel::cli {

void AddToRegisterInPassing(const DataLocations& locations, std::span<const std::filesystem::path> dumps,
                            bool turned_off, const char* command) {
  if (turned_off || dumps.empty()) return;
  Result<Settings> settings = LoadSettings(locations.settings_folder);
  // Settings that fail to load do not count as switched off: the import goes on with a default
  // Settings.
  if (settings && !settings->add_to_register) return;
  const std::string target = RegisterTargetOf(settings ? *settings : Settings{}, locations);
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target, RegisterAccess::kCreateIfMissing);
  if (!opened) {
    std::fprintf(stderr, "zorvel-cli %s: дамп не добавлен в реестр: %s\n", command,
                 Printable(opened.error().message).c_str());
    return;
  }
  Result<ImportSummary> imported = ImportDumps(**opened, dumps, locations);
  if (!imported) {
    std::fprintf(stderr, "zorvel-cli %s: дамп не добавлен в реестр: %s\n", command,
                 Printable(imported.error().message).c_str());
    return;
  }
  for (const ImportRefusal& refusal : imported->refused) {
    std::fprintf(stderr, "zorvel-cli %s: дамп не добавлен в реестр: %s\n", command, Printable(refusal.reason).c_str());
  }
}

}  // namespace zorvel::cli
