/*
 * Rewrites the cached values in chart parts from the written cells. Each chart is loaded, its
 * references are fitted, and then its tree is walked and each reference's cache rebuilt from cell
 * values or from evaluated count formulas. Fitting must come first because it rewrites the
 * formulas that the walk reads. One changed flag runs through both steps, and a chart that neither
 * of them alters is not written back to the package.
 */
#include "spreadsheet/xlsx_chart_caches.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "spreadsheet/xlsx_cell_text.h"
#include "spreadsheet/xlsx_chart_fit.h"
#include "spreadsheet/xlsx_countifs.h"
#include "spreadsheet/xlsx_xml_part.h"
#include "spreadsheet/xlsx_xml_scan.h"

namespace zorvel {
namespace {

// Keeps the colon, so the result can be put straight before a name: "c:numRef" gives "c:", and a
// name without a prefix gives an empty string.
std::string PrefixOf(pugi::xml_node node) {
  std::string_view name = node.name();
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

// A point of a cache as markup: thousands of them are parsed in one go far
// faster than they are added node by node.
void AppendPoint(std::string& points, const std::string& prefix, std::int64_t index, std::string_view value) {
  points += '<';
  points += prefix;
  points += "pt idx=\"";
  points += std::to_string(index);
  points += "\"><";
  points += prefix;
  points += "v>";
  AppendXmlText(points, value);
  points += "</";
  points += prefix;
  points += "v></";
  points += prefix;
  points += "pt>";
}

// The value a cell of a chart's reference shows.
using CellValueOf = std::function<std::optional<std::string>(const CellRef& cell)>;

// Replaces the cache of one reference (`numeric`: a numCache, else a strCache).
void Recache(pugi::xml_node reference, const SheetRange& target, const CellValueOf& value_of, bool numeric) {
  const std::string prefix = PrefixOf(reference);
  const std::string_view cache_name = numeric ? "numCache" : "strCache";
  pugi::xml_node cache = FirstChildNamed(reference, cache_name);
  std::string format_code = "General";
  // The number format is taken from the old cache before that is removed, so the rebuilt numbers
  // keep the template's formatting.
  if (cache) {
    if (pugi::xml_node code = FirstChildNamed(cache, "formatCode")) format_code = code.text().get();
    reference.remove_child(cache);
  }
  cache = reference.append_child((prefix + std::string(cache_name)).c_str());
  if (numeric) {
    cache.append_child((prefix + "formatCode").c_str()).append_child(pugi::node_pcdata).set_value(format_code.c_str());
  }
  // Counts every cell of the range, including those that get no point, so a viewer can tell a gap
  // from a shorter series.
  cache.append_child((prefix + "ptCount").c_str())
      .append_attribute("val")
      .set_value(static_cast<long long>(target.range.CellCount()));
  std::string points;
  // Runs row by row and advances for cells without a value too. In A5:B6, B6 has index 3 even when
  // the others are empty.
  std::int64_t index = 0;
  for (std::int32_t row = target.range.first.row; row <= target.range.last.row; ++row) {
    for (std::int32_t column = target.range.first.column; column <= target.range.last.column; ++column, ++index) {
      if (std::optional<std::string> value = value_of({row, column})) AppendPoint(points, prefix, index, *value);
    }
  }
  if (!points.empty()) cache.append_buffer(points.data(), points.size());
}

// Passes a missing number through as missing, so the cell becomes a gap and not a zero.
std::optional<std::string> NumberText(std::optional<double> number) {
  if (!number) return std::nullopt;
  std::string text;
  AppendNumber(text, *number);
  return text;
}

// Descends until it meets a reference and rebuilds the cache inside it, which leaves the list of
// siblings being walked intact. The flag is only ever set to true, so a change made by the fitting
// is kept.
void RecacheAll(pugi::xml_node node, const WrittenCells& cells, const FormulaLookup& formula_of, bool& changed) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string_view name = LocalName(child.name());
    if (name == "numRef" || name == "strRef") {
      const bool numeric = name == "numRef";
      // A formula that isn't a plain sheet range leaves its reference and cache as they were.
      std::optional<SheetRange> target = ParseSheetRange(FirstChildNamed(child, "f").text().get());
      if (!target) continue;
      if (cells.Touches(target->sheet, target->range)) {
        Recache(
            child, *target,
            [&](const CellRef& cell) {
              return numeric ? NumberText(cells.Number(target->sheet, cell)) : cells.Text(target->sheet, cell);
            },
            numeric);
        changed = true;
      } else if (numeric) {
        // Counts of written cells: every cell of the reference must be one.
        std::vector<std::string> counts;
        for (std::int32_t row = target->range.first.row; row <= target->range.last.row; ++row) {
          for (std::int32_t column = target->range.first.column; column <= target->range.last.column; ++column) {
            std::optional<std::string> formula = formula_of(target->sheet, {row, column});
            std::optional<double> count =
                formula ? EvaluateCountIfs(*formula, target->sheet, cells) : std::optional<double>();
            // This leaves the inner loop alone, but the row is then short, so the total can't
            // reach the cell count and the reference is skipped below.
            if (!count) break;
            counts.push_back(*NumberText(count));
          }
        }
        if (counts.size() != static_cast<std::size_t>(target->range.CellCount())) continue;
        Recache(
            child, *target,
            [&](const CellRef& cell) -> std::optional<std::string> {
              // The same row by row order in which the counts were collected: in C10:D11, cell D11
              // is at 1 * 2 + 1 = 3.
              return counts[static_cast<std::size_t>((cell.row - target->range.first.row) * target->range.Columns() +
                                                     (cell.column - target->range.first.column))];
            },
            numeric);
        changed = true;
      }
      continue;
    }
    RecacheAll(child, cells, formula_of, changed);
  }
}

}  // namespace

Result<void> CacheChartValues(ZipPackage& package, const WorkbookMap& map, const WrittenCells& cells,
                              const FormulaLookup& formula_of) {
  // An error ends the loop at once; charts handled before it have already been put into the
  // package.
  for (const std::string& part : map.chart_parts) {
    pugi::xml_document chart;
    if (auto r = LoadXmlPart(package, part, chart); !r) return r;
    // Fitted first: the caches follow the fitted references.
    bool changed = FitChartToWrittenCells(chart, cells);
    RecacheAll(chart.document_element(), cells, formula_of, changed);
    if (changed) {
      // Needed for charts changed by counts alone, since the fitting sets this just for the charts
      // it alters. Repeating it on a fitted chart has no further effect.
      ShowBlanksAsGaps(chart);
      if (auto r = package.Put(part, SaveXmlPart(chart)); !r) return r;
    }
  }
  return Ok();
}

}  // namespace zorvel
