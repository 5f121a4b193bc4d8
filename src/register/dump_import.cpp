#include "register/dump_import.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "base/computer_identity.h"
#include "base/file_io.h"
#include "base/utf8_path.h"
#include "register/dump_damage.h"
#include "register/dump_description.h"
#include "register/dump_digest.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

bool HasDumpExtension(const fs::path& path) {
  const DumpKind kind = KindOfFile(PathToUtf8(path.filename()));
  return kind == DumpKind::kRpk || kind == DumpKind::kSai || kind == DumpKind::kPkd;
}

// ".SAI" or no extension at all: perhaps a dump, but extensions are compared
// exactly, so it is named rather than read.
bool MaybeADump(const fs::path& path) {
  const std::string name = PathToUtf8(path.filename());
  std::string extension(FileExtension(name));
  // A hidden file (".directory") is the desktop's, not a reading.
  if (extension.empty() || extension == name) return !name.empty() && name.front() != '.';
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".rpk" || extension == ".sai" || extension == ".pkd";
}

void CollectFolder(const fs::path& folder, std::vector<fs::path>& files, std::vector<ImportRefusal>& refused,
                   std::vector<fs::path>* skipped) {
  std::error_code ec;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    refused.push_back({folder, "Не удалось прочитать папку " + Quoted(folder) + ": " + ec.message()});
    return;
  }
  std::vector<fs::path> found;
  std::vector<fs::path> passed;
  for (; walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    if (ec) {
      refused.push_back({walk->path(), "Не удалось прочитать папку " + Quoted(walk->path()) + ": " + ec.message()});
      break;
    }
    const fs::directory_entry& entry = *walk;
    std::error_code kind_error;
    if (entry.is_directory(kind_error) && !entry.is_symlink(kind_error)) continue;
    if (HasDumpExtension(entry.path())) {
      found.push_back(entry.path());
    } else if (skipped != nullptr && entry.is_regular_file(kind_error) && MaybeADump(entry.path())) {
      passed.push_back(entry.path());
    }
  }
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  if (skipped == nullptr) return;
  std::sort(passed.begin(), passed.end());
  skipped->insert(skipped->end(), passed.begin(), passed.end());
}

}  // namespace

std::vector<fs::path> CollectDumpFiles(std::span<const fs::path> paths, std::vector<ImportRefusal>& refused,
                                       std::vector<fs::path>* skipped) {
  std::vector<fs::path> files;
  for (const fs::path& given : paths) {
    std::error_code ec;
    const fs::path path = fs::absolute(given, ec).lexically_normal();
    const fs::file_status link = fs::symlink_status(path, ec);
    if (!fs::exists(link)) {
      refused.push_back({path, "Файл " + Quoted(given) + " не найден"});
    } else if (fs::is_directory(link) || (fs::is_symlink(link) && fs::is_directory(fs::status(path, ec)))) {
      // A link to a folder named here is followed, once: links met inside
      // are not, so no walk loops.
      CollectFolder(path, files, refused, skipped);
    } else {
      // Anything else, a link, a FIFO, a device among them, is judged when it is read.
      files.push_back(path);
    }
  }
  // Overlapping arguments name a file once: it is one file, not a known one.
  std::set<fs::path> seen;
  std::erase_if(files, [&seen](const fs::path& file) { return !seen.insert(file).second; });
  if (skipped != nullptr) {
    std::erase_if(*skipped, [&seen](const fs::path& file) { return !seen.insert(file).second; });
  }
  return files;
}

namespace {

// Where this computer saw them: a team's register gathers the readings of
// several laptops, perhaps in different zones.
void MarkSeenHere(RegisterEntry& entry, const ComputerIdentity& here, const std::string& zone) {
  for (Sighting& seen : entry.sightings) {
    seen.computer = here.computer;
    seen.user = here.user;
    seen.zone = zone;
  }
}

struct FileAdded {
  AddOutcome outcome = AddOutcome::kKnown;
  bool recognised = true;
};

Result<FileAdded> AddDumpBytes(DumpRegister& target, const fs::path& file, const std::string& bytes) {
  const LocalDateTime now = Now();
  const std::string digest = DumpDigest(bytes);
  Result<bool> known = target.Knows(digest);
  if (!known) return known.error();
  RegisterEntry entry;
  if (*known) {
    // Reading it again would tell nothing new: only where it was seen.
    entry.digest = digest;
    const std::string time = SightingTime(now);
    entry.sightings.push_back({PathToUtf8(file), time, time});
  } else {
    entry = DescribeDump(file, bytes, digest, now);
    entry.damage = DumpDamage(entry.file_kind, bytes);
  }
  MarkSeenHere(entry, ThisComputer(), UtcOffsetText(std::time(nullptr)));
  Result<AddOutcome> added = target.Add(entry);
  if (!added) return added.error();
  return FileAdded{*added, *known || entry.recognised};
}

}  // namespace

