#pragma once
// What the subcommands of zorvel-cli register share: the options every one
// takes, the register they name, the exit codes and the progress line.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/export_stored_dump.h"
#include "register/dump_register.h"
#include "register/open_register.h"
#include "workspace/data_locations.h"

namespace zorvel::cli {

enum RegisterExit {
  kRegisterOk = 0,
  kRegisterFailed = 1,  // the register could not be opened or failed
  kRegisterUsage = 2,
  kRegisterPartly = 3,      // add: files refused; visits, export: nothing of that name
  kRegisterDamaged = 4,     // check: damage found
  kRegisterNotWritten = 5,  // export: the file could not be written
  // A stop: StoppedExitCode(), 130 or 143.
};

struct RegisterOptions {
  std::string target;  // --register; empty: the setting, else the default file
  bool json = false;
  std::optional<std::filesystem::path> program_folder;
};

// The register's text the options name: --register, else the setting
// "Реестр" of the program folder's settings, else the default file.
std::optional<std::string> ChosenRegister(const RegisterOptions& options, const DataLocations& locations,
                                          const char* command);

// The schema and group of a PostgreSQL register the settings name; the
// defaults when the settings cannot be read.
PostgresRegisterPlace ChosenPlace(const DataLocations& locations);

// The waits of a command that writes or reads long: Ctrl+C and SIGTERM (once
// CatchInterrupts is called) end them, and a long wait for another writer is
// said on stderr under the command's name.
RegisterWaits CommandWaits(const char* command);

// Opened, or the message on stderr under the command's name.
std::unique_ptr<DumpRegister> OpenForCommand(const std::string& target, RegisterAccess access, const char* command,
                                             const PostgresRegisterPlace& place = {},
                                             const RegisterWaits& waits = {});

// The exit code of a command whose register failed: a stop's, when a stop
// ended it.
int FailedOrStopped();

// "Обработано 12 из 340" redrawn on stderr when it is a terminal; nothing
// otherwise. Cleared when destroyed.
class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine();
  void Show(const std::string& text);
  void Clear();

 private:
  bool terminal_;
  bool shown_ = false;
};

// `jobs` worker threads; 0: one per processor core.
int RunRegisterAdd(const RegisterOptions& options, const std::vector<std::string>& paths, unsigned jobs);
int RunRegisterCranes(const RegisterOptions& options, const std::optional<std::string>& owner,
                      const std::optional<int>& due_months, const std::optional<std::string>& search);
// Which visits `visits` lists: those of a crane or recorder, or of every crane
// of an owner, and of those only the ones read within the dates (inclusive,
// "yyyy-mm-dd").
struct VisitsChoice {
  std::optional<std::string> crane_or_recorder;
  std::optional<std::string> owner;
  std::optional<std::string> since;
  std::optional<std::string> until;
};
int RunRegisterVisits(const RegisterOptions& options, const VisitsChoice& choice);
int RunRegisterExport(const RegisterOptions& options, const DumpToExport& name, const std::string& output,
                      bool replace_existing);
int RunRegisterCopy(const RegisterOptions& options, const std::string& from, const std::string& to);
int RunRegisterCheck(const RegisterOptions& options);
// A dump by visit number or digest, or only its sighting at `path`.
int RunRegisterRemove(const RegisterOptions& options, const std::string& visit_or_digest,
                      const std::optional<std::string>& path);
int RunRegisterCraneMerge(const RegisterOptions& options, const std::string& crane, const std::string& into);
// The parts of the crane's name to change; the others stay.
struct CraneRename {
  std::optional<std::string> model;
  std::optional<std::string> serial;
  std::optional<std::string> registration;
};
int RunRegisterCraneRename(const RegisterOptions& options, const std::string& crane, const CraneRename& rename);
int RunRegisterCorrections(const RegisterOptions& options);
// The one crane `text` names; none, with the reason on stderr and the exit
// code in `exit`, when it names none or several.
std::optional<CraneName> OneCraneNamed(DumpRegister& reg, const char* command, const std::string& text, int& exit);
int RunRegisterExportCrane(const RegisterOptions& options, const std::string& crane, const std::string& folder,
                           bool replace_existing);
int RunRegisterList(const RegisterOptions& options, DumpTrouble trouble);
// The outbox sent to the register the options name.
int RunRegisterSync(const RegisterOptions& options);
// A command that writes to a team's register sends the outbox first; what
// failed is named on stderr and the command goes on.
void SendWaitingReadings(DumpRegister& team, const DataLocations& locations, const char* command);
// `target` is the register the settings name (the one the outbox waits for).
bool IsSettingsRegister(const std::string& target, const DataLocations& locations);

}  // namespace zorvel::cli
