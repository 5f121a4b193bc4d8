// zorvel-cli register sync: the readings kept in the outbox while the team's
// register was out of reach, sent to it.
#include <cstdio>
#include <string>

#include "base/utf8_path.h"
#include "interrupts.h"
#include "json_output.h"
#include "locations.h"
#include "register/register_outbox.h"
#include "register_command.h"
#include "terminal_text.h"
#include "workspace/settings.h"

namespace zorvel::cli {

// Sends the dumps waiting in the outbox to a register, either as the sync command or in passing
// for another command. IsSettingsRegister compares a target with the one the settings yield as
// plain strings, so another spelling of the same place does not match, and settings that do not
// load or give no usable register answer false. The two senders share SendOutbox and OutboxFile;
// only sync passes g_stop and turns the outcome into an exit code.
bool IsSettingsRegister(const std::string& target, const DataLocations& locations) {
  Result<Settings> settings = LoadSettings(locations.settings_folder);
  if (!settings) return false;
  Result<std::string> own = UsableRegisterTargetOf(*settings, locations);
  return own && *own == target;
}

// Returns nothing, so a failed send cannot change the exit code of the calling command, and it
// writes to stderr to leave stdout to that command. Sent and known are added up: 2 new and 3 known
// print 5, and a sum of 0 prints nothing.
void SendWaitingReadings(DumpRegister& team, const DataLocations& locations, const char* command) {
  Result<OutboxSent> sent = SendOutbox(OutboxFile(locations), team);
  if (!sent) {
    std::fprintf(stderr, "zorvel-cli register %s: очередь на отправку не отправлена: %s\n", command,
                 Printable(sent.error().message).c_str());
  } else if (sent->sent + sent->known > 0) {
    std::fprintf(stderr, "zorvel-cli register %s: из очереди на отправку отправлено дампов: %zu\n", command,
                 sent->sent + sent->known);
  }
}

int RunRegisterSync(const RegisterOptions& options) {
  std::optional<DataLocations> locations = CommandLocations(options.program_folder, "register sync");
  if (!locations) return kRegisterFailed;
  std::optional<std::string> target = ChosenRegister(options, *locations, "sync");
  if (!target) return kRegisterFailed;
  const std::filesystem::path outbox = OutboxFile(*locations);
  // A connection string is no path, so only other targets are compared with the outbox.
  // equivalent() compares the files themselves, which also catches a link or another spelling. If
  // it fails, say because a file does not exist yet, it returns false, `error` takes the reason
  // and the command goes on.
  if (!IsConnectionString(*target)) {
    std::error_code error;
    if (std::filesystem::equivalent(PathFromUtf8(*target), outbox, error)) {
      std::fprintf(stderr, "zorvel-cli register sync: %s - сама очередь на отправку, а не реестр команды\n",
                   Printable(*target).c_str());
      return kRegisterUsage;
    }
  }
  CatchInterrupts();
  std::unique_ptr<DumpRegister> reg = OpenForCommand(*target, RegisterAccess::kCreateIfMissing, "sync",
                                                     ChosenPlace(*locations), CommandWaits("sync"));
  if (!reg) return FailedOrStopped();
  Result<OutboxSent> sent = SendOutbox(outbox, *reg, &g_stop);
  if (!sent) {
    std::fprintf(stderr, "zorvel-cli register sync: %s\n", Printable(sent.error().message).c_str());
    return FailedOrStopped();
  }
  // Counted after the send, also after a stopped one. A failed count does not fail the command:
  // the JSON gives null, which stays distinct from 0, and the text leaves the line out.
  Result<std::size_t> left = OutboxPending(outbox);
  if (options.json) {
    std::fputs(JsonLine({{"register", reg->name()},
                         {"outbox", PathToUtf8(outbox)},
                         {"sent", sent->sent},
                         {"known", sent->known},
                         {"left", left ? Json(*left) : Json(nullptr)},
                         {"stopped", sent->stopped}})
                   .c_str(),
               stdout);
  } else {
    std::printf("Из очереди %s в реестр %s\nОтправлено новых дампов: %zu\nУже были в реестре: %zu\n",
                Printable(PathToUtf8(outbox)).c_str(), Printable(reg->name()).c_str(), sent->sent, sent->known);
    if (left && *left > 0) std::printf("Ждут отправки: %zu\n", *left);
    if (sent->stopped) std::printf("Отправка прервана; отправленное из очереди удалено, остальное ждет.\n");
  }
  std::fflush(stdout);
  return sent->stopped ? StoppedExitCode() : kRegisterOk;
}

}  // namespace zorvel::cli