Result<AddOutcome> ImportDumpFile(DumpRegister& target, const fs::path& file, const DataLocations&) {
  Result<std::string> bytes = ReadSettledDumpBytes(file);
  if (!bytes) return bytes.error();
  std::error_code ec;
  Result<FileAdded> added = AddDumpBytes(target, fs::absolute(file, ec).lexically_normal(), *bytes);
  if (!added) return added.error();
  return added->outcome;
}

namespace {

// One file of a batch, as the workers leave it for the writer.
struct BatchFile {
  std::optional<std::string> refusal;
  std::string bytes;
  std::string digest;
  RegisterEntry entry;
  bool described = false;
};

// `work(i)` for each i below `count`, on `jobs` threads (this one among
// them); each i once. Nothing is started once `stop` asks.
void InParallel(std::size_t count, unsigned jobs, const StopToken& stop, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next = 0;
  auto take = [&] {
    for (std::size_t i = next++; i < count && !stop.requested(); i = next++) work(i);
  };
  std::vector<std::jthread> helpers;
  for (unsigned j = 1; j < jobs && j < count; ++j) helpers.emplace_back(take);
  take();
}

}  // namespace

unsigned ImportJobs(unsigned asked) {
  if (asked != 0) return asked;
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxImportJobs);
}

namespace {

// A batch read, digested and described, its entries waiting to be written.
struct DescribedBatch {
  std::size_t first = 0;
  std::vector<BatchFile> files;
  std::vector<RegisterEntry> entries;
};

// Counts a written batch in the summary, in the files' order, whatever order
// the workers took them in.
void Tally(DumpRegister& target, const std::vector<fs::path>& files, const DescribedBatch& batch,
           const std::vector<AddOutcome>& added, ImportSummary& summary) {
  std::size_t e = 0;
  for (std::size_t i = 0; i < batch.files.size(); ++i) {
    const BatchFile& file = batch.files[i];
    if (file.refusal) {
      summary.refused.push_back({files[batch.first + i], *file.refusal});
      continue;
    }
    const AddOutcome outcome = added[e];
    const RegisterEntry& entry = batch.entries[e++];
    (outcome == AddOutcome::kNew ? summary.added : summary.known) += 1;
    if (file.described && outcome == AddOutcome::kNew && !entry.damage.empty()) {
      // Damaged files are rare: one look each at what they were kept as.
      Result<std::int64_t> copy_of = target.CopyOf(entry.digest);
      summary.damaged.push_back({files[batch.first + i], entry.damage, copy_of ? *copy_of : 0});
    }
    if (file.described && outcome == AddOutcome::kNew && !entry.recognised) {
      summary.unrecognised.push_back(files[batch.first + i]);
    }
  }
}

// How an error of the register ends an import: a stop that ended a wait is
// a stop; anything else is the error, with what was stored before it, which
// stays.
Result<ImportSummary> Ended(ImportSummary summary, const Error& error, const StopToken& stop) {
  if (stop.requested()) {
    summary.stopped = true;
    return summary;
  }
  if (summary.added + summary.known == 0) return error;
  return Error{error.message + ". До ошибки сохранено: новых дампов " + std::to_string(summary.added) +
               ", уже бывших в реестре " + std::to_string(summary.known)};
}

Result<std::vector<AddOutcome>> AddGuarded(DumpRegister& target, const std::vector<RegisterEntry>& entries) {
  try {
    return target.AddAll(entries);
  } catch (const std::exception& e) {
    return Error{std::string("Запись в реестр не удалась: ") + e.what()};
  }
}

}  // namespace

