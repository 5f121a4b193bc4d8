#pragma once
// Inputs for the register's targets: a mutated dump added to a register, and a
// damaged register file opened and used. Either may be refused with a message;
// neither may crash, hang, or leave the register saying something other than
// what it was given. Shared by the fuzz targets and the regression test that
// replays their findings.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "dump_logs_input.h"
#include "register/dump_compression.h"
#include "register/dump_description.h"
#include "register/dump_digest.h"
#include "register/dump_import.h"
#include "register/open_register.h"
#include "scratch_folder.h"
#include "simulator/simulator.h"
#include "workspace/data_locations.h"

namespace zorvel::fuzz {

// A register that lives in memory only: a fresh one per input costs less than
// a file, and nothing is left behind.
inline constexpr std::string_view kMemoryRegister = ":memory:";

// The input as SplitDumpInput cuts it, added to an empty register; then the
// register must give back exactly those bytes and list what it stored.
inline std::string ExerciseRegisterImport(std::span<const std::uint8_t> input, const std::filesystem::path& folder,
                                          const std::filesystem::path& program_folder) {
  const DumpInput dump = SplitDumpInput(input);
  const std::filesystem::path path = folder / (std::string("dump") + std::string(dump.extension));
  PutFile(path, dump.bytes);
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(kMemoryRegister, RegisterAccess::kCreateIfMissing);
  if (!opened) return "the in-memory register did not open: " + opened.error().message;
  DumpRegister& reg = **opened;
  const std::filesystem::path paths[] = {path};
  Result<ImportSummary> imported = ImportDumps(reg, paths, LocationsInOneFolder(program_folder), {}, {}, 1);
  if (!imported) return "the import failed: " + imported.error().message;
  if (imported->added + imported->known + imported->refused.size() != 1) return "one file, not one outcome";
  if (!imported->refused.empty()) {
    return imported->refused[0].reason.empty() ? "a refusal without a message" : std::string();
  }
  Result<std::optional<RegisterEntry>> found = reg.Find(DumpDigest(dump.bytes));
  if (!found || !found->has_value()) return "the added dump is not found by its digest";
  if ((*found)->bytes != dump.bytes) return "the stored dump does not unpack to the bytes added";
  Result<std::vector<CraneSummary>> cranes = reg.Cranes();
  if (!cranes) return "the crane list failed: " + cranes.error().message;
  for (const CraneSummary& crane : *cranes) {
    Result<std::vector<RegisterEntry>> visits = reg.Visits(crane.serial.empty() ? crane.registration : crane.serial);
    if (!visits) return "the visits failed: " + visits.error().message;
    if (visits->empty()) return "a listed crane without visits";
  }
  Result<CheckSummary> checked = reg.Check();
  if (!checked) return "the check failed: " + checked.error().message;
  if (!checked->damaged.empty() || !checked->storage_problems.empty())
    return "the check finds damage in a new register";
  return {};
}

// A dump of a crane to add to a damaged register; described once.
inline const RegisterEntry& SampleEntry() {
  static const RegisterEntry kEntry = [] {
    const SimulatedDump dump = Simulate(kAllModels[0], 7, DumpKind::kRpk);
    return DescribeDump(dump.file_name, dump.file_bytes, {2024, 1, 1, 0, 0, 0});
  }();
  return kEntry;
}

// The input as a register file: opened, listed, checked and added to. Any
// step may fail with a message; none may crash.
inline std::string ExerciseRegisterOpen(std::span<const std::uint8_t> input, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "register.sqlite";
  std::error_code ec;
  for (const char* extra : {"-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + extra, ec);
  PutFile(file, {reinterpret_cast<const char*>(input.data()), input.size()});
  std::string problem;
  {
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(file.string(), RegisterAccess::kExisting);
    if (!opened) return opened.error().message.empty() ? "a refusal without a message" : std::string();
    DumpRegister& reg = **opened;
    auto said = [&problem](const Error& error) {
      if (error.message.empty() && problem.empty()) problem = "an error without a message";
    };
    if (Result<std::vector<CraneSummary>> cranes = reg.Cranes(); !cranes) said(cranes.error());
    if (Result<std::vector<RegisterEntry>> visits = reg.Visits("1"); !visits) said(visits.error());
    if (Result<std::optional<RegisterEntry>> found = reg.Find("1"); !found) said(found.error());
    if (Result<std::vector<std::string>> digests = reg.Digests(); !digests) {
      said(digests.error());
    } else if (Result<std::vector<RegisterEntry>> entries = reg.Entries(*digests); !entries) {
      said(entries.error());
    }
    if (Result<CheckSummary> checked = reg.Check(); !checked) said(checked.error());
    const RegisterEntry& entry = SampleEntry();
    if (Result<AddOutcome> added = reg.Add(entry); !added) said(added.error());
  }
  for (const char* extra : {"-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + extra, ec);
  return problem;
}

}  // namespace zorvel::fuzz
