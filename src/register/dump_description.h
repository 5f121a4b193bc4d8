#pragma once
// Reading a dump file for the register: the bytes, checked to be a dump at all,
// and what the program reads from them, as the file browser and the logs tab
// read it.
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/local_time.h"
#include "base/result.h"
#include "register/register_entry.h"

namespace zorvel {

// The version of DescribeDump's derivation, stored with each description: a
// register can tell the summaries an older program made (which may differ
// from what this one derives from the same bytes) from its own.
//   1: the logs and counters as the report's layout file wrote them into the
//      template's cells: the log titles were the template's sheet names, the
//      ВИТ-3 years the computer's clock's.
//   2: from the bytes and the model rows alone; the ВИТ-3 years against the
//      dump's own reading date.
inline constexpr int kDescriberVersion = 2;

// Nothing shorter than the recorder's memory can be a dump; a dump file is the
// memory with a passport or a trailer of a few hundred bytes.
inline constexpr std::uint64_t kMaxDumpFileSize = std::uint64_t{1} << 20;

// The file's bytes. Refused with a Russian message naming the file: anything
// that is not a regular file (a FIFO is never opened), a symbolic link that
// leads nowhere or in a circle, a file shorter than a dump ("усечен") or
// above kMaxDumpFileSize.
Result<std::string> ReadDumpBytes(const std::filesystem::path& path);

// The entry for `bytes`, read from `path`: digest, compressed bytes, and
// passport, counters and logs when a model recognises it, derived from the
// bytes and the model rows alone (no layout file or template), so that every
// machine stores the same description of the same bytes. `seen` is the local
// time for the sighting.
// Never fails: an unrecognised dump or one whose logs cannot be read is kept
// with what could be read.
RegisterEntry DescribeDump(const std::filesystem::path& path, const std::string& bytes, const LocalDateTime& seen);
// The same when the DumpDigest of `bytes` is known already.
RegisterEntry DescribeDump(const std::filesystem::path& path, const std::string& bytes, std::string digest,
                           const LocalDateTime& seen);

// The kind a file named `file_name` is read and kept as: its extension when
// it is a dump's; ".SAI" as ".sai"; a name without one as ".rpk" or ".sai"
// by its length; any other extension as it is (no dump's, then).
std::string KindToReadAs(std::string_view file_name, std::uint64_t size);

// "yyyy-mm-dd hh:mm:ss" of a local time.
std::string SightingTime(const LocalDateTime& t);

}  // namespace zorvel
