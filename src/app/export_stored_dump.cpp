/*
 * Finds one stored dump by visit number or digest, unpacks its bytes and writes them to a file.
 * Before writing, the output is held against the register's own files, an existing file and the
 * caller's protected files. The outcome starts as kFailed, so the early returns for a register or
 * unpacking failure set only a message.
 */
#include "app/export_stored_dump.h"

#include <charconv>

#include "base/file_io.h"
#include "base/utf8_path.h"
#include "register/open_register.h"
#include "register/register_file_access.h"
#include "register/stored_dump_file.h"

namespace zorvel {

ExportOutcome ExportStoredDump(DumpRegister& reg, const DumpToExport& name, const std::filesystem::path& output,
                               ProtectedFiles program_files, std::string_view register_target, bool replace_existing) {
  ExportOutcome outcome;
  std::int64_t visit = 0;
  // Text that is not a number leaves `visit` at 0.
  if (name.visit_only) std::from_chars(name.text.data(), name.text.data() + name.text.size(), visit);
  Result<std::optional<RegisterEntry>> found = name.visit_only ? reg.FindVisit(visit) : reg.Find(name.text);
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
  // The unpacked bytes are held apart by now; the entry handed back goes without the stored ones,
  // on failure too.
  outcome.entry.bytes.clear();
  if (!bytes) {
    outcome.message = bytes.error().message;
    return outcome;
  }
  Result<void> written = Ok();
  if (!IsConnectionString(register_target)) {
    const std::filesystem::path file = PathFromUtf8(register_target);
    // `program_files` is this call's own copy, so what is added here does not reach the caller's
    // set.
    program_files.Add(file, "файл реестра");
    std::error_code ec;
    const std::filesystem::path shown = std::filesystem::weakly_canonical(output, ec);
    for (std::string_view suffix : kRegisterCompanionSuffixes) {
      std::filesystem::path companion = file;
      companion += std::string(suffix);
      program_files.Add(companion, "файл реестра");
      // The companion may not exist at this moment, so names are compared, not files. The
      // register's path is resolved before the suffix goes on, so a register reached through a
      // link is matched under its real name.
      std::filesystem::path named = std::filesystem::weakly_canonical(file, ec);
      named += std::string(suffix);
      if (!shown.empty() && shown == named) {
        written = Error{"Файл " + Quoted(output) +
                        " не записан: это имя файла, который SQLite ведет рядом с реестром " + Quoted(file)};
      }
    }
  }
  std::error_code ec;
  // symlink_status does not follow links, so a link to nothing counts as an existing file. A
  // status that cannot be read is not `not_found` either, and the output is refused.
  if (written && !replace_existing &&
      std::filesystem::symlink_status(output, ec).type() != std::filesystem::file_type::not_found) {
    written = Error{"Файл " + Quoted(output) + " уже есть; он не заменен (заменить его: --force)"};
  }
  // Each step runs only while `written` holds, so a refusal above keeps its message and nothing is
  // written.
  if (written) written = program_files.Check(output);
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
