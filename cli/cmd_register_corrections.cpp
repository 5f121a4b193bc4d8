// zorvel-cli register remove, crane merge, crane rename and corrections:
// what is changed by hand, and the list of what was, by whom.
#include <cstdio>
#include <string>
#include <vector>

#include "json_output.h"
#include "locations.h"
#include "register_command.h"
#include "terminal_text.h"

namespace zorvel::cli {
namespace {

using json = Json;

// Makes corrections to a register by hand and lists those already made. The changing commands take
// one path: open the register, resolve what the user typed to one stored dump or crane, fill in a
// Correction, pass it through MadeHere, and let Made apply and print it. Whatever cannot be
// resolved ends the command before Correct is called, so the register's contents are not corrected
// by half. The list command opens with kExisting access instead and shares the JSON form of a
// correction with Made.
std::unique_ptr<DumpRegister> OpenToCorrect(const RegisterOptions& options, const char* command,
                                            RegisterAccess access = RegisterAccess::kWriteExisting) {
  std::optional<DataLocations> locations = CommandLocations(options.program_folder, std::string("register ") + command);
  if (!locations) return nullptr;
  std::optional<std::string> target = ChosenRegister(options, *locations, command);
  if (!target) return nullptr;
  return OpenForCommand(*target, access, command, ChosenPlace(*locations));
}

// The model goes out under the key "crane", the same key that the cranes and visits lists use for
// it.
json NameJson(const CraneName& name) {
  return {{"crane", name.model}, {"serial", name.serial}, {"registration", name.registration}};
}

// The kind decides the keys: both removals carry "sha256", a removed sighting also "path", and the
// other kinds carry "crane" and "into". A new kind that concerns a dump has to join the first
// branch, or it would be written with two crane names.
json CorrectionJson(const Correction& c) {
  json item = {{"kind", std::string(CorrectionKindName(c.kind))}, {"made_at", c.made_at}, {"made_by", c.made_by}};
  if (c.kind == CorrectionKind::kRemoveDump || c.kind == CorrectionKind::kRemoveSighting) {
    item["sha256"] = c.digest;
    if (c.kind == CorrectionKind::kRemoveSighting) item["path"] = c.path;
  } else {
    item["crane"] = NameJson(c.crane);
    item["into"] = NameJson(c.into);
  }
  item["mark"] = c.mark;
  return item;
}

// Prints the correction as it was passed in and does not read it back from the register, so
// made_by and made_at must be filled before the call. When Correct fails, nothing goes to stdout.
int Made(DumpRegister& reg, const RegisterOptions& options, const char* command, const Correction& correction) {
  if (Result<void> made = reg.Correct(correction); !made) {
    std::fprintf(stderr, "zorvel-cli register %s: %s\n", command, Printable(made.error().message).c_str());
    return kRegisterFailed;
  }
  if (options.json) {
    std::fputs(JsonLine(CorrectionJson(correction)).c_str(), stdout);
  } else {
    std::printf("%s (%s, %s)\n", Printable(DescribedCorrection(correction)).c_str(),
                Printable(correction.made_by).c_str(), Printable(correction.made_at).c_str());
  }
  return kRegisterOk;
}

}  // namespace

// The one crane `text` names; none, with the reason on stderr, when it names
// none or several.
std::optional<CraneName> OneCraneNamed(DumpRegister& reg, const char* command, const std::string& text, int& exit) {
  // `exit` is written only on the failing ways out: kRegisterFailed when the lookup fails,
  // kRegisterPartly when no crane matches, kRegisterUsage when several do. On success it keeps the
  // caller's value.
  Result<std::vector<CraneName>> found = reg.CranesGoingBy(text);
  if (!found) {
    std::fprintf(stderr, "zorvel-cli register %s: %s\n", command, Printable(found.error().message).c_str());
    exit = kRegisterFailed;
    return std::nullopt;
  }
  // Only a single match is accepted. Taking the first of several would let a merge or a rename
  // change a crane the user did not mean.
  if (found->size() == 1) return found->front();
  if (found->empty()) {
    std::fprintf(stderr, "zorvel-cli register %s: в реестре %s нет крана \"%s\"\n", command,
                 Printable(reg.name()).c_str(), Printable(text).c_str());
    exit = kRegisterPartly;
    return std::nullopt;
  }
  std::string named;
  for (const CraneName& name : *found) named += (named.empty() ? "" : "; ") + ShownCraneName(name);
  std::fprintf(stderr,
               "zorvel-cli register %s: \"%s\" подходит к нескольким кранам (%zu): %s; назовите один "
               "регистрационным номером или \"марка №зав. номер\"\n",
               command, Printable(text).c_str(), found->size(), Printable(named).c_str());
  exit = kRegisterUsage;
  return std::nullopt;
}


int RunRegisterRemove(const RegisterOptions& options, const std::string& visit_or_digest,
                      const std::optional<std::string>& path) {
  std::unique_ptr<DumpRegister> reg = OpenToCorrect(options, "remove");
  if (!reg) return kRegisterFailed;
  // The answer has two layers: the outer Result fails when the lookup itself fails, the inner
  // optional is empty when the lookup worked but nothing matched. Both must be tested before the
  // entry is used.
  Result<std::optional<RegisterEntry>> found = reg->Find(visit_or_digest);
  if (!found) {
    std::fprintf(stderr, "zorvel-cli register remove: %s\n", Printable(found.error().message).c_str());
    return kRegisterFailed;
  }
  if (!*found) {
    std::fprintf(stderr, "zorvel-cli register remove: в реестре %s нет посещения или дампа \"%s\"\n",
                 Printable(reg->name()).c_str(), Printable(visit_or_digest).c_str());
    return kRegisterPartly;
  }
  Correction correction;
  // Giving a path narrows the removal to one sighting of the dump; without it the dump itself is
  // removed.
  correction.kind = path ? CorrectionKind::kRemoveSighting : CorrectionKind::kRemoveDump;
  // Taken from the entry found, not from the typed text, which may be a visit number.
  correction.digest = (*found)->digest;
  correction.path = path.value_or("");
  return Made(*reg, options, "remove", MadeHere(correction));
}

int RunRegisterCraneMerge(const RegisterOptions& options, const std::string& crane, const std::string& into) {
  std::unique_ptr<DumpRegister> reg = OpenToCorrect(options, "crane merge");
  if (!reg) return kRegisterFailed;
  int exit = kRegisterOk;
  std::optional<CraneName> from = OneCraneNamed(*reg, "crane merge", crane, exit);
  if (!from) return exit;
  // Both names are resolved before anything is written, so a mistake in the second leaves the
  // register as it was. `crane` is the one merged away and `into` the one kept; swapping them
  // reverses the merge.
  std::optional<CraneName> kept = OneCraneNamed(*reg, "crane merge", into, exit);
  if (!kept) return exit;
  Correction correction;
  correction.kind = CorrectionKind::kMergeCranes;
  correction.crane = *from;
  correction.into = *kept;
  return Made(*reg, options, "crane merge", MadeHere(correction));
}

int RunRegisterCraneRename(const RegisterOptions& options, const std::string& crane, const CraneRename& rename) {
  std::unique_ptr<DumpRegister> reg = OpenToCorrect(options, "crane rename");
  if (!reg) return kRegisterFailed;
  int exit = kRegisterOk;
  std::optional<CraneName> from = OneCraneNamed(*reg, "crane rename", crane, exit);
  if (!from) return exit;
  Correction correction;
  correction.kind = CorrectionKind::kRenameCrane;
  correction.crane = *from;
  // A part that was not given keeps its stored value. Renaming model M, serial 101, registration
  // A5 with only the serial 102 gives M, 102, A5. Only typed parts go through IdentityText; kept
  // ones are copied as stored.
  correction.into = {rename.model ? IdentityText(*rename.model) : from->model,
                     rename.serial ? IdentityText(*rename.serial) : from->serial,
                     rename.registration ? IdentityText(*rename.registration) : from->registration};
  // Compared after IdentityText, so typed text that differs from the stored name only before that
  // step counts as no change.
  if (correction.into == correction.crane) {
    std::fprintf(stderr, "zorvel-cli register crane rename: у крана %s уже это название; реестр не изменен\n",
                 Printable(ShownCraneName(*from)).c_str());
    return kRegisterUsage;
  }
  // One of the two numbers is enough: a crane with registration A5 may lose its serial, but a
  // model alone is refused.
  if (correction.into.serial.empty() && correction.into.registration.empty()) {
    std::fprintf(stderr,
                 "zorvel-cli register crane rename: кран без заводского и регистрационного номеров не узнать; "
                 "реестр не изменен\n");
    return kRegisterUsage;
  }
  return Made(*reg, options, "crane rename", MadeHere(correction));
}

int RunRegisterCorrections(const RegisterOptions& options) {
  std::unique_ptr<DumpRegister> reg = OpenToCorrect(options, "corrections", RegisterAccess::kExisting);
  if (!reg) return kRegisterFailed;
  Result<std::vector<Correction>> corrections = reg->Corrections();
  if (!corrections) {
    std::fprintf(stderr, "zorvel-cli register corrections: %s\n", Printable(corrections.error().message).c_str());
    return kRegisterFailed;
  }
  if (options.json) {
    json out = json::array();
    for (const Correction& c : *corrections) out.push_back(CorrectionJson(c));
    std::fputs(JsonLine(out).c_str(), stdout);
    return kRegisterOk;
  }
  // With no corrections the loop below does nothing, so this sentence is the whole output; the
  // JSON form gives an empty array instead.
  if (corrections->empty()) std::printf("В реестре %s исправлений нет.\n", Printable(reg->name()).c_str());
  for (const Correction& c : *corrections) {
    std::printf("%s\t%s\t%s\n", Printable(c.made_at).c_str(), Printable(c.made_by).c_str(),
                Printable(DescribedCorrection(c)).c_str());
  }
  return kRegisterOk;
}

}  // namespace zorvel::cli
