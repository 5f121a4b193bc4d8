// zorvel-cli register export, copy and check: a dump written back, one
// register merged into another, every stored dump checked.
#include <cstdio>
#include <string>

#include "app/export_stored_dump.h"
#include "base/output_target.h"
#include "base/utf8_path.h"
#include "interrupts.h"
#include "json_output.h"
#include "locations.h"
#include "register/description_check.h"
#include "register/dump_description.h"
#include "register/register_copy.h"
#include "register/stored_dump_file.h"
#include "register_command.h"
#include "terminal_text.h"

namespace zorvel::cli {
namespace {

using json = Json;

// Three commands on registers of stored dumps. Export and check resolve the data locations, then
// the register the options choose, then open it, and return early when a step yields nothing; copy
// opens two registers straight from the strings it is given. Copy and check catch interrupts
// before opening and pass g_stop into the long work, so that a stopped run gets its own exit code.
// Results go to stdout, either as JSON through this helper or as text passed through Printable,
// while errors go to stderr.
std::string Dumped(const json& value) { return JsonLine(value); }

}  // namespace

// Catches no interrupts, unlike copy and check, so a register that does not open returns
// kRegisterFailed directly and not through FailedOrStopped. The outcome picks the exit code: a
// name not found gives kRegisterPartly, a failure kRegisterFailed, an output that was not written
// kRegisterNotWritten.
int RunRegisterExport(const RegisterOptions& options, const DumpToExport& name, const std::string& output,
                      bool replace_existing) {
  std::optional<DataLocations> locations = CommandLocations(options.program_folder, "register export");
  if (!locations) return kRegisterFailed;
  std::optional<std::string> target = ChosenRegister(options, *locations, "export");
  if (!target) return kRegisterFailed;
  std::unique_ptr<DumpRegister> reg =
      OpenForCommand(*target, RegisterAccess::kExisting, "export", ChosenPlace(*locations));
  if (!reg) return kRegisterFailed;
  const ExportOutcome exported =
      ExportStoredDump(*reg, name, PathFromUtf8(output), ProgramFilesOfThisProcess(), *target, replace_existing);
  const RegisterEntry& entry = exported.entry;
  // Only kWritten leaves the switch. The other ends print their message and return, so the code
  // below may report the file as written.
  switch (exported.end) {
    case ExportEnd::kWritten:
      break;
    case ExportEnd::kNotFound:
      std::fprintf(stderr, "zorvel-cli register export: в реестре %s нет посещения или дампа \"%s\"\n",
                   Printable(reg->name()).c_str(), Printable(name.text).c_str());
      return kRegisterPartly;
    case ExportEnd::kFailed:
      // A stored dump that did not unpack is named by its digest.
      if (entry.digest.empty()) {
        std::fprintf(stderr, "zorvel-cli register export: %s\n", Printable(exported.message).c_str());
      } else {
        std::fprintf(stderr, "zorvel-cli register export: %s: %s\n", Printable(entry.digest).c_str(),
                     Printable(exported.message).c_str());
      }
      return kRegisterFailed;
    case ExportEnd::kNotWritten:
      std::fprintf(stderr, "zorvel-cli register export: %s\n", Printable(exported.message).c_str());
      return kRegisterNotWritten;
  }
  // The plain form is the bare path, the same line that the export of a whole crane prints for
  // each file.
  if (options.json) {
    std::fputs(
        Dumped({{"visit", entry.visit}, {"sha256", entry.digest}, {"file", output}, {"size", entry.size}}).c_str(),
        stdout);
  } else {
    std::printf("%s\n", Printable(output).c_str());
  }
  return kRegisterOk;
}

// Both names come from the caller and not from ChosenRegister, so no data locations are looked up
// and OpenForCommand gets an empty place for them.
int RunRegisterCopy(const RegisterOptions& options, const std::string& from, const std::string& to) {
  CatchInterrupts();
  std::unique_ptr<DumpRegister> source =
      OpenForCommand(from, RegisterAccess::kExisting, "copy", {}, CommandWaits("copy"));
  if (!source) return FailedOrStopped();
  // The source is opened first, so a source that does not open ends the command before
  // kCreateIfMissing can make a new target.
  std::unique_ptr<DumpRegister> target =
      OpenForCommand(to, RegisterAccess::kCreateIfMissing, "copy", {}, CommandWaits("copy"));
  if (!target) return FailedOrStopped();
  ProgressLine line;
  // The callback refers to the local `line`, so it must not be kept beyond this call.
  Result<CopySummary> copied = CopyRegister(
      *source, *target,
      [&line](std::size_t done, std::size_t total) {
        line.Show("Перенесено " + std::to_string(done) + " из " + std::to_string(total));
      },
      &g_stop);
  // Cleared on success and failure alike, before anything else is printed, so that messages do not
  // land on a leftover progress line.
  line.Clear();
  // Only an error ends here. An interrupted copy that still returned a summary goes on with
  // `stopped` set, and its counts are printed before the stop code is returned.
  if (!copied) {
    std::fprintf(stderr, "zorvel-cli register copy: %s\n", Printable(copied.error().message).c_str());
    return FailedOrStopped();
  }
  if (options.json) {
    std::fputs(Dumped({{"from", source->name()},
                       {"to", target->name()},
                       {"new", copied->added},
                       {"known", copied->known},
                       {"removed", copied->removed},
                       {"corrections", copied->corrections},
                       {"damaged", copied->damaged},
                       {"stopped", copied->stopped}})
                   .c_str(),
               stdout);
  } else {
    std::printf("Из %s в %s\nНовых дампов: %zu\nУже были: %zu\n", Printable(source->name()).c_str(),
                Printable(target->name()).c_str(), copied->added, copied->known);
    // The text leaves out removed, corrections and damaged when they are zero; the JSON carries
    // their keys in any case.
    if (copied->removed > 0) {
      std::printf("Не перенесено удаленных в %s исправлением: %zu\n", Printable(target->name()).c_str(),
                  copied->removed);
    }
    if (copied->corrections > 0) std::printf("Перенесено исправлений: %zu\n", copied->corrections);
    for (const std::string& damaged : copied->damaged) std::printf("  Не перенесен: %s\n", Printable(damaged).c_str());
    if (!copied->damaged.empty()) {
      std::printf("Поврежденных дампов не перенесено: %zu; проверьте реестр-источник командой check.\n",
                  copied->damaged.size());
    }
    if (copied->stopped) std::printf("Перенос прерван; перенесенное сохранено.\n");
  }
  // The stop is tested before the damage: a copy stopped after meeting one damaged dump returns
  // the stop code, though the output above has named that dump.
  if (copied->stopped) return StoppedExitCode();
  return copied->damaged.empty() ? kRegisterOk : kRegisterDamaged;
}

// Works in two passes: Check goes through the stored dumps and the storage, then the descriptions
// are compared with what the bytes give. The findings are printed only after both passes have
// succeeded, as the exit code and the closing sentence depend on both.
int RunRegisterCheck(const RegisterOptions& options) {
  std::optional<DataLocations> locations = CommandLocations(options.program_folder, "register check");
  if (!locations) return kRegisterFailed;
  std::optional<std::string> target = ChosenRegister(options, *locations, "check");
  if (!target) return kRegisterFailed;
  // The lookups above return plain kRegisterFailed; from here on a failure may be an interrupt, so
  // the returns go through FailedOrStopped.
  CatchInterrupts();
  std::unique_ptr<DumpRegister> reg =
      OpenForCommand(*target, RegisterAccess::kExisting, "check", ChosenPlace(*locations), CommandWaits("check"));
  if (!reg) return FailedOrStopped();
  ProgressLine line;
  Result<CheckSummary> checked = reg->Check(
      [&line](std::int64_t done, std::int64_t total) {
        line.Show("Проверено " + std::to_string(done) + " из " + std::to_string(total));
      },
      &g_stop);
  line.Clear();
  if (!checked) {
    std::fprintf(stderr, "zorvel-cli register check: %s\n", Printable(checked.error().message).c_str());
    return FailedOrStopped();
  }
  // Runs after the progress line is cleared and shows no progress of its own. It gets g_stop as
  // well, so an interrupt can reach either pass.
  Result<std::vector<DescriptionDifference>> differing = DescriptionsDifferingFromTheirBytes(*reg, &g_stop);
  if (!differing) {
    std::fprintf(stderr, "zorvel-cli register check: %s\n", Printable(differing.error().message).c_str());
    return FailedOrStopped();
  }
  // Three kinds of finding count as damage. Older descriptions do not: a register with 40 of them
  // and nothing else returns kRegisterOk.
  const bool damaged = !checked->damaged.empty() || !checked->storage_problems.empty() || !differing->empty();
  if (options.json) {
    // The lists start as explicit empty arrays, so a register without findings prints [] and not a
    // missing key.
    json out = {{"register", reg->name()},
                {"dumps", checked->dumps},
                {"damaged", json::array()},
                {"storage_problems", checked->storage_problems}};
    for (const CheckFinding& f : checked->damaged) {
      out["damaged"].push_back({{"visit", f.visit}, {"sha256", f.digest}, {"problem", f.problem}});
    }
    out["differing_descriptions"] = json::array();
    for (const DescriptionDifference& d : *differing) {
      out["differing_descriptions"].push_back({{"visit", d.visit}, {"sha256", d.digest}, {"differs", d.what}});
    }
    out["describer"] = kDescriberVersion;
    out["older_descriptions"] = json::array();
    for (const OlderDescription& d : checked->older_descriptions) {
      out["older_descriptions"].push_back({{"visit", d.visit}, {"sha256", d.digest}, {"describer", d.describer}});
    }
    std::fputs(Dumped(out).c_str(), stdout);
  } else {
    // The type behind std::int64_t differs between platforms, so counts and visits are cast to
    // match %lld.
    std::printf("Реестр %s: проверено дампов: %lld\n", Printable(reg->name()).c_str(),
                static_cast<long long>(checked->dumps));
    for (const CheckFinding& f : checked->damaged) {
      std::printf("  Посещение %lld (%s): %s\n", static_cast<long long>(f.visit), Printable(f.digest).c_str(),
                  Printable(f.problem).c_str());
    }
    for (const std::string& problem : checked->storage_problems) {
      std::printf("  База данных повреждена: %s\n", Printable(problem).c_str());
    }
    for (const DescriptionDifference& d : *differing) {
      std::printf("  Посещение %lld (%s): сводка не та, что дает из байтов описание версии %d: %s\n",
                  static_cast<long long>(d.visit), Printable(d.digest).c_str(), kDescriberVersion,
                  Printable(d.what).c_str());
    }
    if (!checked->older_descriptions.empty()) {
      // Every dump of a register from before the describer was versioned is
      // one: a count, not a line each.
      std::printf("Сводки %zu дампов (посещения %lld-%lld) получены прежней версией программы, а не описанием\n"
                  "версии %d: их журналы и счетчики могут отличаться от того, что эта программа читает\n"
                  "из тех же дампов.\n",
                  checked->older_descriptions.size(),
                  static_cast<long long>(checked->older_descriptions.front().visit),
                  static_cast<long long>(checked->older_descriptions.back().visit), kDescriberVersion);
    }
    std::printf(damaged ? "Найдены повреждения; реестр не исправлялся.\n" : "Повреждений нет.\n");
  }
  return damaged ? kRegisterDamaged : kRegisterOk;
}

}  // namespace zorvel::cli
