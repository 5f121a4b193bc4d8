#include "register/dump_import.h"

#include <algorithm>
#include <system_error>

#include "base/file_io.h"
#include "register/dump_description.h"
#include "register/dump_digest.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

bool HasDumpExtension(const fs::path& path) {
  const DumpKind kind = KindOfFile(path.filename().string());
  return kind == DumpKind::kRpk || kind == DumpKind::kSai || kind == DumpKind::kPkd;
}

void CollectFolder(const fs::path& folder, std::vector<fs::path>& files, std::vector<ImportRefusal>& refused) {
  std::error_code ec;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    refused.push_back({folder, "Не удалось прочитать папку " + Quoted(folder) + ": " + ec.message()});
    return;
  }
  std::vector<fs::path> found;
  for (; walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    if (ec) {
      refused.push_back({walk->path(), "Не удалось прочитать папку " + Quoted(walk->path()) + ": " + ec.message()});
      break;
    }
    const fs::directory_entry& entry = *walk;
    std::error_code kind_error;
    if (entry.is_directory(kind_error) && !entry.is_symlink(kind_error)) continue;
    if (HasDumpExtension(entry.path())) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
}

}  // namespace

std::vector<fs::path> CollectDumpFiles(std::span<const fs::path> paths, std::vector<ImportRefusal>& refused) {
  std::vector<fs::path> files;
  for (const fs::path& given : paths) {
    std::error_code ec;
    const fs::path path = fs::absolute(given, ec).lexically_normal();
    const fs::file_status link = fs::symlink_status(path, ec);
    if (!fs::exists(link)) {
      refused.push_back({path, "Файл " + Quoted(given) + " не найден"});
    } else if (fs::is_directory(link)) {
      CollectFolder(path, files, refused);
    } else {
      // Anything else, a link, a FIFO, a device among them, is judged when it is read.
      files.push_back(path);
    }
  }
  return files;
}

namespace {

struct FileAdded {
  AddOutcome outcome = AddOutcome::kKnown;
  bool recognised = true;
};

Result<FileAdded> AddDumpBytes(DumpRegister& target, const fs::path& file, const std::string& bytes,
                               const DataLocations& locations) {
  const LocalDateTime now = Now();
  const std::string digest = DumpDigest(bytes);
  Result<bool> known = target.Knows(digest);
  if (!known) return known.error();
  RegisterEntry entry;
  if (*known) {
    // Reading it again would tell nothing new: only where it was seen.
    entry.digest = digest;
    const std::string time = SightingTime(now);
    entry.sightings.push_back({file.string(), time, time});
  } else {
    entry = DescribeDump(file, bytes, locations, now);
  }
  Result<AddOutcome> added = target.Add(entry);
  if (!added) return added.error();
  return FileAdded{*added, *known || entry.recognised};
}

}  // namespace

Result<AddOutcome> ImportDumpFile(DumpRegister& target, const fs::path& file, const DataLocations& locations) {
  Result<std::string> bytes = ReadDumpBytes(file);
  if (!bytes) return bytes.error();
  std::error_code ec;
  Result<FileAdded> added = AddDumpBytes(target, fs::absolute(file, ec).lexically_normal(), *bytes, locations);
  if (!added) return added.error();
  return added->outcome;
}

Result<ImportSummary> ImportDumps(DumpRegister& target, std::span<const fs::path> paths, const DataLocations& locations,
                                  const ImportProgress& progress, const StopToken& stop) {
  ImportSummary summary;
  const std::vector<fs::path> files = CollectDumpFiles(paths, summary.refused);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (stop.requested()) {
      summary.stopped = true;
      break;
    }
    if (progress) progress(i, files.size(), files[i]);
    Result<std::string> bytes = ReadDumpBytes(files[i]);
    if (!bytes) {
      summary.refused.push_back({files[i], bytes.error().message});
      continue;
    }
    Result<FileAdded> added = AddDumpBytes(target, files[i], *bytes, locations);
    if (!added) return added.error();
    (added->outcome == AddOutcome::kNew ? summary.added : summary.known) += 1;
    if (!added->recognised) summary.unrecognised.push_back(files[i]);
  }
  if (progress && !summary.stopped) progress(files.size(), files.size(), {});
  return summary;
}

}  // namespace zorvel
