/*
 * Asks the register for the visits of the recorder a passport names, picks the last one that is
 * the same recorder, and copies its crane fields into a copy of the reading wherever the reading
 * leaves them blank.
 */
#include "app/crane_fields_from_register.h"

#include <string>

#include "logs/dump_compare.h"
#include "register/register_entry.h"

namespace zorvel {

Result<std::optional<CraneFieldsTaken>> CraneFieldsFromRegister(DumpRegister& reg, const PassportFields& reading) {
  if (!RecorderSerialKnown(reading[kDeviceSerialEntry])) return std::optional<CraneFieldsTaken>();
  Result<std::vector<RegisterEntry>> visits = reg.Visits(reading[kModelEntry] + " №" + reading[kDeviceSerialEntry]);
  if (!visits) return visits.error();
  // Oldest first: the last of the same recorder is the one to take from.
  const RegisterEntry* last = nullptr;
  for (const RegisterEntry& entry : *visits) {
    if (SameRecorder(entry.passport, reading)) last = &entry;
  }
  if (last == nullptr) return std::optional<CraneFieldsTaken>();
  const std::string serial = IdentityText(reading[kCraneSerialEntry]);
  // A blank serial in the reading passes and may itself be filled below. A serial that differs
  // from the visit's ends the proposal, so one crane's fields are not mixed into another's.
  if (!serial.empty() && serial != IdentityText(last->crane_serial())) return std::optional<CraneFieldsTaken>();
  CraneFieldsTaken proposal{reading, {}, last->visit};
  for (const std::size_t entry : kCraneEntries) {
    // What the reading states is kept, even where the register disagrees.
    if (!IdentityText(reading[entry]).empty() || IdentityText(last->passport[entry]).empty()) continue;
    proposal.passport[entry] = last->passport[entry];
    proposal.taken.push_back(entry);
  }
  if (proposal.taken.empty()) return std::optional<CraneFieldsTaken>();
  return std::optional<CraneFieldsTaken>(std::move(proposal));
}

}  // namespace zorvel
