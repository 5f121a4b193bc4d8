/*
 * Turns a register entry back into a dump file on disk. WriteStoredDump takes its bytes through
 * StoredDumpBytes, which hands them out only after CheckStoredDump passes, so a damaged entry
 * fails before a folder is made. StoredDumpName picks the file's name from the sightings, apart
 * from that check.
 */
#include "register/stored_dump_file.h"

#include <algorithm>

#include "base/file_io.h"
#include "base/system_error_text.h"
#include "base/utf8_path.h"
#include "register/dump_digest.h"

namespace zorvel {

std::string StoredDumpName(const RegisterEntry& entry) {
  const auto latest = std::max_element(entry.sightings.begin(), entry.sightings.end(),
                                       [](const Sighting& a, const Sighting& b) { return a.last_seen < b.last_seen; });
  if (latest != entry.sightings.end()) {
    const std::string name = PathToUtf8(PathFromUtf8(latest->path).filename());
    // A path ending in a separator has an empty last part, and "." or ".." would name a folder;
    // such a sighting falls through to the digest.
    if (!name.empty() && name != "." && name != "..") return name;
  }
  return entry.digest.substr(0, 12) + entry.file_kind;
}

Result<void> CheckStoredDump(const RegisterEntry& entry) {
  // The size is compared first, so a wrong length is refused without hashing.
  if (entry.bytes.size() != entry.size || DumpDigest(entry.bytes) != entry.digest) {
    return Error{"Дамп посещения " + std::to_string(entry.visit) +
                 " поврежден в реестре: содержимое не совпадает с хешем SHA-256"};
  }
  return Ok();
}

Result<std::string> StoredDumpBytes(const RegisterEntry& entry) {
  if (Result<void> sound = CheckStoredDump(entry); !sound) return sound.error();
  return entry.bytes;
}

Result<std::filesystem::path> WriteStoredDump(const RegisterEntry& entry, const std::filesystem::path& folder) {
  Result<std::string> bytes = StoredDumpBytes(entry);
  if (!bytes) return bytes.error();
  const std::filesystem::path own = folder / std::to_string(entry.visit);
  std::error_code ec;
  std::filesystem::create_directories(own, ec);
  if (ec) return Error{"Не создана папка " + PathToUtf8(own) + ": " + SystemErrorText(ec.value())};
  const std::filesystem::path path = own / PathFromUtf8(StoredDumpName(entry));
  if (Result<void> written = WriteFileAtomically(path, *bytes); !written) return written.error();
  return path;
}

}  // namespace zorvel
