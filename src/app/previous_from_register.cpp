/*
 * Builds a callback that finds a recorder's previous reading in the register and writes it out as
 * a dump file. Each call opens the register, goes through the recorder's visits for the last one
 * dated before the given passport, fetches that visit and stores it in the folder. Every failure
 * ends as "none" with a trace, so the caller can go on without the register.
 */
#include "app/previous_from_register.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "base/local_time.h"
#include "base/trace_log.h"
#include "logs/dump_compare.h"
#include "register/stored_dump_file.h"

namespace zorvel {
namespace {

// "yyyy-mm-dd hh:mm", the form the register keeps reading dates in, which sorts.
std::string SortableDate(const LocalDateTime& t) {
  char text[32];
  // Zero padding makes text order equal time order: "2023-09-14 16:05" sorts before "2023-10-02
  // 08:00", while an unpadded month 9 would sort after 10.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return text;
}

}  // namespace

PreviousFromRegister PreviousReadingInRegister(std::string target, PostgresRegisterPlace place,
                                               std::filesystem::path folder) {
  // The callback owns its target, place and folder, so it may outlive this call. Nothing is opened
  // until it is run.
  return [target = std::move(target), place = std::move(place),
          folder = std::move(folder)](const PassportFields& reading) -> std::optional<std::filesystem::path> {
    const std::optional<LocalDateTime> read = ParseDateTime(reading[kReadingDateEntry]);
    // Without a date there is no "before", and without a known serial no recorder to look for;
    // both end before the register is opened.
    if (!read || !RecorderSerialKnown(reading[kDeviceSerialEntry])) return std::nullopt;
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target, RegisterAccess::kExisting, {}, place);
    if (!opened) {
      Trace("protocol", "реестр для предыдущего считывания не открыт: " + opened.error().message);
      return std::nullopt;
    }
    DumpRegister& reg = **opened;
    Result<std::vector<RegisterEntry>> visits = reg.Visits(reading[kModelEntry] + " №" + reading[kDeviceSerialEntry]);
    if (!visits) {
      TraceError("protocol", visits.error().message);
      return std::nullopt;
    }
    // Oldest first: the last one before this reading's date is the previous.
    const std::string before = SortableDate(*read);
    const RegisterEntry* previous = nullptr;
    for (const RegisterEntry& entry : *visits) {
      // An empty date would sort before every other, so undated entries are passed over. Equal
      // dates are skipped too: this same reading, if already stored, has the same minute and must
      // not become its own predecessor.
      if (entry.reading_date.empty() || entry.reading_date >= before) continue;
      if (!SameRecorder(entry.passport, reading)) continue;
      // Points into `visits`, which must stay unchanged while this is used.
      previous = &entry;
    }
    if (previous == nullptr) return std::nullopt;
    // The list serves to choose the visit; the entry written out is fetched by its number. One no
    // longer there is traced and gives none.
    Result<std::optional<RegisterEntry>> found = reg.FindVisit(previous->visit);
    if (!found || !*found) {
      TraceError("protocol", found ? "посещение " + std::to_string(previous->visit) + " не найдено в реестре"
                                   : found.error().message);
      return std::nullopt;
    }
    Result<std::filesystem::path> written = WriteStoredDump(**found, folder);
    if (!written) {
      TraceError("protocol", written.error().message);
      return std::nullopt;
    }
    Trace("protocol", "предыдущее считывание из реестра: посещение " + std::to_string(previous->visit));
    return *written;
  };
}

}  // namespace zorvel
