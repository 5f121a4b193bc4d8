/*
 * Works out a COUNTIFS formula from the written cells. EvaluateCountIfs cuts the formula into
 * range and criterion pairs, parses them into Criterion values, then goes down the ranges row by
 * row and counts the rows where every criterion holds. Whatever it does not recognise gives
 * nothing rather than a guess, so a caller can tell "not such a formula" from a count of 0.
 */
#include "spreadsheet/xlsx_countifs.h"

#include <charconv>
#include <string>
#include <vector>

namespace zorvel {
namespace {

enum class Comparison { kEqual, kNotEqual, kLess, kLessOrEqual, kGreater, kGreaterOrEqual };

struct Criterion {
  SheetRange range;
  Comparison comparison;
  double number;
};

bool Holds(const Criterion& c, double value) {
  switch (c.comparison) {
    case Comparison::kEqual:
      return value == c.number;
    case Comparison::kNotEqual:
      return value != c.number;
    case Comparison::kLess:
      return value < c.number;
    case Comparison::kLessOrEqual:
      return value <= c.number;
    case Comparison::kGreater:
      return value > c.number;
    case Comparison::kGreaterOrEqual:
      return value >= c.number;
  }
  return false;
}

std::optional<Criterion> ParseCriterion(std::string_view text) {
  // The length test keeps a lone quote from passing as both the opening and the closing one.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  // The two-character operators come first: if ">" were tried before ">=", the text ">=25" would
  // leave "=25", which is not a number.
  static constexpr std::pair<std::string_view, Comparison> kOperators[] = {
      {">=", Comparison::kGreaterOrEqual}, {"<=", Comparison::kLessOrEqual}, {"<>", Comparison::kNotEqual},
      {">", Comparison::kGreater},         {"<", Comparison::kLess},         {"=", Comparison::kEqual}};
  Criterion criterion{{}, Comparison::kEqual, 0};
  for (const auto& [op, comparison] : kOperators) {
    if (text.substr(0, op.size()) == op) {
      criterion.comparison = comparison;
      text.remove_prefix(op.size());
      break;
    }
  }
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), criterion.number);
  // The number must use up the rest of the text, so "<50 t" and an empty criterion are refused.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return criterion;
}

// The arguments between the outer parentheses, split at commas outside quotes.
std::vector<std::string_view> Arguments(std::string_view inner) {
  std::vector<std::string_view> out;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '"') quoted = !quoted;
    if (inner[i] == ',' && !quoted) {
      out.push_back(inner.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last argument has no comma after it. Empty input thus gives one empty argument, not none.
  out.push_back(inner.substr(start));
  return out;
}

}  // namespace

std::optional<double> EvaluateCountIfs(std::string_view formula, std::string_view sheet, const WrittenCells& cells) {
  if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
  constexpr std::string_view kName = "COUNTIFS(";
  // The name must match exactly, in capitals and with no space before the parenthesis. Once it has
  // matched, the formula is not empty and back() is valid.
  if (formula.substr(0, kName.size()) != kName || formula.back() != ')') return std::nullopt;
  std::vector<std::string_view> arguments = Arguments(formula.substr(kName.size(), formula.size() - kName.size() - 1));
  // An odd number is refused, and Arguments returns at least one, so from here there is at least
  // one pair and criteria.front() below exists.
  if (arguments.size() % 2 != 0) return std::nullopt;
  std::vector<Criterion> criteria;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    std::optional<Criterion> criterion = ParseCriterion(arguments[i + 1]);
    std::string_view range_text = arguments[i];
    std::optional<SheetRange> range;
    if (range_text.find('!') != std::string_view::npos) {
      range = ParseSheetRange(range_text);
    } else if (auto on_sheet = ParseRangeText(range_text)) {
      range = SheetRange{std::string(sheet), *on_sheet};
    }
    if (!criterion || !range || range->range.Columns() != 1) return std::nullopt;
    // Rows are paired by offset, so all ranges need the same height. They may start at different
    // rows: A1:A3 with B5:B7 compares A1 with B5.
    if (!criteria.empty() && range->range.Rows() != criteria.front().range.range.Rows()) return std::nullopt;
    criterion->range = std::move(*range);
    criteria.push_back(std::move(*criterion));
  }
  double count = 0;
  // For $D$5:$D$1988 with ">=25" and "<50" this makes 1984 steps, from D5 on. A 30 is counted; a
  // 50 passes the first criterion and fails the second.
  for (std::int64_t offset = 0; offset < criteria.front().range.range.Rows(); ++offset) {
    bool all = true;
    for (const Criterion& c : criteria) {
      CellRef cell{c.range.range.first.row + static_cast<std::int32_t>(offset), c.range.range.first.column};
      std::optional<double> value = cells.Number(c.range.sheet, cell);
      // A cell without a written number fails every criterion, "<>" included.
      if (!value || !Holds(c, *value)) {
        all = false;
        break;
      }
    }
    if (all) count += 1;
  }
  return count;
}

}  // namespace zorvel
