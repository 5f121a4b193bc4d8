#pragma once
// What the register keeps of one dump: the bytes (compressed), where they
// were seen, and what the program reads from them, so that the register can
// list cranes and readings without unpacking a single dump.
#include <cstdint>
#include <string>
#include <vector>

#include "dump/dump_format.h"
#include "logs/dump_logs.h"

namespace zorvel {

// A path the dump was found under, with the first and last time it was
// seen there: local time "yyyy-mm-dd hh:mm:ss" of the computer that saw it,
// in the zone `zone` ("+03:00"). Readings added before computers were
// recorded have "" for computer, user and zone.
struct Sighting {
  std::string path;
  std::string first_seen;
  std::string last_seen;
  std::string computer = {};
  std::string user = {};
  std::string zone = {};
  friend bool operator==(const Sighting&, const Sighting&) = default;
};

// A scalar field of the recorder's memory the report shows: a counter, a
// running time, a setting.
struct StoredCounter {
  std::string name;
  LogValue value;
  friend bool operator==(const StoredCounter&, const StoredCounter&) = default;
};

// One table of the report: how many records it held and the dates of the
// earliest and the latest, as the report writes them ("" without dates).
struct LogSummary {
  std::string title;
  std::int64_t records = 0;
  std::string first_date;
  std::string last_date;
  friend bool operator==(const LogSummary&, const LogSummary&) = default;
};

// The decimal separator of the texts of stored counters ("46,02").
inline constexpr char kStoredDecimalSeparator = ',';

struct RegisterEntry {
  // The register's number of this reading; 0 before it is stored.
  std::int64_t visit = 0;
  std::string digest;  // DumpDigest of the bytes
  std::uint64_t size = 0;
  std::string bytes;       // the dump itself; empty in listings
  std::string file_kind;   // the extension it was seen with: ".rpk", ".sai", ".pkd", ...
  // A model recognised the dump. An unrecognised dump is kept with its paths
  // and bytes, and nothing is read from it.
  bool recognised = false;
  PassportFields passport;  // entry 0 the model
  // Passport entry 16 as "yyyy-mm-dd hh:mm", which sorts; "" when it holds no date.
  std::string reading_date;
  std::vector<StoredCounter> counters;
  std::vector<LogSummary> logs;
  // Why the logs and counters could not be read from a recognised dump.
  std::string logs_error;
  // The version of the describer (kDescriberVersion) that derived the
  // passport, counters and logs above from the bytes; 0 for an entry that
  // carries sightings only.
  int describer = 0;
  // Why the bytes are no whole container (DumpDamage); empty when they are.
  // A damaged dump is kept, but joins no crane and no recorder: it is no
  // reading.
  std::string damage;
  std::vector<Sighting> sightings;
  // The register's crane this reading belongs to; 0 for none, and before it
  // is stored. Readings under different names may share it.
  std::int64_t crane = 0;
  // For a damaged dump: the stored reading whose image it repeats (a torn or
  // padded copy of it); 0 for none, and before it is stored.
  std::int64_t copy_of = 0;

  const std::string& model() const { return passport[0]; }
  const std::string& recorder_serial() const { return passport[3]; }
  const std::string& crane_model() const { return passport[5]; }
  const std::string& crane_serial() const { return passport[6]; }
  const std::string& registration() const { return passport[7]; }
  const std::string& owner() const { return passport[11]; }
};

// The identities the register groups readings by, in the form they are
// compared in: blanks around dropped, letters upper case (Latin and
// Cyrillic), so "ab12 " and "AB12" are one serial number.
std::string IdentityText(std::string_view text);

// The recorder: model and recorder serial number; "" when either is missing.
std::string RecorderKeyOf(const RegisterEntry& entry);
// The crane: crane model, serial and registration number; "" when both the
// serial and the registration number are missing.
bool HasCraneIdentity(const RegisterEntry& entry);

// "dd.mm.yyyy hh:mm" of passport entry 16 as "yyyy-mm-dd hh:mm"; "" for
// anything that is not a date.
std::string SortableReadingDate(std::string_view passport_date);
// "yyyy-mm-dd hh:mm" back as "dd.mm.yyyy hh:mm".
std::string ShownReadingDate(std::string_view sortable);

}  // namespace zorvel
