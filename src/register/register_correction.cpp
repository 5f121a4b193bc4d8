/*
 * Turns corrections into their stored names, their identifying marks and their Russian
 * descriptions. MadeHere stamps a correction with time and author and then digests it, so the mark
 * covers the stamp too.
 */
#include "register/register_correction.h"

#include <ctime>

#include "base/computer_identity.h"
#include "register/dump_digest.h"

namespace zorvel {
namespace {

// Read in both directions by the two lookups below, and the names also enter the digested text:
// changing one changes the marks computed for that kind.
constexpr std::pair<CorrectionKind, std::string_view> kKindNames[] = {
    {CorrectionKind::kRemoveDump, "remove"},
    {CorrectionKind::kRemoveSighting, "remove-sighting"},
    {CorrectionKind::kMergeCranes, "merge"},
    {CorrectionKind::kRenameCrane, "rename"},
};

std::string MarkOf(const Correction& c) {
  // Fields joined by a byte no field holds, so that no two corrections share
  // the text digested.
  std::string text(CorrectionKindName(c.kind));
  // The order is part of the mark. Empty fields still add their separator, so a value can't slide
  // into its neighbour's place: digest "a" with no path differs from path "a" with no digest.
  for (const std::string* field : {&c.digest, &c.path, &c.crane.model, &c.crane.serial, &c.crane.registration,
                                   &c.into.model, &c.into.serial, &c.into.registration, &c.made_at, &c.made_by}) {
    text += '\x1f';
    text += *field;
  }
  return DumpDigest(text);
}

}  // namespace

std::string_view CorrectionKindName(CorrectionKind kind) {
  for (const auto& [k, name] : kKindNames) {
    if (k == kind) return name;
  }
  // A kind absent from the table gets an empty name.
  return {};
}

std::optional<CorrectionKind> CorrectionKindNamed(std::string_view name) {
  for (const auto& [kind, n] : kKindNames) {
    if (n == name) return kind;
  }
  return std::nullopt;
}

Correction MadeHere(Correction correction) {
  const ComputerIdentity here = ThisComputer();
  correction.made_at = LocalTimeWithZone(std::time(nullptr));
  correction.made_by = here.user + "@" + here.computer;
  // Comes last, because the mark digests made_at and made_by.
  correction.mark = MarkOf(correction);
  return correction;
}

std::string DescribedCorrection(const Correction& c) {
  switch (c.kind) {
    case CorrectionKind::kRemoveDump:
      return "дамп " + c.digest + " удален из реестра";
    case CorrectionKind::kRemoveSighting:
      return "у дампа " + c.digest + " удалено место " + c.path;
    case CorrectionKind::kMergeCranes:
      return "кран " + ShownCraneName(c.crane) + " объединен с краном " + ShownCraneName(c.into);
    case CorrectionKind::kRenameCrane:
      return "кран " + ShownCraneName(c.crane) + " переименован в " + ShownCraneName(c.into);
  }
  return {};
}

}  // namespace zorvel
