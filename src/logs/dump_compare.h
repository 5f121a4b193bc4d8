#pragma once
// What changed on a crane between two readings of its recorder: the passport
// entries that differ, the records each log holds now that it did not hold
// before, and the scalar fields of the recorder's memory (counters, settings)
// that moved.
//
// A record is known by what it shows, every cell but a row number: a record
// the recorder kept is shown the same way in both readings wherever its ring
// has moved it, so a ring that wrapped between the readings still yields
// exactly the records written since. Identical records are counted, not merged:
// two equal records in the new reading and one in the old give one new record.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dump/dump_format.h"
#include "logs/dump_logs.h"

namespace zorvel {

struct PassportDifference {
  std::string field;  // "Марка крана", "Заводской № прибора", ...
  std::string old_value;
  std::string new_value;
};

struct LogDifference {
  std::string title;                 // the table's title in the new reading
  std::vector<std::string> columns;  // its column names
  std::size_t new_records = 0;
  // The new records, row-major with columns.size() cells each, in the order
  // the new reading's table holds them.
  std::vector<LogValue> rows;
};

// A value the recorder keeps as a 4-byte float is given here as its shortest
// single-precision text (46,02), not as the report's widened digits.
struct CounterDifference {
  std::string name;  // the layout line's field name
  LogValue old_value;
  LogValue new_value;
  // new − old for numbers; for running times (elapsed) in hours; none when
  // the values are not numbers of one kind.
  std::optional<double> difference;
  // The difference as shown: with its sign, to the decimals the values are
  // shown with ("+0,79"), a running time as time ("+310:43:00"); empty when
  // there is no difference.
  std::string difference_text;
};

struct DumpComparison {
  std::filesystem::path old_dump;
  std::filesystem::path new_dump;
  // Same model and the same recorder serial number. When false the lists are
  // still filled, but they compare two different recorders, or recorders that
  // cannot be told apart (recorder_known).
  bool same_recorder = false;
  // The dump given as the old one was read after the one given as the new
  // one (by their passports' reading dates): new records are then the past.
  // False when either date cannot be read.
  bool old_read_later = false;
  // Both dumps name their recorder (RecorderSerialKnown); when not, whether
  // they come from one recorder cannot be told and same_recorder is false.
  bool recorder_known = true;
  std::vector<PassportDifference> passport;
  // Only the tables that hold new records.
  std::vector<LogDifference> logs;
  // Only the fields that changed.
  std::vector<CounterDifference> counters;

  bool HasDifferences() const { return !passport.empty() || !logs.empty() || !counters.empty(); }
};

// A number whose text is the report's widening of a 4-byte float (what a
// "Float" field holds: "46,0200004577637") as its shortest single-precision
// text and value (46,02); any other value as it is. An integer or a value
// written with fewer digits reads back unchanged, so a value whose field type
// is no longer known (a stored counter) may be passed as well.
LogValue AsSinglePrecisionValue(const LogValue& value, char separator);

// The passport entry's name, for 0..16.
std::string_view PassportEntryName(std::size_t entry);

// Whether a recorder serial number names a recorder: not empty, no control
// or undecodable characters, and not one character repeated (erased or never
// written memory reads as "яяяя", "0000" or "????"). Some models (ВИТ-3 .sai
// and .pkd) store none at all.
bool RecorderSerialKnown(std::string_view serial);

// Model (entry 0) and recorder serial number (entry 3) equal and the serial
// known on both sides; letter case and surrounding blanks of the serial number
// do not count. Two unknown serials are never the same recorder.
bool SameRecorder(const PassportFields& a, const PassportFields& b);

// `a` was read after `b`, by the passports' reading dates; false when either
// date cannot be read.
bool ReadLater(const PassportFields& a, const PassportFields& b);

DumpComparison CompareDumps(const DumpLogs& old_logs, const DumpLogs& new_logs);

}  // namespace zorvel
