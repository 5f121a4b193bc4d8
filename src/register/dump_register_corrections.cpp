// The register's corrections: made over what the bytes give, recorded as
// rows of their own, carried to other registers by mark.
#include <vector>

#include "register/crane_joining.h"
#include "register/dump_register.h"

namespace zorvel {
namespace {

std::string VisitOrNothing(const std::vector<SqlRow>& rows) {
  return rows.empty() ? std::string() : std::to_string(CellInteger(rows.front()[0]));
}

}  // namespace

Result<std::vector<CraneName>> DumpRegister::CranesGoingBy(std::string_view crane) {
  const std::string key = IdentityText(crane);
  const SqlValue k = std::string_view(key);
  const SqlValue three[] = {k, k, k};
  // "КС-35714 № 17986" and "КС-35714№17986" as "КС-35714 №17986".
  Result<std::vector<SqlRow>> rows = connection_->Query(
      "SELECT model, serial, registration FROM cranes WHERE joined_to IS NULL AND id IN ("
      "SELECT COALESCE(joined_to, id) FROM cranes WHERE serial = ? OR registration = ? OR "
      "replace(model || '№' || serial, ' ', '') = replace(?, ' ', '')) ORDER BY model, serial, registration",
      three);
  if (!rows) return rows.error();
  std::vector<CraneName> names;
  for (const SqlRow& row : *rows) names.push_back({CellText(row[0]), CellText(row[1]), CellText(row[2])});
  return names;
}

Result<void> DumpRegister::Correct(const Correction& correction) {
  WriteTransaction transaction(*connection_);
  if (Result<void> begun = transaction.Begin(); !begun) return begun;
  if (Result<void> made = ApplyCorrection(correction, true); !made) return made;
  if (Result<void> recorded = RecordCorrection(correction); !recorded) return recorded;
  return transaction.Commit();
}

Result<std::size_t> DumpRegister::TakeCorrections(std::span<const Correction> corrections) {
  WriteTransaction transaction(*connection_);
  if (Result<void> begun = transaction.Begin(); !begun) return begun.error();
  std::size_t taken = 0;
  for (const Correction& correction : corrections) {
    const SqlValue mark = std::string_view(correction.mark);
    Result<std::vector<SqlRow>> known = connection_->Query("SELECT id FROM corrections WHERE mark = ?", {&mark, 1});
    if (!known) return known.error();
    if (!known->empty()) continue;
    if (Result<void> made = ApplyCorrection(correction, false); !made) return made.error();
    if (Result<void> recorded = RecordCorrection(correction); !recorded) return recorded.error();
    ++taken;
  }
  if (Result<void> committed = transaction.Commit(); !committed) return committed.error();
  return taken;
}

Result<void> DumpRegister::Forget(std::span<const std::string> digests) {
  WriteTransaction transaction(*connection_);
  if (Result<void> begun = transaction.Begin(); !begun) return begun;
  for (const std::string& digest : digests) {
    Correction removal;
    removal.digest = digest;
    if (Result<void> removed = ApplyCorrection(removal, false); !removed) return removed;
  }
  return transaction.Commit();
}

Result<void> DumpRegister::ApplyCorrection(const Correction& correction, bool strict) {
  auto missing = [&](const std::string& what) -> Result<void> {
    if (!strict) return Ok();
    return Error{"В реестре " + name() + " нет " + what + ": реестр не изменен"};
  };
  switch (correction.kind) {
    case CorrectionKind::kRemoveDump:
    case CorrectionKind::kRemoveSighting: {
      const SqlValue digest = std::string_view(correction.digest);
      Result<std::vector<SqlRow>> found =
          connection_->Query("SELECT id, crane_id FROM dumps WHERE sha256 = ?", {&digest, 1});
      if (!found) return found.error();
      if (found->empty()) return missing("дампа " + correction.digest);
      const SqlValue id = CellInteger(found->front()[0]);
      if (correction.kind == CorrectionKind::kRemoveSighting) {
        const SqlValue place[] = {id, std::string_view(correction.path)};
        Result<std::vector<SqlRow>> seen =
            connection_->Query("SELECT count(*) FROM sightings WHERE dump_id = ? AND path = ?", place);
        if (!seen) return seen.error();
        if (CellInteger(seen->front()[0]) == 0) {
          return missing("места " + correction.path + " у дампа посещения " + VisitOrNothing(*found));
        }
        return connection_->Execute("DELETE FROM sightings WHERE dump_id = ? AND path = ?", place);
      }
      const SqlValue crane = found->front()[1] ? SqlValue(CellInteger(found->front()[1])) : SqlValue(nullptr);
      if (Result<void> detached = contents_.Detach(std::get<std::int64_t>(id)); !detached) return detached;
      for (const char* sql : {"UPDATE cranes SET latest_dump_id = NULL WHERE latest_dump_id = ?",
                              "DELETE FROM dumps WHERE id = ?"}) {
        if (Result<void> done = connection_->Execute(sql, {&id, 1}); !done) return done;
      }
      if (std::holds_alternative<std::int64_t>(crane)) return RecountCrane(*connection_, std::get<std::int64_t>(crane));
      return Ok();
    }
    case CorrectionKind::kMergeCranes:
    case CorrectionKind::kRenameCrane: {
      Result<std::optional<std::int64_t>> crane = CraneNamed(*connection_, correction.crane);
      if (!crane) return crane.error();
      if (!*crane) return missing("крана " + ShownCraneName(correction.crane));
      Result<std::optional<std::int64_t>> into = CraneNamed(*connection_, correction.into);
      if (!into) return into.error();
      if (correction.kind == CorrectionKind::kMergeCranes) {
        if (!*into) return missing("крана " + ShownCraneName(correction.into));
        if (**into == **crane) {
          if (!strict) return Ok();
          return Error{ShownCraneName(correction.crane) + " и " + ShownCraneName(correction.into) +
                       " - уже один кран реестра " + name() + ": реестр не изменен"};
        }
        return MoveCraneInto(*connection_, **crane, **into, true);
      }
      // Another crane going by the new name is merged, not renamed into.
      if (!strict && *into && **into != **crane) return Ok();
      return GiveCraneName(*connection_, **crane, correction.into, true);
    }
  }
  return Ok();
}

Result<void> DumpRegister::RecordCorrection(const Correction& c) {
  const SqlValue row[] = {std::string_view(c.mark),
                          std::string_view(c.made_at),
                          std::string_view(c.made_by),
                          std::string_view(CorrectionKindName(c.kind)),
                          std::string_view(c.digest),
                          std::string_view(c.path),
                          std::string_view(c.crane.model),
                          std::string_view(c.crane.serial),
                          std::string_view(c.crane.registration),
                          std::string_view(c.into.model),
                          std::string_view(c.into.serial),
                          std::string_view(c.into.registration)};
  return connection_->Execute(
      "INSERT INTO corrections (mark, made_at, made_by, action, digest, path, crane_model, crane_serial, "
      "crane_registration, into_model, into_serial, into_registration) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (mark) DO NOTHING",
      row);
}

Result<std::set<std::string>> DumpRegister::RemovedAmong(std::span<const std::string> digests) {
  Result<std::vector<SqlRow>> rows = connection_->Query("SELECT digest FROM corrections WHERE action = 'remove'");
  if (!rows) return rows.error();
  std::set<std::string> removed;
  for (const SqlRow& row : *rows) removed.insert(CellText(row[0]));
  std::set<std::string> among;
  for (const std::string& digest : digests) {
    if (removed.count(digest) != 0) among.insert(digest);
  }
  return among;
}

Result<std::vector<Correction>> DumpRegister::Corrections() {
  Result<std::vector<SqlRow>> rows = connection_->Query(
      "SELECT mark, made_at, made_by, action, digest, path, crane_model, crane_serial, crane_registration, "
      "into_model, into_serial, into_registration FROM corrections ORDER BY id");
  if (!rows) return rows.error();
  std::vector<Correction> corrections;
  for (const SqlRow& row : *rows) {
    const std::optional<CorrectionKind> kind = CorrectionKindNamed(CellText(row[3]));
    // A kind a newer program made is listed by it, not guessed at here.
    if (!kind) continue;
    Correction& c = corrections.emplace_back();
    c.kind = *kind;
    c.mark = CellText(row[0]);
    c.made_at = CellText(row[1]);
    c.made_by = CellText(row[2]);
    c.digest = CellText(row[4]);
    c.path = CellText(row[5]);
    c.crane = {CellText(row[6]), CellText(row[7]), CellText(row[8])};
    c.into = {CellText(row[9]), CellText(row[10]), CellText(row[11])};
  }
  return corrections;
}

}  // namespace zorvel
