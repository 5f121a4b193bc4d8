#pragma once
// A change made to the register by hand, over what the dumps' bytes give: a
// dump or a sighting added by mistake removed, two crane rows merged, a
// crane's model, serial or registration number corrected. Each is kept as a
// row (what, who, when), so the team sees what was changed, and `copy` and
// the outbox carry it to another register, where it is made once.
#include <optional>
#include <string>
#include <string_view>

#include "register/crane_name.h"

namespace zorvel {

enum class CorrectionKind {
  kRemoveDump,      // digest
  kRemoveSighting,  // digest, path
  kMergeCranes,     // crane into `into`
  kRenameCrane,     // crane (its name before) as `into`
};

struct Correction {
  CorrectionKind kind = CorrectionKind::kRemoveDump;
  std::string digest;
  std::string path;
  CraneName crane;
  CraneName into;
  std::string made_at;  // "yyyy-mm-dd hh:mm:ss+03:00"
  std::string made_by;  // "user@computer"
  // The correction's name in every register: the digest of all the above.
  std::string mark;
};

// "remove", "remove-sighting", "merge", "rename": how the rows and the
// JSON name the kinds.
std::string_view CorrectionKindName(CorrectionKind kind);
std::optional<CorrectionKind> CorrectionKindNamed(std::string_view name);

// The correction made now on this computer: made_at, made_by and mark filled in.
Correction MadeHere(Correction correction);

// What it changed, in Russian: "дамп 3f2a… удален", "кран … объединен с …".
std::string DescribedCorrection(const Correction& correction);

}  // namespace zorvel