Result<ImportSummary> ImportDumps(DumpRegister& target, std::span<const fs::path> paths, const DataLocations&,
                                  const ImportProgress& progress, const StopToken& stop, unsigned jobs) {
  ImportSummary summary;
  const std::vector<fs::path> files = CollectDumpFiles(paths, summary.refused, &summary.skipped);
  jobs = ImportJobs(jobs);
  // Each batch: the files read and digested on the workers, the digests the
  // register knows asked at once, the new dumps described on the workers,
  // and all of it written in one transaction by one thread at a time. The
  // previous batch is written while this one is described, so the workers do
  // not wait for the writer; the register is asked about this batch before
  // that write begins, so a dump repeated in the two is described twice and
  // counted once.
  std::optional<DescribedBatch> pending;
  const ComputerIdentity here = ThisComputer();
  for (std::size_t first = 0; first < files.size(); first += kImportBatch) {
    if (stop.requested()) {
      summary.stopped = true;
      break;
    }
    if (progress) progress(first, files.size(), files[first]);
    const std::size_t count = std::min(kImportBatch, files.size() - first);
    DescribedBatch current;
    current.first = first;
    std::vector<BatchFile>& batch = current.files;
    batch.assign(count, {});
    InParallel(count, jobs, stop, [&](std::size_t i) {
      Result<std::string> bytes = ReadSettledDumpBytes(files[first + i]);
      if (!bytes) {
        batch[i].refusal = bytes.error().message;
        return;
      }
      batch[i].bytes = std::move(*bytes);
      batch[i].digest = DumpDigest(batch[i].bytes);
    });
    if (stop.requested()) {
      summary.stopped = true;
      break;
    }
    std::vector<std::string> digests;
    for (const BatchFile& file : batch) {
      if (!file.refusal) digests.push_back(file.digest);
    }
    Result<std::set<std::string>> known = target.KnownAmong(digests);
    if (!known) return Ended(std::move(summary), known.error(), stop);
    // A dump twice in one batch is described once; its second copy, like a
    // known dump, adds only where it was seen.
    std::set<std::string> described;
    std::vector<std::size_t> to_describe;
    for (std::size_t i = 0; i < count; ++i) {
      if (batch[i].refusal || known->count(batch[i].digest) || !described.insert(batch[i].digest).second) continue;
      to_describe.push_back(i);
    }

    std::optional<Result<std::vector<AddOutcome>>> written;
    {
      std::jthread writer;
      if (pending) writer = std::jthread([&] { written = AddGuarded(target, pending->entries); });
      InParallel(to_describe.size(), jobs, stop, [&](std::size_t n) {
        BatchFile& file = batch[to_describe[n]];
        file.entry = DescribeDump(files[first + to_describe[n]], file.bytes, file.digest, Now());
        file.entry.damage = DumpDamage(file.entry.file_kind, file.bytes);
        file.described = true;
        file.bytes = {};
      });
    }
    if (written) {
      if (!*written) return Ended(std::move(summary), written->error(), stop);
      Tally(target, files, *pending, **written, summary);
      pending.reset();
    }
    if (stop.requested()) {
      summary.stopped = true;
      break;
    }
    const std::string time = SightingTime(Now());
    for (std::size_t i = 0; i < count; ++i) {
      BatchFile& file = batch[i];
      if (file.refusal) continue;
      if (!file.described) {
        // Reading it again would tell nothing new: only where it was seen.
        // Its bytes go now, so a batch waiting for the writer holds none.
        file.bytes = {};
        file.entry.digest = file.digest;
        file.entry.sightings.push_back({PathToUtf8(files[first + i]), time, time});
      }
      MarkSeenHere(file.entry, here, UtcOffsetText(std::time(nullptr)));
      current.entries.push_back(std::move(file.entry));
    }
    pending = std::move(current);
  }
  // A batch described before a stop is written all the same.
  if (pending) {
    Result<std::vector<AddOutcome>> written = AddGuarded(target, pending->entries);
    if (!written) return Ended(std::move(summary), written.error(), stop);
    Tally(target, files, *pending, *written, summary);
  }
  if (progress && !summary.stopped) progress(files.size(), files.size(), {});
  return summary;
}

}  // namespace zorvel
