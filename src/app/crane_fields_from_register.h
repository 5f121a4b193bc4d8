#pragma once
// What the passport editor proposes for a new reading: the crane fields the
// recorder's image leaves empty (registration number, owner, ...), taken
// from the register's last reading of the same recorder, each marked as
// taken so the window can show where it came from. A recorder moved to
// another crane (its reading names another crane serial) is given nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "dump/dump_format.h"
#include "register/dump_register.h"

namespace zorvel {

// The passport entries of the crane: model, serial, registration, year,
// load group, manufacturer, owner.
inline constexpr std::size_t kCraneEntries[] = {kCraneModelEntry, kCraneSerialEntry, kRegistrationEntry,
                                                kCraneYearEntry,  kLoadGroupEntry,   kManufacturerEntry,
                                                kOwnerEntry};

struct CraneFieldsTaken {
  PassportFields passport;          // the reading's, its empty crane fields filled
  std::vector<std::size_t> taken;   // the entries filled, in index order
  std::int64_t visit = 0;           // the register's reading they came from
};

// None when the register has no earlier reading of the recorder, the reading
// names another crane than that one, or there is nothing to fill.
Result<std::optional<CraneFieldsTaken>> CraneFieldsFromRegister(DumpRegister& reg, const PassportFields& reading);

}  // namespace zorvel
