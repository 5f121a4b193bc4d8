/*
 * Makes the visit protocol of one dump as a PDF. The previous reading comes from the request, else
 * from the register callback, else from the dump's folder through CompareReadings. A comparison
 * gives a protocol of two readings, and finding no earlier reading gives one of the dump alone.
 * Each failure goes through Failed, which traces it and returns an outcome that is not ok.
 */
#include "app/make_protocol.h"

#include <utility>

#include "app/compare_readings.h"
#include "base/file_io.h"
#include "base/trace_log.h"
#include "base/utf8_path.h"
#include "logs/dump_compare.h"
#include "logs/dump_logs.h"
#include "protocol/protocol_fonts.h"
#include "protocol/protocol_pdf.h"

namespace zorvel {
namespace {

// What failed, and that no protocol was made.
ProtocolOutcome Failed(std::string message) {
  while (!message.empty() && message.back() == ' ') message.pop_back();
  // "X" and "X. " both come out as "X. Протокол не создан."
  if (!message.empty() && message.back() != '.') message += '.';
  message += " Протокол не создан.";
  TraceError("protocol", message);
  ProtocolOutcome outcome;
  outcome.message = std::move(message);
  return outcome;
}

}  // namespace

ProtocolOutcome MakeVisitProtocol(const ProtocolRequest& request, const DataLocations& locations,
                                  char decimal_separator, const ProtectedFiles& untouchable, const StopToken& stop) {
  // Checked first, so a refused output costs no reading of dumps; the write at the end is given
  // the same set.
  if (Result<void> writable = untouchable.Check(request.output); !writable) {
    return Failed(writable.error().message);
  }
  Result<ProtocolFonts> fonts = FindProtocolFonts(ProtocolFontFolders(locations.shipped_data));
  if (!fonts) return Failed(fonts.error().message);

  std::filesystem::path previous = request.previous;
  std::string source = "указано";
  if (previous.empty() && request.from_register) {
    // Read here for the passport alone, by which the callback finds the recorder. With a named
    // previous reading or no callback this step is skipped.
    Result<DumpLogs> now = ReadDumpLogsOfFile(request.dump, decimal_separator, {}, stop);
    if (!now) return Failed(Quoted(request.dump) + ": " + now.error().message);
    if (std::optional<std::filesystem::path> stored = request.from_register(now->passport)) {
      previous = *stored;
      source = "из реестра";
    }
  }
  // CompareReadings takes an empty path as a request to search the dump's folder.
  if (previous.empty()) source = "из папки";

  std::optional<ComparedReadings> compared;
  std::optional<DumpLogs> alone;
  // The two are not to be swapped into reading order: a previous reading made later than the dump
  // is refused below, not turned round.
  CompareOutcome outcome = CompareReadings({previous, request.dump, false}, decimal_separator, stop);
  if (outcome.compared) {
    compared = std::move(outcome.compared);
    const DumpComparison& comparison = compared->comparison;
    // Only a known mismatch is refused; when the recorder cannot be told, the comparison goes on.
    if (comparison.recorder_known && !comparison.same_recorder) {
      return Failed("Предыдущее считывание " + Quoted(compared->earlier.dump) + " - другого регистратора, чем " +
                    Quoted(request.dump));
    }
    if (comparison.old_read_later) {
      return Failed("Предыдущее считывание " + Quoted(compared->earlier.dump) + " сделано позже, чем " +
                    Quoted(request.dump));
    }
  } else if (outcome.failure.dump.empty() && previous.empty()) {
    // No earlier reading of this recorder anywhere: a first reading.
    Result<DumpLogs> now = ReadDumpLogsOfFile(request.dump, decimal_separator, {}, stop);
    // An empty `failure.dump` means that no earlier reading was found, not that one failed to
    // read. With a previous reading named or taken from the register, a failure goes to the branch
    // below instead.
    if (!now) return Failed(Quoted(request.dump) + ": " + now.error().message);
    alone = std::move(*now);
  } else {
    return Failed(Quoted(outcome.failure.dump) + ": " + outcome.failure.message);
  }

  // Exactly one of `compared` and `alone` is set by now, as every other path has returned.
  ProtocolOutcome made;
  made.protocol = compared ? GatherVisitProtocol(compared->later, &compared->earlier, &compared->comparison)
                           : GatherVisitProtocol(*alone, nullptr, nullptr);
  // A first reading gets no source, though `source` says "из папки" by then.
  if (compared) made.protocol.previous_source = source;
  Result<ProtocolDocument> document = ProtocolPdf(made.protocol, *fonts);
  if (!document) return Failed(Quoted(request.output) + ": " + document.error().message);
  if (Result<void> written = WriteFileAtomically(request.output, document->bytes, untouchable); !written) {
    return Failed(written.error().message);
  }
  made.ok = true;
  made.pages = document->pages;
  Trace("protocol", "протокол " + PathToUtf8(request.output) + ": страниц " + std::to_string(made.pages) +
                        (compared ? ", предыдущее считывание " + PathToUtf8(compared->earlier.dump)
                                  : std::string(", первое считывание")));
  return made;
}

}  // namespace zorvel
