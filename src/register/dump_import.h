#pragma once
// Adding files and folders to the register: what `zorvel-cli register add`
// runs, and what a saved reading or a made report adds in passing.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/local_time.h"
#include "base/result.h"
#include "base/stop_token.h"
#include "register/dump_register.h"
#include "workspace/data_locations.h"

namespace zorvel {

struct ImportRefusal {
  std::filesystem::path path;
  std::string reason;  // the whole message, naming the file
  // Of a damaged dump: the stored reading whose image it repeats, which it
  // is kept as a damaged copy of; 0 for none.
  std::int64_t copy_of = 0;
};

struct ImportSummary {
  std::size_t added = 0;  // new to the register
  std::size_t known = 0;  // already there: only where it was seen is added
  // Kept, but no model recognises them (counted in added or known too).
  std::vector<std::filesystem::path> unrecognised;
  std::vector<ImportRefusal> refused;
  // Kept as damaged, with why (DumpDamage); counted in added too, and in
  // unrecognised when no model recognises them either.
  std::vector<ImportRefusal> damaged;
  // In the folders given, not read (CollectDumpFiles); named to add by name.
  std::vector<std::filesystem::path> skipped;
  bool stopped = false;
};

// done of total files, and the one now read.
using ImportProgress = std::function<void(std::size_t done, std::size_t total, const std::filesystem::path& file)>;

// The files `paths` name: a file as it is, whatever its name; of a folder,
// every .rpk, .sai and .pkd file below it (extensions compared exactly).
// A symbolic link to a folder is followed when `paths` names it, never
// below, so a link that loops back ends no walk; a folder that cannot be
// read is refused. Absolute, in name order per folder, each file once.
// `skipped`, when given, gets the files of the folders that may be dumps but
// are not read: an extension that differs in letter case only ("UPPER.SAI"),
// or none at all.
std::vector<std::filesystem::path> CollectDumpFiles(std::span<const std::filesystem::path> paths,
                                                    std::vector<ImportRefusal>& refused,
                                                    std::vector<std::filesystem::path>* skipped = nullptr);

// Files per transaction of an import: a failure or a stop loses at most one
// batch, another process waits for the register at most one batch long, and
// the workers have enough to share.
inline constexpr std::size_t kImportBatch = 32;
// Reading and describing dumps is bound by the processor; more workers than
// cores only wait for the one writer.
inline constexpr unsigned kMaxImportJobs = 16;

// `asked` workers, or for 0 one per processor core (at most kMaxImportJobs).
unsigned ImportJobs(unsigned asked);

// Each file read, digested and, when the register does not know it yet,
// described on `jobs` worker threads (0: ImportJobs(0)); this thread alone
// writes, kImportBatch files to a transaction. The register and the summary
// are the same for any number of workers. A file that cannot be a dump is
// refused with its reason and the rest go on; an error of the register
// itself ends the import (what was added stays). Progress is called on this
// thread. The data locations are no longer read: a dump is described from
// its bytes and the model rows alone.
Result<ImportSummary> ImportDumps(DumpRegister& target, std::span<const std::filesystem::path> paths,
                                  const DataLocations& locations, const ImportProgress& progress = {},
                                  const StopToken& stop = {}, unsigned jobs = 0);

// One file, as a saved reading or a report adds it.
Result<AddOutcome> ImportDumpFile(DumpRegister& target, const std::filesystem::path& file,
                                  const DataLocations& locations);

}  // namespace zorvel
