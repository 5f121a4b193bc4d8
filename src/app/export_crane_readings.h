#pragma once
// Every reading of one crane written out of the register into a folder, each
// named as the window names a saved reading ("КС-35714 №17986 14.09.2023
// 16-05.rpk"): a crane's whole history handed to its owner or an inspector.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/export_stored_dump.h"
#include "register/crane_name.h"

namespace zorvel {

// The name a stored reading is written under: crane, serial and reading
// date from its passport, and the kind it was kept as.
std::string StoredReadingFileName(const RegisterEntry& reading);

struct CraneExport {
  bool found = false;  // the register has the crane
  std::string failure;  // the register failed: nothing more was tried
  std::vector<ExportOutcome> readings;  // oldest first
  std::vector<std::filesystem::path> files;  // each reading's file, in the same order
};

// Into `folder` (made when missing); two readings of one minute get " (2)"
// and so on. Existing files are replaced only when `replace_existing`.
CraneExport ExportCraneReadings(DumpRegister& reg, const CraneName& crane, const std::filesystem::path& folder,
                                const ProtectedFiles& program_files, std::string_view register_target,
                                bool replace_existing);

}  // namespace zorvel
