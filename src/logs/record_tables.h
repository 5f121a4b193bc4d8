#pragma once
// The tables of a dump's logs made from its records (src/records): the fixed
// logs of the model and the ring tables of its row, each titled, placed and
// headed as the shipped report shows it. Nothing here reads a layout file or
// a template: the same bytes make the same tables on every machine, whatever
// the program folder or the user's data folder holds.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/local_time.h"
#include "dump/device_model.h"
#include "records/record_fields.h"

namespace zorvel {

// A cell as the report writes it: nothing, a text or an integer.
using RecordCell = std::variant<std::monostate, std::string, std::int32_t>;

// A table without its rows.
struct RecordTable {
  std::string title;
  std::string sheet_title;
  int sheet = 0;                    // the report's worksheet, 1-based
  std::string first_cell;           // where row 0, column 0 lies in the report ("A5")
  std::vector<std::string> columns;
  std::vector<bool> kept_as_text;   // per column: never read as a number or a date
};

// Takes the tables one after the other, each row as it is made: what is
// kept of them (typed cells, or only a span) is the sink's choice.
class TableSink {
 public:
  virtual ~TableSink() = default;
  // `records` rows follow, then End.
  virtual void Begin(RecordTable table, std::size_t records) = 0;
  // One record's cells, columns.size() of them; valid during the call.
  virtual void Row(std::span<const RecordCell> cells) = 0;
  virtual void End() = 0;
};

// What the records are read from.
struct RecordSource {
  DeviceModel model;
  std::span<const std::uint8_t> dump;  // laid out as an .rpk file
  std::string_view recorder_version;   // passport entry 1
  LocalDateTime clock_reference;       // V3ClockReference of the dump
  char decimal_separator = ',';
};

// How many logs RecordTablesOf decodes for `model`: progress counts them.
int DecodedLogCount(DeviceModel model);

// Told before each slot of each log decoded: the log (0 first, of
// DecodedLogCount), the step and the log's slot count. Answers false to stop.
using EachLogSlot = std::function<bool(int log, int step, int slots)>;

// Into `sink`, in the order the shipped report writes them; false when
// `each` stopped them.
bool RecordTablesOf(const RecordSource& source, const EachLogSlot& each, TableSink& sink);

}  // namespace zorvel
