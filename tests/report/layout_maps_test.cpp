// The shipped layout sources (data/layouts/) describe the counters and the
// ВИТ-5М ring tables where the model maps put them. Layout files are data the
// program reads and cannot include the maps, so this test keeps the two equal:
// a map changed without its layout (or the other way round) would fill the
// report from the wrong bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "dump/models/all_models.h"

namespace zorvel {
namespace {

using Columns = std::vector<std::string>;

// Splits the source by hand into lines and tab-separated columns, apart from the layout reader, so
// a fault there cannot hide a difference here. Empty columns are kept, since the tests address
// columns by index.
std::vector<Columns> LayoutLines(const std::string& name) {
  ReadOutcome text = ReadWholeFile(std::string(ZORVEL_SOURCE_DIR) + "/data/layouts/" + name + ".txt");
  EXPECT_TRUE(text.ok) << name << ": " << text.error.message;
  std::vector<Columns> lines;
  std::size_t start = 0;
  // A final line break leaves start at the end of the text, so it adds no empty line. A last line
  // without a break is taken up to the end.
  while (start < text.bytes.size()) {
    std::size_t end = text.bytes.find('\n', start);
    if (end == std::string::npos) end = text.bytes.size();
    std::string line = text.bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Columns columns;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
      columns.push_back(line.substr(from, tab - from));
    }
    columns.push_back(line.substr(from));
    // Short lines such as comments are padded to 12 columns, so the tests can read index 11, the
    // ring's offset, without a bounds check. Longer lines keep their length.
    columns.resize(std::max<std::size_t>(columns.size(), 12));
    lines.push_back(columns);
    start = end + 1;
  }
  return lines;
}

// A layout number: decimal with a comma, as the layout sources are written.
std::string Number(double value) {
  // std::to_string gives six decimals: 0.01 becomes "0.010000", then "0.01", then "0,01". For a
  // whole number the zeros are stripped back to the point, so 10 goes through "10." to "10" and
  // keeps its own zero. A factor finer than six decimals would not survive this.
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  for (char& c : text) c = c == '.' ? ',' : c;
  return text;
}

TEST(LayoutSources, CountersLieWhereTheModelMapsKeepThem) {
  const struct {
    const char* layout;
    DeviceModel model;
  } cases[] = {{"rpV5M", DeviceModel::kV5M},
               {"rpV5B", DeviceModel::kV5B},
               {"rpV5C", DeviceModel::kV5C},
               {"rpV5C_33", DeviceModel::kV5C},
               {"rpV3", DeviceModel::kV3}};
  // Both 5C layouts are held against the same map, so moving a counter of that model means
  // changing two sources.
  for (const auto& c : cases) {
    const std::vector<Columns> lines = LayoutLines(c.layout);
    for (const CounterField& field : MapOf(c.model).counters) {
      SCOPED_TRACE(std::string(c.layout) + ": " + std::string(field.heading));
      int found = 0;
      for (const Columns& line : lines) {
        // A counter's line is found by its offset and type word together, because lines of another
        // type may read the same offset. The comparison is on text, so the source must write the
        // offset without leading zeros.
        if (line[1] != std::to_string(field.offset) || line[3] != field.keyword) continue;
        ++found;
        EXPECT_EQ(line[2], std::to_string(field.second_offset));
        EXPECT_EQ(line[4], std::to_string(field.width));
      }
      // Catches a counter the layout leaves out (0 found) as well as one it lists twice.
      EXPECT_EQ(found, 1) << "one line of type " << field.keyword << " at offset " << field.offset;
    }
  }
}

// Looks up each table by its name and the AddrCycle type word, then compares the header and the
// field lines right below it, in order. Columns 6 to 8 of the header, the sheet and the two
// corners of the range, belong to the report and are not compared with the map.
TEST(LayoutSources, V5MRingTablesAreTheModelMapsTables) {
  const std::vector<Columns> lines = LayoutLines("rpV5M");
  for (const CycleTable* table : v5m::kCycleTables) {
    SCOPED_TRACE(std::string(table->name));
    std::size_t header = 0;
    while (header < lines.size() && !(lines[header][0] == table->name && lines[header][3] == "AddrCycle")) ++header;
    // Has to stop the test, as lines[header] is read next.
    ASSERT_LT(header, lines.size()) << "no AddrCycle line";
    const Columns& h = lines[header];
    EXPECT_EQ(h[1], std::to_string(table->pointer_offset));
    EXPECT_EQ(h[2], std::to_string(table->fields.size()));
    EXPECT_EQ(h[4], std::to_string(table->pointer_width));
    EXPECT_EQ(h[5], std::to_string(table->slot_count));
    EXPECT_EQ(h[9], std::to_string(table->record_size));
    EXPECT_EQ(h[10], std::to_string(table->checksum_last));
    EXPECT_EQ(h[11], std::to_string(table->base));
    // The last field line has index header + fields.size(), which must exist before the loop
    // indexes it. There is at least one line by now, so size() - 1 cannot wrap round.
    ASSERT_LE(header + table->fields.size(), lines.size() - 1);
    for (std::size_t i = 0; i < table->fields.size(); ++i) {
      const CycleField& field = table->fields[i];
      const Columns& f = lines[header + 1 + i];
      SCOPED_TRACE(std::string(field.heading));
      EXPECT_EQ(f[0], field.heading);
      EXPECT_EQ(f[1], std::to_string(field.offset));
      EXPECT_EQ(f[3], CycleFieldKeyword(field.kind));
      EXPECT_EQ(f[4], std::to_string(field.size));
      // Column 5 depends on the kind: a factor for kInt, a bit number for kBin, which also uses
      // column 6. For other kinds neither is compared.
      if (field.kind == CycleFieldKind::kInt) {
        EXPECT_EQ(f[5], Number(field.scale));
      }
      if (field.kind == CycleFieldKind::kBin) {
        EXPECT_EQ(f[5], std::to_string(field.bit));
        EXPECT_EQ(f[6], std::to_string(field.shown_value));
      }
      // Output columns must run 0, 1, 2 in the order of the map's fields, so reordering the map
      // moves the report's columns too.
      EXPECT_EQ(f[7], std::to_string(i)) << "output column";
    }
  }
}

}  // namespace
}  // namespace zorvel
