#include "spreadsheet/xlsx_chart_fit.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/xlsx_cell_text.h"
#include "spreadsheet/xlsx_xml_part.h"

namespace zorvel {
namespace {

std::string PrefixOf(pugi::xml_node node) {
  std::string_view name = node.name();
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

// "'Sheet'!$A$5:$A$99" with its rows replaced.
std::string WithRows(const SheetRange& target, std::int32_t first_row, std::int32_t last_row) {
  std::string sheet = "'";
  for (char c : target.sheet) {
    sheet += c;
    if (c == '\'') sheet += '\'';
  }
  sheet += "'!";
  const CellRange& r = target.range;
  return sheet + "$" + ColumnName(r.first.column) + "$" + std::to_string(first_row) + ":$" + ColumnName(r.last.column) +
         "$" + std::to_string(last_row);
}

struct SeriesReference {
  pugi::xml_node formula;  // the <c:f>
  SheetRange target;
  bool x_values = false;  // the x values of a scatter series
};

// The number and text references of a series, and whether they are columns
// the report wrote into.
std::vector<SeriesReference> ReferencesOf(pugi::xml_node series, const WrittenCells& cells) {
  std::vector<SeriesReference> references;
  for (pugi::xml_node part : series.children()) {
    const std::string_view part_name = LocalName(part.name());
    if (part_name != "xVal" && part_name != "yVal" && part_name != "cat" && part_name != "val") continue;
    for (pugi::xml_node reference : part.children()) {
      const std::string_view name = LocalName(reference.name());
      if (name != "numRef" && name != "strRef") continue;
      pugi::xml_node formula = FirstChildNamed(reference, "f");
      std::optional<SheetRange> target = ParseSheetRange(formula.text().get());
      if (!target || target->range.Columns() != 1 || !cells.Touches(target->sheet, target->range)) continue;
      references.push_back({formula, *target, part_name == "xVal"});
    }
  }
  return references;
}

bool Filled(const WrittenCells& cells, const SheetRange& target, std::int32_t row) {
  return cells.Text(target.sheet, {row, target.range.first.column}).has_value();
}

// A series' <c:smooth val="0"/>: last but for an extension list.
void NotSmoothed(pugi::xml_node series) {
  pugi::xml_node node = FirstChildNamed(series, "smooth");
  if (!node) {
    const std::string name = PrefixOf(series) + "smooth";
    pugi::xml_node extensions = FirstChildNamed(series, "extLst");
    node = extensions ? series.insert_child_before(name.c_str(), extensions) : series.append_child(name.c_str());
  }
  const char* value = "0";
  if (pugi::xml_attribute val = node.attribute("val")) {
    val.set_value(value);
  } else {
    node.append_attribute("val").set_value(value);
  }
}

// A number format that shows dates.
bool IsDateFormat(std::string_view code) {
  if (code.find("General") != std::string_view::npos) return false;
  return code.find("yy") != std::string_view::npos || code.find("dd") != std::string_view::npos;
}

// The axis of the chart with the id.
pugi::xml_node AxisById(pugi::xml_node plot_area, std::string_view id) {
  for (pugi::xml_node axis : plot_area.children()) {
    const std::string_view name = LocalName(axis.name());
    if (name != "valAx" && name != "dateAx" && name != "catAx") continue;
    if (std::string_view(FirstChildNamed(axis, "axId").attribute("val").value()) == id) return axis;
  }
  return {};
}

void SetScaling(pugi::xml_node axis, double min, double max) {
  pugi::xml_node scaling = FirstChildNamed(axis, "scaling");
  if (!scaling) return;
  const std::string prefix = PrefixOf(scaling);
  for (const char* bound : {"max", "min"}) {
    if (pugi::xml_node old = FirstChildNamed(scaling, bound)) scaling.remove_child(old);
  }
  // In the schema's order: logBase, orientation, max, min.
  std::string text;
  AppendNumber(text, max);
  scaling.append_child((prefix + "max").c_str()).append_attribute("val").set_value(text.c_str());
  text.clear();
  AppendNumber(text, min);
  scaling.append_child((prefix + "min").c_str()).append_attribute("val").set_value(text.c_str());
}

// The chart's "show blanks as gaps", after the elements the schema puts before it.
void BlanksAsGaps(pugi::xml_node chart) {
  pugi::xml_node blanks = FirstChildNamed(chart, "dispBlanksAs");
  if (!blanks) {
    const std::string prefix = PrefixOf(chart);
    pugi::xml_node after;
    for (const char* name : {"plotVisOnly", "legend", "plotArea"}) {
      if ((after = FirstChildNamed(chart, name))) break;
    }
    blanks = after ? chart.insert_child_after((prefix + "dispBlanksAs").c_str(), after)
                   : chart.append_child((prefix + "dispBlanksAs").c_str());
  }
  if (pugi::xml_attribute val = blanks.attribute("val")) {
    val.set_value("gap");
  } else {
    blanks.append_attribute("val").set_value("gap");
  }
}

}  // namespace

bool FitChartToWrittenCells(pugi::xml_document& document, const WrittenCells& cells) {
  pugi::xml_node chart = FirstChildNamed(document.document_element(), "chart");
  pugi::xml_node plot_area = FirstChildNamed(chart, "plotArea");
  if (!plot_area) return false;
  bool changed = false;
  for (pugi::xml_node group : plot_area.children()) {
    const std::string_view group_name = LocalName(group.name());
    if (group_name.size() < 5 || group_name.substr(group_name.size() - 5) != "Chart") continue;
    const bool lines = group_name == "scatterChart" || group_name == "lineChart";
    std::optional<double> x_min, x_max;
    for (pugi::xml_node series : group.children()) {
      if (LocalName(series.name()) != "ser") continue;
      std::vector<SeriesReference> references = ReferencesOf(series, cells);
      if (references.empty()) continue;
      changed = true;
      // The series ends where its last filled row is and starts at the first
      // row all its references fill (a log's first records may have no date
      // to be drawn at), the same for all so that x and y stay pairs.
      std::int32_t first = 0;
      std::int32_t last = 0;
      for (const SeriesReference& reference : references) {
        const CellRange& r = reference.target.range;
        for (std::int32_t row = r.last.row; row >= r.first.row && row > last; --row) {
          if (Filled(cells, reference.target, row)) {
            last = row;
            break;
          }
        }
        std::int32_t own_first = r.first.row;
        while (own_first < r.last.row && !Filled(cells, reference.target, own_first)) ++own_first;
        first = std::max(first, own_first);
      }
      for (const SeriesReference& reference : references) {
        const CellRange& r = reference.target.range;
        // Nothing filled: one empty row, a gap, instead of the whole range of zeros.
        const std::int32_t end = std::clamp(last, r.first.row, r.last.row);
        const std::int32_t start = std::clamp(first, r.first.row, end);
        reference.formula.text().set(WithRows(reference.target, start, end).c_str());
        if (!reference.x_values) continue;
        for (std::int32_t row = start; row <= end; ++row) {
          if (std::optional<double> x = cells.Number(reference.target.sheet, {row, r.first.column})) {
            x_min = x_min ? std::min(*x_min, *x) : *x;
            x_max = x_max ? std::max(*x_max, *x) : *x;
          }
        }
      }
      if (lines) NotSmoothed(series);
    }
    if (!x_min) continue;
    // The x axis is the group's first axis; dates on it run from the first
    // point to the last, not from the day the spreadsheet counts from.
    pugi::xml_node x_axis = AxisById(plot_area, FirstChildNamed(group, "axId").attribute("val").value());
    const pugi::xml_node format = FirstChildNamed(x_axis, "numFmt");
    if (x_axis && format && IsDateFormat(format.attribute("formatCode").value())) {
      SetScaling(x_axis, *x_min, *x_max > *x_min ? *x_max : *x_min + 1);
    }
  }
  if (changed) BlanksAsGaps(chart);
  return changed;
}

void ShowBlanksAsGaps(pugi::xml_document& document) {
  if (pugi::xml_node chart = FirstChildNamed(document.document_element(), "chart")) BlanksAsGaps(chart);
}

}  // namespace zorvel
