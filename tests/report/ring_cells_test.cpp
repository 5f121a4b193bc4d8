// The ring tables a shipped layout fills hold, cell for cell, the records the
// model's own rows decode from the same dump: the layout (data the program
// reads) and the maps (what the logs tab, the comparison and the register
// read) can never show one dump's rings differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "base/utf8_path.h"
#include "dump/dump_passport.h"
#include "dump/models/all_models.h"
#include "records/cycle_records.h"
#include "records/bcd_text.h"
#include "report/conversion_run.h"
#include "report/layout_file.h"
#include "report/layout_line.h"
#include "records/number_format.h"
#include "report/report_request.h"
#include "sample_dumps.h"
#include "spreadsheet/recording_sink.h"
#include "workspace/data_locations.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// Serves both as the folder the built layouts are read from and as the one folder given to
// LocationsInOneFolder for each request.
const fs::path kProgram = ZORVEL_PROGRAM_DIR;
// Only the file names here matter: each stem picks the layout of the same name, with the extension
// .dll, in kProgram.
const fs::path kLayoutSources = fs::path(ZORVEL_SOURCE_DIR) / "data/layouts";

// How the report shows a decoded value; a bit shows the value the model row
// names.
std::string Shown(const CycleField& field, const CycleValue& value) {
  // The comma has to match the separator passed to RequestForFile below, or fractional numbers
  // would differ in text though the values agree.
  if (const auto* number = std::get_if<CycleNumber>(&value)) return FormatGeneral(number->value(), ',');
  if (const auto* stamp = std::get_if<CycleStamp>(&value)) {
    // A stamp without a time is shown as its date alone, not with a midnight time added.
    return stamp->time ? BcdDateTimeText(BcdDateTime{stamp->date, *stamp->time}) : BcdDateText(stamp->date);
  }
  // A bit that is not shown yields an empty text, the same as a blank cell.
  if (const auto* bit = std::get_if<CycleBit>(&value)) return bit->shown ? std::to_string(field.shown_value) : "";
  return "";
}

// A cell holding a number comes back as "(not a text)", so it fails the comparison with a readable
// message instead of passing for a blank cell.
std::string Text(const CellValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return std::holds_alternative<std::monostate>(value) ? "" : "(not a text)";
}

TEST(RingCells, EveryShippedLayoutsRingsHoldTheRecordsOfTheModelRows) {
  int compared_records = 0;
  for (const auto& entry : fs::directory_iterator(kLayoutSources)) {
    const std::string layout = PathToUtf8(entry.path().stem());
    LayoutReadOutcome lines = ReadLayoutFile(kProgram / (layout + ".dll"));
    ASSERT_TRUE(lines.ok) << layout << ": " << lines.error.message;
    const std::optional<DeviceModel> model = ModelFromDesignation(LayoutLine(lines.lines[0]).Text(0, "").value());
    ASSERT_TRUE(model) << layout;
    for (const fs::path& dump : test::SampleDumps()) {
      Result<ReportRequest> request = RequestForFile(dump, LocationsInOneFolder(kProgram), ',');
      ASSERT_TRUE(request.ok()) << dump;
      if (request->passport[kModelEntry] != Designation(*model)) continue;
      SCOPED_TRACE(layout + " on " + PathToUtf8(dump.filename()));
      Result<PreparedReport> prepared = PrepareReport(*request);
      ASSERT_TRUE(prepared.ok()) << prepared.error().message;
      // The run gets the very lines that are searched for ring fields below, so the cells and the
      // expected records come from one layout.
      prepared->layout_lines = lines.lines;
      // Copied before the run takes `prepared` by move; the decoding below needs these bytes after
      // that.
      const std::string source = *prepared->working_copy;
      RecordingWorkbookSink sink;
      ConversionRun run(std::move(*prepared), sink, {});
      ASSERT_TRUE(run.Run().ok()) << run.StatusText();

      for (const std::string& text : lines.lines) {
        LayoutLine line(text);
        // Column 3 is the field type. Lines without a readable type, and fields that are not
        // rings, are passed over.
        Result<std::string_view> type = line.Text(3, "");
        if (!type.ok() || *type != "AddrCycle") continue;
        const std::string name(line.Text(0, "").value());
        const auto tables = MapOf(*model).cycle_tables;
        const auto table = std::ranges::find_if(tables, [&](const CycleTable* t) { return t->name == name; });
        ASSERT_NE(table, tables.end()) << name;
        const std::string first(line.Text(7, "").value());
        const int sheet = line.Integer(6, "").value();
        const SinkCall* written = nullptr;
        // A write call is matched by its first cell and by the sheet selected last before it, so
        // the calls must be walked in order. Without a break, the last matching write is the one
        // compared.
        int selected = 0;
        for (const SinkCall& call : sink.Calls()) {
          if (call.kind == SinkCall::Kind::kSelectSheet) selected = call.sheet;
          if (call.kind == SinkCall::Kind::kWriteArray && selected == sheet && call.first == first) written = &call;
        }
        ASSERT_NE(written, nullptr) << name << ": nothing written at " << first << " of sheet " << sheet;

        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
        const std::vector<CycleRecord> records = DecodeCycleTable(ShapeOf(**table), bytes).value();
        const std::span<const CycleField> fields = (*table)->fields;
        // The array may have more rows than there are records, never fewer. With 3 records in a
        // 5-row array, rows 3 and 4 must be blank in each field's column.
        ASSERT_GE(written->array.size(), records.size());
        for (std::size_t row = 0; row < written->array.size(); ++row) {
          for (std::size_t column = 0; column < fields.size(); ++column) {
            const std::string expected = row < records.size() ? Shown(fields[column], records[row].values[column]) : "";
            ASSERT_EQ(Text(written->array[row][column]), expected)
                << name << ", row " << row << ", " << fields[column].heading;
          }
        }
        // Counted over all layouts and dumps, so that the check at the end notices a run in which
        // nothing was compared.
        compared_records += static_cast<int>(records.size());
      }
    }
  }
  // The samples' rings are not empty, or the comparison would prove nothing.
  EXPECT_GT(compared_records, 1000);
}

}  // namespace
}  // namespace zorvel
