#pragma once
// A dump kept in the register written out as a file again: the window's
// "Сохранить как…" of a reading and `zorvel-cli register export`.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/output_target.h"
#include "register/dump_register.h"

namespace zorvel {

enum class ExportEnd {
  kWritten,
  kNotFound,    // no dump has that visit number or digest
  kFailed,      // the register failed, or its stored bytes did not unpack
  kNotWritten,  // the output was refused or could not be written
};

// How the dump to write is named: a visit number or a digest (DumpRegister's
// Find), or with `visit_only` a visit number alone.
struct DumpToExport {
  DumpToExport(std::string name, bool visit = false) : text(std::move(name)), visit_only(visit) {}
  std::string text;
  bool visit_only;
};

struct ExportOutcome {
  ExportEnd end = ExportEnd::kFailed;
  RegisterEntry entry;  // what was found, without its bytes
  std::string message;  // what failed, naming the file; empty otherwise
};

// `program_files`: what no output may replace; the register's own file (for
// an SQLite `register_target`) and the files SQLite keeps beside it are added
// to them, the latter by name too, as they come and go. An existing
// `output` is replaced only when `replace_existing` (a choice the user made
// knowing it is there): one dump is easily written over another.
ExportOutcome ExportStoredDump(DumpRegister& reg, const DumpToExport& name, const std::filesystem::path& output,
                               ProtectedFiles program_files, std::string_view register_target, bool replace_existing);

}  // namespace zorvel
