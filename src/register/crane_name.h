#pragma once
// A name a crane goes by in the register: crane model, serial and
// registration number in the form IdentityText compares them. A crane may
// have several (an earlier registration number, a corrected typo, a crane
// merged into it); the readings follow the crane, not the name.
#include <string>

#include "register/register_entry.h"

namespace zorvel {

struct CraneName {
  std::string model;
  std::string serial;
  std::string registration;
  friend bool operator==(const CraneName&, const CraneName&) = default;
};

inline CraneName CraneNameOf(const RegisterEntry& entry) {
  return {IdentityText(entry.crane_model()), IdentityText(entry.crane_serial()), IdentityText(entry.registration())};
}

// "КС-35714 зав. № 17986 рег. № А-123", as the register's messages name a crane.
inline std::string ShownCraneName(const CraneName& name) {
  std::string shown = name.model.empty() ? std::string("кран") : name.model;
  if (!name.serial.empty()) shown += " зав. № " + name.serial;
  if (!name.registration.empty()) shown += " рег. № " + name.registration;
  return shown;
}

}  // namespace zorvel
