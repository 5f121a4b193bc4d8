#include "app/export_stored_dump.h"

#include "base/file_io.h"
#include "register/open_register.h"
#include "register/stored_dump_file.h"

namespace zorvel {

ExportOutcome ExportStoredDump(DumpRegister& reg, std::string_view visit_or_digest, const std::filesystem::path& output,
                               ProtectedFiles program_files, std::string_view register_target) {
  ExportOutcome outcome;
  Result<std::optional<RegisterEntry>> found = reg.Find(visit_or_digest);
  if (!found) {
    outcome.message = found.error().message;
    return outcome;
  }
  if (!found->has_value()) {
    outcome.end = ExportEnd::kNotFound;
    return outcome;
  }
  outcome.entry = std::move(**found);
  Result<std::string> bytes = StoredDumpBytes(outcome.entry);
  outcome.entry.bytes.clear();
  if (!bytes) {
    outcome.message = bytes.error().message;
    return outcome;
  }
  if (!IsConnectionString(register_target)) program_files.Add(std::filesystem::path(register_target), "файл реестра");
  Result<void> written = program_files.Check(output);
  if (written) written = WriteFileAtomically(output, *bytes);
  if (!written) {
    outcome.end = ExportEnd::kNotWritten;
    outcome.message = written.error().message;
    return outcome;
  }
  outcome.end = ExportEnd::kWritten;
  return outcome;
}

}  // namespace zorvel
