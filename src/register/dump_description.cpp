/*
 * Reads a dump file within the size limits and turns its bytes into the RegisterEntry that the
 * register keeps. ReadDumpBytes gives the bytes; DescribeDump settles the kind to read them as,
 * takes the passport, and, for a recognised model, adds the reading date, log summaries and
 * counters. A dump of unknown model or with unreadable logs still yields an entry, with less in
 * it. The description depends on the time passed in as well as on the bytes, so describing a dump
 * again needs the same time.
 */
#include "register/dump_description.h"


#include <cctype>
#include <cerrno>
#include <cstdio>
#include <span>
#include <utility>

#include "base/file_io.h"
#include "base/file_node.h"
#include "base/system_error_text.h"
#include "base/utf8_path.h"
#include "dump/device_model.h"
#include "dump/dump_passport.h"
#include "logs/dump_compare.h"
#include "register/dump_digest.h"
#include "dump/dump_passport.h"
#include "logs/dump_logs.h"

namespace zorvel {
namespace {

// The passport's first entry is tried as a model designation; the bytes are examined only when
// that names no model.
bool Recognised(const std::string& bytes, const PassportFields& passport) {
  if (ModelFromDesignation(passport[0])) return true;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  return RecogniseModel(std::span<const std::uint8_t>(data, bytes.size())).has_value();
}

LogSummary Summarise(const LogTable& table) {
  const LogSpan span = LogSpanOf(table);
  return {table.title, static_cast<std::int64_t>(span.records), span.first.text, span.last.text};
}

}  // namespace

// Tries the extension as spelled, then in lower case, and falls back on the size only for a name
// without a usable extension. A name that is all extension, such as ".backup", counts as having
// none.
std::string KindToReadAs(std::string_view file_name, std::uint64_t size) {
  std::string extension(FileExtension(file_name));
  if (KindOfFile(file_name) != DumpKind::kOther) return extension;
  std::string lowered = extension;
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (KindOfFile(lowered) != DumpKind::kOther) return lowered;
  // No dump's extension at all: a file of an .rpk's length is one, anything
  // else a foreign reading, whose passport the model rows give.
  if (extension.empty() || extension == file_name) return size == kRpkFileSize ? ".rpk" : ".sai";
  // An extension that is no dump's is kept as spelled, whatever the size.
  return extension;
}

Result<std::string> ReadDumpBytes(const std::filesystem::path& path) {
  FileNode link;
  int error = 0;
  // Looked at first so that a broken link gets a message of its own. If the path itself cannot be
  // looked at, the read below reports the failure.
  if (LookAtNode(path, LinkRule::kDoNotFollow, link, error) && link.kind == NodeKind::kLink) {
    FileNode target;
    if (!LookAtNode(path, LinkRule::kFollow, target, error)) {
      if (error == ELOOP) return Error{"Файл " + Quoted(path) + " - символическая ссылка по кругу"};
      return Error{"Файл " + Quoted(path) + " - символическая ссылка в никуда: " + SystemErrorText(error)};
    }
  }
  ReadOutcome read = ReadWholeFile(path, kMaxDumpFileSize);
  if (!read.ok) {
    if (read.error.kind == ReadFailure::kTooLarge) {
      return Error{"Файл " + Quoted(path) + " больше любого дампа (более " + std::to_string(kMaxDumpFileSize / 1024) +
                   " КБ)"};
    }
    return Error{read.error.message};
  }
  if (read.bytes.size() < kDumpImageSize) {
    return Error{"Файл " + Quoted(path) + " усечен: " + std::to_string(read.bytes.size()) + " байт, в дампе не менее " +
                 std::to_string(kDumpImageSize)};
  }
  // The move is spelled out because a member of a local is not moved implicitly on return; without
  // it the bytes would be copied.
  return std::move(read.bytes);
}

RegisterEntry DescribeDump(const std::filesystem::path& path, const std::string& bytes, const LocalDateTime& seen) {
  return DescribeDump(path, bytes, DumpDigest(bytes), seen);
}

// The digest is taken as given and not checked against the bytes.
RegisterEntry DescribeDump(const std::filesystem::path& path, const std::string& bytes, std::string digest,
                           const LocalDateTime& seen) {
  RegisterEntry entry;
  entry.digest = std::move(digest);
  entry.size = bytes.size();
  entry.bytes = bytes;
  entry.file_kind = KindToReadAs(PathToUtf8(path.filename()), bytes.size());
  // Descriptions are compared with a fresh one only when their versions match, so a change in what
  // is derived below needs a new version.
  entry.describer = kDescriberVersion;
  const std::string now = SightingTime(seen);
  entry.sightings.push_back({PathToUtf8(path), now, now});

  // Passport, logs and counters all from these bytes: the file may have
  // changed since they were read and digested. Read as the kind it is kept
  // as, whatever its own name says.
  const std::filesystem::path read_as =
      KindOfFile(PathToUtf8(path.filename())) == DumpKind::kOther
          ? path.parent_path() / PathFromUtf8(PathToUtf8(path.filename()) + entry.file_kind)
          : path;
  // The separator is fixed because counters are kept and later compared as text.
  DumpSource source{read_as, bytes, PassportOfBytes(read_as, bytes, seen), kStoredDecimalSeparator, seen};
  entry.passport = source.passport;
  entry.recognised = Recognised(bytes, entry.passport);
  if (!entry.recognised) {
    // Nothing read from an unknown dump is trusted: no identities are guessed.
    entry.passport = {};
    return entry;
  }
  entry.reading_date = SortableReadingDate(entry.passport[kReadingDateEntry]);
  Result<DumpLogs> logs = ReadDumpLogs(source, {}, {}, LogDetail::kSpan);
  // The entry keeps its passport and reading date; logs and counters stay empty and logs_error
  // says why.
  if (!logs) {
    entry.logs_error = logs.error().message;
    return entry;
  }
  for (const LogTable& table : logs->logs) entry.logs.push_back(Summarise(table));
  for (const ScalarField& field : logs->fields) {
    // Kept as the comparison shows them, not as the report widens them.
    LogValue value = field.type == "Float" ? AsSinglePrecisionValue(field.value, kStoredDecimalSeparator) : field.value;
    entry.counters.push_back({field.name, std::move(value)});
  }
  return entry;
}

// Zero padding makes text order the order of time for four-digit years, which the search for the
// earliest sighting relies on: "2024-03-05 07:09:02" sorts before "2024-03-05 10:00:00".
std::string SightingTime(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

}  // namespace zorvel
