#pragma once
// The register of every dump ever seen, over either engine. Safe for several
// processes on one register at once: dumps are added in transactions that
// take the register's write lock first, so writers take turns; the dump's
// digest is unique, and a second process adding the same bytes finds them
// there and adds only where it saw them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/stop_token.h"
#include "register/dump_contents.h"
#include "register/crane_name.h"
#include "register/register_correction.h"
#include "register/register_entry.h"
#include "register/sql_connection.h"

namespace zorvel {

enum class AddOutcome { kNew, kKnown };

// Dumps the register keeps but could not read as a whole reading.
enum class DumpTrouble {
  kUnrecognised,  // no model recognised them
  kDamaged,       // no whole container (damage)
  kLogErrors,     // recognised, but their logs or counters could not be read
};

// One crane with its last reading.
struct CraneSummary {
  std::string crane_model;
  std::string serial;
  std::string registration;
  std::string owner;         // of the last reading's passport
  std::string recorder;      // "ВИТ-5М №1234" of the last reading; "" when unknown
  std::string last_reading;  // "yyyy-mm-dd hh:mm"; "" when no reading has a date
  std::int64_t readings = 0;
};

// A stored dump that does not match its digest, or cannot be unpacked.
struct CheckFinding {
  std::int64_t visit = 0;
  std::string digest;
  std::string problem;
};

// A dump whose passport, counters and logs an older describer derived.
struct OlderDescription {
  std::int64_t visit = 0;
  std::string digest;
  int describer = 0;  // its kDescriberVersion
};

struct CheckSummary {
  std::int64_t dumps = 0;  // checked
  std::vector<CheckFinding> damaged;
  std::vector<std::string> storage_problems;  // of the database itself
  // No damage: what the register shows of them may differ from what this
  // program derives from the same bytes.
  std::vector<OlderDescription> older_descriptions;
};

using CheckProgress = std::function<void(std::int64_t done, std::int64_t total)>;

class DumpRegister {
 public:
  // The connection's database must hold the current schema
  // (PrepareRegisterSchema); OpenRegister does both.
  explicit DumpRegister(std::unique_ptr<SqlConnection> connection);

  const std::string& name() const { return connection_->name(); }
  SqlEngine engine() const { return connection_->engine(); }
  // False once a server's connection is lost: what fails then is no fault
  // of what is stored.
  bool Alive() const { return connection_->Alive(); }

  Result<bool> Knows(std::string_view digest);
  // For a stored damaged dump: the reading whose image it repeats; 0 for none.
  Result<std::int64_t> CopyOf(std::string_view digest);
  // Those of `digests` the register holds, in one query.
  Result<std::set<std::string>> KnownAmong(std::span<const std::string> digests);
  // A known dump gets the entry's sightings added (first and last seen
  // widened); nothing else of it changes.
  Result<AddOutcome> Add(const RegisterEntry& entry);
  // All in one transaction: all are added or none.
  Result<std::vector<AddOutcome>> AddAll(std::span<const RegisterEntry> entries);

  // Every crane, in the order of crane model, serial and registration.
  Result<std::vector<CraneSummary>> Cranes();
  // Listings leave the bytes in the register; Find and Entries unpack them.
  // The readings of the cranes and recorders `crane_or_recorder` names (a
  // serial number, a registration number, or "model №serial"), oldest
  // first, with passport, counters, logs and sightings but not the bytes.
  Result<std::vector<RegisterEntry>> Visits(std::string_view crane_or_recorder);
  // The readings of one crane as Cranes() lists it (its model, serial and
  // registration exactly), oldest first, without the bytes.
  Result<std::vector<RegisterEntry>> CraneReadings(const CraneSummary& crane);
  // Those with `trouble`, in reading order, without the bytes.
  Result<std::vector<RegisterEntry>> DumpsWith(DumpTrouble trouble);
  // A dump by its visit number, with its bytes; none when no dump has it.
  Result<std::optional<RegisterEntry>> FindVisit(std::int64_t visit);
  // A dump by its digest or a start of it (kMinDigestPrefix digits or
  // more), with its bytes. None when no dump has it; an error when the
  // start fits several, or is too short or no digest's.
  Result<std::optional<RegisterEntry>> FindDigest(std::string_view digest);
  // Either: a text of decimal digits alone is a visit number, unless it is
  // also the start of another dump's digest, which is refused as ambiguous.
  Result<std::optional<RegisterEntry>> Find(std::string_view visit_or_digest);

  // For copying: every digest, and the full entries of some.
  Result<std::vector<std::string>> Digests();
  Result<std::vector<RegisterEntry>> Entries(std::span<const std::string> digests);

  // The cranes `crane` names (as Visits takes it: a serial, a registration
  // number, "model №serial", also a former name), as they are listed.
  Result<std::vector<CraneName>> CranesGoingBy(std::string_view crane);

  // Made and recorded in one transaction; refused, with nothing changed,
  // when what it names is not in the register. A removed dump takes its
  // details and sightings with it; its crane's count and latest reading are
  // taken again from the readings left.
  Result<void> Correct(const Correction& correction);
  // Every correction, oldest first.
  Result<std::vector<Correction>> Corrections();
  // Those of `digests` whose dumps were removed here by a correction: copy
  // and the outbox leave them out, so a removal holds against a register
  // that still has the dump. (Added by name again, a dump is added.)
  Result<std::set<std::string>> RemovedAmong(std::span<const std::string> digests);
  // Those of `corrections` this register has not recorded yet (by mark),
  // made as far as what they name is here (a crane it never held is passed
  // over), and recorded, in one transaction. How many were new.
  Result<std::size_t> TakeCorrections(std::span<const Correction> corrections);

  // The dumps gone from this register with no correction recorded: for the
  // outbox, once they are safely in the team's register. Digests it does
  // not hold are passed over.
  Result<void> Forget(std::span<const std::string> digests);

  // Every stored dump unpacked and its digest taken again; the storage's own
  // check too. Nothing is repaired.
  Result<CheckSummary> Check(const CheckProgress& progress = {}, const StopToken& stop = {});

 private:
  Result<AddOutcome> AddInTransaction(const RegisterEntry& entry);
  // `strict`: what the correction names must be here.
  Result<void> ApplyCorrection(const Correction& correction, bool strict);
  Result<void> RecordCorrection(const Correction& correction);
  Result<std::int64_t> IdentityId(std::string_view sql, std::span<const SqlValue> key);
  Result<void> InsertDetails(std::int64_t id, const RegisterEntry& entry);
  Result<void> AddSightings(std::int64_t id, const std::vector<Sighting>& sightings);
  // The dumps `condition` selects (a WHERE clause over dumps), with details.
  Result<std::vector<RegisterEntry>> Load(std::string_view condition, std::span<const SqlValue> parameters,
                                          bool with_content);

  std::unique_ptr<SqlConnection> connection_;
  DumpContents contents_{*connection_};
};

}  // namespace zorvel
