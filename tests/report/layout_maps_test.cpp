// Every shipped layout source (data/layouts/) describes the counters and the
// ring tables of the model its first column names where that model's map puts
// them, and every model row's layout file has a source. Layout files are data
// the program reads and cannot include the maps, so this test keeps the two
// equal: a map changed without its layout (or the other way round) would fill
// the report from the wrong bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/utf8_path.h"
#include "dump/models/all_models.h"
#include "records/shown_counters.h"

namespace zorvel {
namespace {

using Columns = std::vector<std::string>;

const std::filesystem::path kLayoutSources = std::filesystem::path(ZORVEL_SOURCE_DIR) / "data/layouts";

std::vector<Columns> LayoutLines(const std::filesystem::path& source) {
  ReadOutcome text = ReadWholeFile(PathToUtf8(source));
  EXPECT_TRUE(text.ok) << source << ": " << text.error.message;
  std::vector<Columns> lines;
  std::size_t start = 0;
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

// The layout sources with the model each describes.
struct LayoutSource {
  std::string name;  // "rpV5M"
  DeviceModel model;
  std::vector<Columns> lines;
};

std::vector<LayoutSource> LayoutSources() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(kLayoutSources)) {
    if (entry.path().extension() == ".txt") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<LayoutSource> sources;
  for (const std::filesystem::path& path : paths) {
    std::vector<Columns> lines = LayoutLines(path);
    const std::optional<DeviceModel> model = lines.empty() ? std::nullopt : ModelFromDesignation(lines[0][0]);
    EXPECT_TRUE(model.has_value()) << path << ": the first column of line 1 names no model of kAllModels";
    if (model) sources.push_back({PathToUtf8(path.stem()), *model, std::move(lines)});
  }
  return sources;
}

TEST(LayoutSources, EveryModelRowsLayoutFileHasASource) {
  for (DeviceModel model : kAllModels) {
    const std::filesystem::path file(MapOf(model).layout_file);
    EXPECT_EQ(file.extension(), ".dll") << Designation(model);
    const std::filesystem::path source = kLayoutSources / file.stem().concat(".txt");
    EXPECT_TRUE(std::filesystem::is_regular_file(source))
        << Designation(model) << ": no layout source " << source << " for its layout_file " << file;
    if (!std::filesystem::is_regular_file(source)) continue;
    const std::vector<Columns> lines = LayoutLines(source);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0][0], Designation(model)) << source << ": line 1 names another model";
  }
}

// The logs, the comparison and the register show the counters without a
// layout file, as the shipped lines name, scale and place them.
TEST(LayoutSources, CountersLieWhereTheModelMapsKeepThem) {
  for (const LayoutSource& source : LayoutSources()) {
    const ModelDescriptor& row = MapOf(source.model);
    for (std::size_t i = 0; i < row.counters.size(); ++i) {
      const CounterField& field = row.counters[i];
      SCOPED_TRACE(source.name + ": " + std::string(field.heading));
      const CounterLineForm* form = CounterLineFormOf(field, row);
      ASSERT_NE(form, nullptr) << "no form for the type " << field.keyword;
      int found = 0;
      for (const Columns& line : source.lines) {
        if (line[1] != std::to_string(field.offset) || line[3] != field.keyword) continue;
        ++found;
        EXPECT_EQ(line[2], std::to_string(field.second_offset));
        EXPECT_EQ(line[4], std::to_string(field.width));
        EXPECT_EQ(line[0], form->name);
        EXPECT_EQ(line[5], form->scale);
        EXPECT_EQ(line[6], "1") << "the passport sheet";
        EXPECT_EQ(line[7], "B" + std::to_string(kFirstCounterRow + static_cast<int>(i)));
        EXPECT_EQ(line[9], "") << "prefix";
        EXPECT_EQ(line[10], form->separator);
        EXPECT_EQ(line[11], "") << "suffix";
      }
      EXPECT_EQ(found, 1) << "one line of type " << field.keyword << " at offset " << field.offset;
    }
  }
}

TEST(LayoutSources, RingTablesAreTheModelMapsTables) {
  for (const LayoutSource& source : LayoutSources()) {
    SCOPED_TRACE(source.name);
    const std::vector<Columns>& lines = source.lines;
    const std::span<const CycleTable* const> tables = MapOf(source.model).cycle_tables;
    for (const Columns& line : lines) {
      if (line[3] != "AddrCycle") continue;
      EXPECT_TRUE(std::ranges::any_of(tables, [&](const CycleTable* t) { return t->name == line[0]; }))
          << "the AddrCycle line \"" << line[0] << "\" is no ring table of the model map of "
          << Designation(source.model);
    }
    for (std::size_t n = 0; n < tables.size(); ++n) {
      const CycleTable* table = tables[n];
      SCOPED_TRACE(std::string(table->name));
      std::size_t header = 0;
      while (header < lines.size() && !(lines[header][0] == table->name && lines[header][3] == "AddrCycle")) ++header;
      ASSERT_LT(header, lines.size()) << "no AddrCycle line";
      const Columns& h = lines[header];
      EXPECT_EQ(h[1], std::to_string(table->pointer_offset));
      EXPECT_EQ(h[2], std::to_string(table->fields.size()));
      EXPECT_EQ(h[4], std::to_string(table->pointer_width));
      EXPECT_EQ(h[5], std::to_string(table->slot_count));
      EXPECT_EQ(h[9], std::to_string(table->record_size));
      EXPECT_EQ(h[10], std::to_string(table->checksum_last));
      EXPECT_EQ(h[11], std::to_string(table->base));
      // Where the logs tab and the register place the table without the layout.
      EXPECT_EQ(h[6], std::to_string(2 + n)) << "sheet";
      EXPECT_EQ(h[7], "A5");
      ASSERT_LE(table->fields.size(), 26u);
      EXPECT_EQ(h[8], std::string(1, static_cast<char>('A' + table->fields.size() - 1)) +
                          std::to_string(4 + table->slot_count));
      ASSERT_LE(header + table->fields.size(), lines.size() - 1);
      for (std::size_t i = 0; i < table->fields.size(); ++i) {
        const CycleField& field = table->fields[i];
        const Columns& f = lines[header + 1 + i];
        SCOPED_TRACE(std::string(field.heading));
        EXPECT_EQ(f[0], field.heading);
        EXPECT_EQ(f[1], std::to_string(field.offset));
        EXPECT_EQ(f[3], CycleFieldKeyword(field.kind));
        EXPECT_EQ(f[4], std::to_string(field.size));
        if (field.kind == CycleFieldKind::kInt) {
          EXPECT_EQ(f[5], Number(field.scale));
        }
        if (field.kind == CycleFieldKind::kBin) {
          EXPECT_EQ(f[5], std::to_string(field.bit));
          EXPECT_EQ(f[6], std::to_string(field.shown_value));
        }
        EXPECT_EQ(f[7], std::to_string(i)) << "output column";
      }
    }
  }
}

}  // namespace
}  // namespace zorvel
