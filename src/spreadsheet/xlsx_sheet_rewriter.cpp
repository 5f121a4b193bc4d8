/*
 * Merges written cells into a worksheet's markup by streaming over it twice and copying the
 * untouched stretches as they stand. Prepare takes the template text over and runs the first pass,
 * which checks the markup and collects what the output needs before its place is reached: the
 * prefix, the column styles, the extent and the shared formulas that lose their carrier. Emit runs
 * the second pass, walking the template's rows and the written cells side by side in sheet order.
 * Views and offsets found by the first pass point into the kept template text, which therefore has
 * to stay unchanged until the last Emit.
 */
#include "spreadsheet/xlsx_sheet_rewriter.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <vector>

#include "base/typed_text.h"
#include "spreadsheet/huge_pages.h"
#include "spreadsheet/xlsx_cell_text.h"
#include "spreadsheet/xlsx_formula_shift.h"
#include "spreadsheet/xlsx_xml_scan.h"

namespace zorvel {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The whole text must be a number with at most a leading minus: "12" parses, while "", "+12" and
// "12a" fail, as does a value beyond 64 bits.
bool ParseInt(std::string_view text, std::int64_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool IsTrue(std::string_view value) { return value == "1" || value == "true"; }

// One <c> element of the template.
struct CellMarkup {
  XmlTag tag;  // its start (or empty) tag
  // One past the element's last byte, which is the end of its own tag when it is empty and of the
  // closing tag otherwise. The views and offsets of this struct refer to the template text and
  // hold only while that text stays in place.
  std::size_t end = 0;
  CellRef ref;
  bool has_ref_attribute = false;
  std::string_view style;
  bool has_formula = false;
  // Byte range of the whole formula element with its tags, end exclusive, so that it can be cut
  // out or followed by a new value.
  std::size_t formula_begin = 0, formula_end = 0;
  // Taken raw from the template, still XML-escaped. The text is empty for a cell that only points
  // to a shared group.
  std::string_view formula_type, formula_group, formula_range, formula_text;
  bool has_value = false;
  std::size_t value_begin = 0, value_end = 0;  // the cached result <v>
};

// A shared formula as it reads at its origin. A dependent cell's own formula comes from shifting
// this text by the distance between the two cells. It is kept unescaped, the form ShiftFormula
// takes.
struct SharedFormula {
  CellRef origin;
  std::string text;
};

}  // namespace

// Holds a view of the template and references to the writes, so both must outlive it. Survey has
// to succeed before Emit, which relies on the offsets and styles found there and checks far less
// of the markup itself.
class SheetRewriter::Rewriter {
 public:
  Rewriter(std::string_view xml, SheetWrites& writes, CellTyping typing, FormulaResult formula_result)
      : xml_(xml),
        writes_(writes),
        cells_(writes.Settle()),
        typing_(typing),
        formula_result_(std::move(formula_result)) {}

  // First pass: the namespace prefix, column styles, the cells' extent and the
  // shared formulas whose carrier cell is overwritten; refuses broken markup.
  Result<void> Survey();

  // Second pass: the new part.
  Result<std::string> Emit(const StopToken& stop) {
    stop_ = &stop;
    // The walk's state starts over here, so another Emit begins again at the first written cell.
    rows_emitted_ = 0;
    next_ = 0;
    out_.clear();
    // An estimate that spares regrowth: 1,000 written cells on a template of 50,000 bytes reserve
    // 91,024. A larger result still grows as usual.
    out_.reserve(xml_.size() + cells_.size() * 40 + 1024);
    // The hint is given for the buffer just reserved, so it has to follow the reserve.
    PreferHugePages(out_.data(), out_.capacity());
    if (auto r = EmitPart(); !r) return r.error();
    return std::move(out_);
  }

  bool overwrote_formula() const { return overwrote_formula_; }

 private:
  Error Broken(std::size_t at, std::string_view why) const {
    return Error{"ошибка разметки листа у байта " + std::to_string(at) + ": " + std::string(why)};
  }

  // --- reading the template ---

  Result<std::int32_t> RowNumber(const XmlTag& tag, std::int32_t previous) const {
    // A row without a number takes the one after the previous row, so after row 5 it is row 6.
    // Gaps are allowed, but a repeated or falling number is refused, because EmitRows passes
    // through the written cells once and cannot go back.
    bool found = false;
    std::string_view text = tag.Attribute("r", &found);
    std::int64_t row = previous + 1;
    if (found && !ParseInt(text, row)) return Broken(tag.begin, "неверный номер строки");
    if (row < 1 || row > kMaxSheetRow) return Broken(tag.begin, "номер строки за пределами листа");
    if (row <= previous) return Broken(tag.begin, "строки листа не по порядку");
    return static_cast<std::int32_t>(row);
  }

  Result<void> ReadCell(XmlScanner& scanner, const XmlTag& tag, std::int32_t row, std::int32_t& previous_column,
                        CellMarkup& cell) const {
    cell = CellMarkup{};
    cell.tag = tag;
    cell.end = tag.end;
    std::string_view ref_text = tag.Attribute("r", &cell.has_ref_attribute);
    if (cell.has_ref_attribute) {
      auto ref = ParseCellRef(ref_text);
      if (!ref) return Broken(tag.begin, "неверная ссылка ячейки \"" + std::string(ref_text) + "\"");
      if (ref->row != row) return Broken(tag.begin, "ячейка " + std::string(ref_text) + " не в своей строке");
      cell.ref = *ref;
    } else {
      // A cell without a reference stands one column to the right of the previous one: after C3 it
      // is D3. At the last column there is no such place left.
      if (previous_column >= kMaxSheetColumn) return Broken(tag.begin, "столбец за пределами листа");
      cell.ref = {row, previous_column + 1};
    }
    // Refuses B3 after C3, and a second C3 too. The merge needs strictly rising columns to decide
    // which written cells go before a template cell.
    if (cell.ref.column <= previous_column) return Broken(tag.begin, "ячейки строки не по порядку");
    previous_column = cell.ref.column;
    cell.style = tag.Attribute("s");
    if (tag.kind == XmlTag::Kind::kEmpty) return Ok();

    XmlTag inner;
    for (;;) {
      auto more = scanner.Next(inner);
      if (!more) return more.error();
      if (!*more) return Broken(tag.begin, "ячейка не закрыта");
      if (inner.kind == XmlTag::Kind::kOther) continue;
      if (inner.kind == XmlTag::Kind::kEnd) {
        if (inner.name != tag.name) return Broken(inner.begin, "закрывающий тег не того элемента");
        cell.end = inner.end;
        return Ok();
      }
      if (inner.LocalName() == "f") {
        cell.has_formula = true;
        cell.formula_begin = inner.begin;
        cell.formula_type = inner.Attribute("t");
        cell.formula_group = inner.Attribute("si");
        cell.formula_range = inner.Attribute("ref");
        std::size_t text_begin = inner.end;
        if (auto r = scanner.SkipElement(inner); !r) return r;
        cell.formula_end = inner.end;
        if (inner.kind == XmlTag::Kind::kStart) {
          // SkipElement has moved inner.end past the closing tag, so the last opening bracket
          // before it starts that tag, and the formula lies between the saved text_begin and
          // there.
          std::size_t text_end = xml_.rfind('<', inner.end - 1);
          cell.formula_text = xml_.substr(text_begin, text_end - text_begin);
        }
        continue;
      }
      if (inner.LocalName() == "v") {
        cell.has_value = true;
        cell.value_begin = inner.begin;
        if (auto r = scanner.SkipElement(inner); !r) return r;
        cell.value_end = inner.end;
        continue;
      }
      // Other children, such as an inline string, are passed over whole, so that this loop sees
      // only the cell's own closing tag.
      if (auto r = scanner.SkipElement(inner); !r) return r;
    }
  }

  // Keeps the names of the open elements on a stack, prefixes included, so an element closed under
  // another prefix is refused as well. The rows inside the sheet data are checked by SurveyRows
  // instead.
  Result<void> SurveyPart() {
    XmlScanner scanner(xml_);
    XmlTag tag;
    // The whole part must be well formed: what is not rewritten is copied, and
    // a broken template would give a broken report.
    std::vector<std::string_view> open;
    bool root_seen = false;
    for (;;) {
      auto more = scanner.Next(tag);
      if (!more) return more.error();
      if (!*more) break;
      if (tag.kind == XmlTag::Kind::kOther) continue;
      if (tag.kind == XmlTag::Kind::kEnd) {
        if (open.empty() || open.back() != tag.name) return Broken(tag.begin, "закрывающий тег не того элемента");
        open.pop_back();
        continue;
      }
      if (!root_seen) {
        root_seen = true;
        std::size_t colon = tag.name.find(':');
        // Kept with its colon, such as "x:", and put before the names of the elements made here.
        // It stays empty when the root has no prefix, so new cells always match the root's naming.
        if (colon != std::string_view::npos) prefix_ = std::string(tag.name.substr(0, colon + 1));
      } else if (open.empty()) {
        return Broken(tag.begin, "второй корневой элемент");
      }
      std::string_view local = tag.LocalName();
      if (local == "col") {
        ReadColumnStyle(tag);
      } else if (local == "dimension" && open.size() == 1) {
        // One open element means a direct child of the root. The same name nested deeper is left
        // alone.
        dimension_at_ = tag.begin;
      } else if (local == "sheetData" && open.size() == 1 && !has_sheet_data_) {
        has_sheet_data_ = true;
        sheet_data_at_ = tag.begin;
        if (tag.kind == XmlTag::Kind::kStart) {
          if (auto r = SurveyRows(scanner, tag.name); !r) return r;
        }
        // SurveyRows has already consumed the closing tag, so the sheet data must not go on the
        // stack.
        continue;
      }
      if (tag.kind == XmlTag::Kind::kStart) open.push_back(tag.name);
    }
    if (!open.empty()) return Broken(xml_.size(), "элемент <" + std::string(open.back()) + "> не закрыт");
    if (!has_sheet_data_) return Broken(0, "нет данных листа (sheetData)");
    ComputeDimension();
    return Ok();
  }

  void ReadColumnStyle(const XmlTag& tag) {
    std::int64_t min = 0, max = 0;
    std::string_view style = tag.Attribute("style");
    // Format 0 is the default, the same as no style. A column element with unusable bounds is
    // ignored, whereas a bad row number or cell reference refuses the whole sheet.
    if (style.empty() || style == "0") return;
    if (!ParseInt(tag.Attribute("min"), min) || !ParseInt(tag.Attribute("max"), max)) return;
    if (min < 1 || max < min) return;
    // Column numbers start at 1, hence the extra slot. The table is made only once a column has a
    // style, so an empty one means that none has. Bounds past the sheet are clipped to
    // kMaxSheetColumn.
    if (column_styles_.empty()) column_styles_.resize(kMaxSheetColumn + 1);
    for (std::int64_t c = min; c <= std::min<std::int64_t>(max, kMaxSheetColumn); ++c) {
      column_styles_[static_cast<std::size_t>(c)] = style;
    }
  }

  Result<void> SurveyRows(XmlScanner& scanner, std::string_view sheet_data_name) {
    XmlTag tag;
    std::int32_t previous_row = 0;
    for (;;) {
      auto more = scanner.Next(tag);
      if (!more) return more.error();
      if (!*more) return Broken(scanner.position(), "данные листа не закрыты");
      if (tag.kind == XmlTag::Kind::kOther) continue;
      if (tag.kind == XmlTag::Kind::kEnd) {
        if (tag.name != sheet_data_name) return Broken(tag.begin, "закрывающий тег не того элемента");
        return Ok();
      }
      if (tag.LocalName() != "row") {
        if (auto r = scanner.SkipElement(tag); !r) return r;
        continue;
      }
      auto row = RowNumber(tag, previous_row);
      if (!row) return row.error();
      previous_row = *row;
      if (tag.kind == XmlTag::Kind::kEmpty) continue;
      std::int32_t previous_column = 0;
      XmlTag inner;
      for (;;) {
        auto next = scanner.Next(inner);
        if (!next) return next.error();
        if (!*next) return Broken(tag.begin, "строка не закрыта");
        if (inner.kind == XmlTag::Kind::kOther) continue;
        if (inner.kind == XmlTag::Kind::kEnd) {
          if (inner.name != tag.name) return Broken(inner.begin, "закрывающий тег не того элемента");
          break;
        }
        if (inner.LocalName() != "c") {
          if (auto r = scanner.SkipElement(inner); !r) return r;
          continue;
        }
        CellMarkup cell;
        if (auto r = ReadCell(scanner, inner, *row, previous_column, cell); !r) return r;
        // Comes before the test for a write, so template cells that are overwritten or cleared
        // count towards the extent too.
        Extend(cell.ref);
        if (!cell.has_formula || !writes_.Contains(cell.ref)) continue;
        overwrote_formula_ = true;
        // Only the carrier holds the group's text, so losing a dependent cell harms no other. The
        // text is saved for the whole sheet before Emit starts, and a dependent finds it wherever
        // it stands.
        if (cell.formula_type == "shared" && !cell.formula_text.empty()) {
          orphans_[std::string(cell.formula_group)] = {cell.ref, UnescapeXml(cell.formula_text)};
        }
      }
    }
  }

  void Extend(const CellRef& cell) {
    if (!has_extent_) {
      extent_ = {cell, cell};
      has_extent_ = true;
      return;
    }
    extent_.first.row = std::min(extent_.first.row, cell.row);
    extent_.first.column = std::min(extent_.first.column, cell.column);
    extent_.last.row = std::max(extent_.last.row, cell.row);
    extent_.last.column = std::max(extent_.last.column, cell.column);
  }

  void ComputeDimension() {
    // Both corners are enough to cover the written range: template cells in A1:D10 and writes
    // filling B5:F40 give A1:F40. With no cells on either side has_extent_ stays false, and the
    // template's dimension is copied as it is.
    if (std::optional<CellRange> written = writes_.FilledExtent()) {
      Extend(written->first);
      Extend(written->last);
    }
  }

  // --- writing the new part ---

  void Copy(std::size_t from, std::size_t to) { out_.append(xml_.substr(from, to - from)); }

  void AppendRef(std::int32_t row, std::int32_t column) {
    out_ += ColumnNameOf(column);
    out_ += RowNumberText(row);
  }

  std::string_view NewCellStyle(std::int32_t column, std::string_view row_style) const {
    // A row's format goes before its column's. The result is empty when neither has one, and the
    // new cell then carries no style attribute.
    if (!row_style.empty()) return row_style;
    if (!column_styles_.empty()) return column_styles_[static_cast<std::size_t>(column)];
    return {};
  }

  // The cell's element; false when a cleared cell without a format is left
  // out. `follows`: the row's previous element is the cell to its left, so
  // the reference is left out, as the format allows: in a log of thousands of
  // full rows the references are a third of the part, to be written and
  // compressed.
  bool EmitWritten(const PendingCell& cell, std::string_view style, bool follows = false) {
    // Turned into "no style" first, so that the next line also drops a cleared cell whose format
    // is the default one.
    if (style == "0") style = {};
    if (cell.kind == CellKind::kEmpty && style.empty()) return false;  // a cleared cell without a format is no cell
    std::string_view text = writes_.Text(cell);
    CellKind kind = cell.kind;
    std::optional<double> typed_value;
    TypedKind typed_kind = TypedKind::kText;
    if (kind == CellKind::kString && typing_.styles != nullptr) {
      // Texts that read as numbers or dates hold no markup, so the escaped
      // text reads as the written one.
      TypedText typed = ReadTypedText(text, typing_.decimal_separator, typing_.date1904);
      if (typed.kind != TypedKind::kText && !typing_.styles->IsText(style)) {
        // A text becomes a number only when a style can be found to show it. Otherwise it stays a
        // string, and so does any text in a cell formatted as text: "0012" keeps its zeros there.
        if (std::optional<std::string_view> chosen = typing_.styles->StyleFor(style, typed)) {
          kind = CellKind::kNumber;
          typed_value = typed.value;
          typed_kind = typed.kind;
          style = *chosen == "0" ? std::string_view() : *chosen;
        }
      }
    }
    std::string& out = out_;
    out += '<';
    out += prefix_;
    out += 'c';
    if (!follows) {
      out += " r=\"";
      AppendRef(cell.row, cell.column);
      out += '"';
    }
    if (!style.empty()) {
      out += " s=\"";
      out += style;
      out += '"';
    }
    switch (kind) {
      case CellKind::kEmpty:
        out += "/>";
        return true;
      case CellKind::kNumber:
      case CellKind::kError:
        out += kind == CellKind::kError ? " t=\"e\"><" : "><";
        out += prefix_;
        out += "v>";
        if (typed_value && typed_kind == TypedKind::kNumber && *typed_value != 0) {
          // A number text reads as the value it stands for; only its
          // separator may differ. (Zero is written as "0", never "-0".)
          std::size_t at = out.size();
          out += text;
          // Only the characters from `at` on are searched, so earlier output is not touched. With
          // a comma as the separator "12,5" becomes "12.5".
          std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), typing_.decimal_separator, '.');
        } else if (typed_value) {
          // A date's text is not a number, so the parsed value is written in its place. Zeros take
          // this way too.
          AppendNumber(out, *typed_value);
        } else {
          out += text;
        }
        out += "</";
        out += prefix_;
        out += "v>";
        break;
      case CellKind::kString:
        // The text sits in the cell itself and not in the shared string table, so no other part
        // has to change with the sheet. It is already escaped and goes out as it is.
        out += " t=\"inlineStr\"><";
        out += prefix_;
        out += "is><";
        out += prefix_;
        out += NeedsSpacePreserve(text) ? "t xml:space=\"preserve\">" : "t>";
        out += text;
        out += "</";
        out += prefix_;
        out += "t></";
        out += prefix_;
        out += "is>";
        break;
    }
    out += "</";
    out += prefix_;
    out += "c>";
    return true;
  }

  // A large sheet writes the same few column names and each row number many
  // times over: both are made once.
  std::string_view ColumnNameOf(std::int32_t column) {
    const auto index = static_cast<std::size_t>(column);
    // Growing the table can move the names, so a returned view holds only until the next call.
    // AppendRef copies it at once.
    if (index >= column_names_.size()) column_names_.resize(index + 1);
    std::string& name = column_names_[index];
    if (name.empty()) AppendColumnName(name, column);
    return name;
  }

  std::string_view RowNumberText(std::int32_t row) {
    // Row numbers start at 1, so the initial 0 never matches and the first call fills the buffer.
    // The returned view shows that buffer and changes with the next row.
    if (row != ref_row_) {
      auto [end, ec] = std::to_chars(ref_row_digits_, ref_row_digits_ + sizeof ref_row_digits_, row);
      ref_row_length_ = static_cast<std::size_t>(end - ref_row_digits_);
      ref_row_ = row;
    }
    return {ref_row_digits_, ref_row_length_};
  }

  // New cells of `row` up to `last_column`. `previous`: the column of the
  // row's element before them, 0 at the row's start and -1 when it is not
  // known, for the references that may be left out.
  void EmitNewCells(std::int32_t row, std::int32_t last_column, std::string_view row_style,
                    std::int32_t previous = -1) {
    while (next_ < cells_.size() && cells_[next_].row == row && cells_[next_].column <= last_column) {
      const PendingCell& cell = cells_[next_];
      // Starting from 0, cells in columns 1, 2 and 4 give two without a reference and a third with
      // one. A cell left out does not move `previous`, so the cell after it gets its reference and
      // cannot slide left. With -1 each cell is written with its reference.
      if (EmitWritten(cell, NewCellStyle(cell.column, row_style), previous >= 0 && cell.column == previous + 1)) {
        previous = cell.column;
      }
      ++next_;
    }
  }

  // Rows of written cells that the template does not have, up to `last_row`.
  void EmitNewRows(std::int32_t last_row) {
    std::string& out = out_;
    while (next_ < cells_.size() && cells_[next_].row <= last_row) {
      std::int32_t row = cells_[next_].row;
      // The row's start is written before it is known whether any of its cells will be. The mark
      // lets the whole row be taken back when none is.
      std::size_t mark = out.size();
      out += '<';
      out += prefix_;
      out += "row r=\"";
      char digits[12];
      auto [end, ec] = std::to_chars(digits, digits + sizeof digits, row);
      out.append(digits, end);
      out += "\">";
      std::size_t cells_mark = out.size();
      // A new row has no format of its own, so its cells take the column's. The 0 says that
      // nothing stands before them, which lets a cell in column A go without a reference.
      EmitNewCells(row, kMaxSheetColumn, {}, 0);
      if (out.size() == cells_mark) {
        out.resize(mark);  // only cleared cells: no row
        continue;
      }
      out += "</";
      out += prefix_;
      out += "row>";
    }
  }

  // A template row's start tag with its number made explicit and, when cells
  // are added, without the span hint that would no longer hold.
  void EmitRowStart(const XmlTag& tag, std::int32_t row, bool has_ref, bool adds_cells) {
    std::string& out = out_;
    if (has_ref && !adds_cells) {
      Copy(tag.begin, tag.end);
      return;
    }
    out += '<';
    out += tag.name;
    // Once new rows may stand before it, a row without a number would be counted to another place.
    if (!has_ref) {
      out += " r=\"";
      out += std::to_string(row);
      out += '"';
    }
    if (adds_cells) {
      bool found = false;
      std::string_view spans = tag.Attribute("spans", &found);
      if (found) {
        // Cut ` spans="..."` out of the raw attribute text.
        std::size_t value_begin = static_cast<std::size_t>(spans.data() - xml_.data());
        // The attribute's name is searched backwards from its value, and the space before it goes
        // too: r="5" spans="1:4" ht="15" becomes r="5" ht="15". The 1 added below steps over the
        // closing quote.
        std::size_t name_begin = xml_.rfind("spans", value_begin);
        std::size_t cut_begin = name_begin;
        while (cut_begin > tag.begin && IsSpace(xml_[cut_begin - 1])) --cut_begin;
        std::size_t attributes_begin = static_cast<std::size_t>(tag.attributes.data() - xml_.data());
        Copy(attributes_begin, cut_begin);
        Copy(value_begin + spans.size() + 1, attributes_begin + tag.attributes.size());
      } else {
        out += tag.attributes;
      }
      out += '>';
      return;
    }
    out += tag.attributes;
    out += tag.kind == XmlTag::Kind::kEmpty ? "/>" : ">";
  }

  void EmitTemplateCell(const CellMarkup& cell) {
    std::string& out = out_;
    std::size_t from = cell.tag.begin;
    // A cell known only by its position would move when new cells are put in before it, so its
    // reference is written out, right after the element's name.
    if (!cell.has_ref_attribute) {
      std::size_t after_name = cell.tag.begin + 1 + cell.tag.name.size();
      Copy(from, after_name);
      out += " r=\"";
      AppendRef(cell.ref.row, cell.ref.column);
      out += '"';
      from = after_name;
    }
    if (!cell.has_formula) {
      Copy(from, cell.end);
      return;
    }
    // While the carrier keeps its formula, its dependents go on referring to it and are not
    // orphans. Only a dependent without text of its own is looked up.
    auto orphan = cell.formula_type == "shared" && cell.formula_text.empty()
                      ? orphans_.find(std::string(cell.formula_group))
                      : orphans_.end();
    std::optional<std::string> moved;
    if (orphan != orphans_.end()) {
      // With the carrier at B2 holding A2*$D$1, the cell B5 is 3 rows and 0 columns away and gets
      // A5*$D$1.
      auto shifted = ShiftFormula(orphan->second.text, cell.ref.row - orphan->second.origin.row,
                                  cell.ref.column - orphan->second.origin.column);
      if (shifted) moved = std::move(*shifted);
    }
    // The cached result of a formula goes, with the type attribute that
    // describes it: the written cells change what the formula computes, and an
    // application that does not recalculate on opening (LibreOffice's default)
    // would show the template's stale result. Without a cached value every
    // application computes the cell. A shared formula that could not be moved
    // is dropped instead, and the cell keeps its last value: better than a
    // formula gone wrong.
    const bool formula_kept = orphan == orphans_.end() || moved.has_value();
    bool typed = false;
    std::string_view type = cell.tag.Attribute("t", &typed);
    if (formula_kept && typed) {
      // Cut ` t="..."` out of the start tag.
      std::size_t value_begin = static_cast<std::size_t>(type.data() - xml_.data());
      // The search runs backwards from the opening quote, so the first "t" met is the attribute's
      // own name and not a letter of some earlier attribute.
      std::size_t name_begin = xml_.rfind('t', value_begin - 1);
      std::size_t cut_begin = name_begin;
      while (cut_begin > from && IsSpace(xml_[cut_begin - 1])) --cut_begin;
      Copy(from, cut_begin);
      from = value_begin + type.size() + 1;  // past the closing quote
    }
    Copy(from, cell.tag.end);
    from = cell.tag.end;
    // The formula and the value, in the order the template has them.
    struct Cut {
      std::size_t begin, end;
      bool formula;
    };
    // Each cut is a byte range left out of the copy, with its replacement, if there is one,
    // written in its place. What lies between the cuts is copied unchanged.
    std::vector<Cut> cuts;
    if (orphan != orphans_.end()) cuts.push_back({cell.formula_begin, cell.formula_end, true});
    // A result worked out from the written cells takes the place of the
    // template's, or follows the formula.
    std::optional<double> result;
    if (formula_kept && formula_result_) {
      // A dependent whose carrier remains has no text here. It is not evaluated and only loses its
      // cached value.
      const std::string formula = moved ? *moved : UnescapeXml(cell.formula_text);
      if (!formula.empty()) result = formula_result_(formula);
    }
    if (formula_kept && cell.has_value) {
      // Without a result nothing replaces the cached value, and the cell keeps just its formula.
      cuts.push_back({cell.value_begin, cell.value_end, false});
    } else if (result) {
      // An empty range: nothing of the template is lost, and the result is inserted right after
      // the formula.
      cuts.push_back({cell.formula_end, cell.formula_end, false});
    }
    // Copying only moves forward, so the cuts must come in the order of their positions, also when
    // a value stands before its formula.
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.begin < b.begin; });
    for (const Cut& cut : cuts) {
      Copy(from, cut.begin);
      if (!cut.formula && result) {
        out += '<';
        out += prefix_;
        out += "v>";
        AppendNumber(out, *result);
        out += "</";
        out += prefix_;
        out += "v>";
      }
      if (cut.formula && moved) {
        // The orphan gets an ordinary formula without the group's attributes, escaped again for
        // XML. When the shift failed nothing is written here, and the old formula is gone.
        out += '<';
        out += prefix_;
        out += "f>";
        AppendXmlText(out, *moved);
        out += "</";
        out += prefix_;
        out += "f>";
      }
      from = cut.end;
    }
    Copy(from, cell.end);
  }

  Result<void> EmitRows(XmlScanner& scanner, std::size_t& copied) {
    XmlTag tag;
    std::int32_t previous_row = 0;
    for (;;) {
      auto more = scanner.Next(tag);
      if (!more) return more.error();
      if (!*more) return Broken(scanner.position(), "данные листа не закрыты");
      if (tag.kind == XmlTag::Kind::kOther) continue;
      if (tag.kind == XmlTag::Kind::kEnd) {  // </sheetData>
        // What precedes the closing tag is copied first, and then come the written rows below the
        // template's last one.
        Copy(copied, tag.begin);
        EmitNewRows(kMaxSheetRow);
        Copy(tag.begin, tag.end);
        copied = tag.end;
        return Ok();
      }
      if (tag.LocalName() != "row") {
        if (auto r = scanner.SkipElement(tag); !r) return r;
        continue;
      }
      // A large sheet takes a while: a stop is looked at as its rows pass.
      if (++rows_emitted_ % 512 == 0 && stop_ != nullptr && stop_->requested()) {
        return Error{"запись листа прервана"};
      }
      auto row_number = RowNumber(tag, previous_row);
      if (!row_number) return row_number.error();
      std::int32_t row = previous_row = *row_number;
      // The order matters: the text before this row, then the new rows above it, then the row
      // itself. With template rows 5 and 9 and a cell written in row 7, row 7 is made when row 9
      // is reached.
      Copy(copied, tag.begin);
      EmitNewRows(row - 1);
      bool has_ref = false;
      tag.Attribute("r", &has_ref);
      // All cells of earlier rows are out by now, so the next one alone tells whether this row
      // gets any. Cells that replace template cells count as well.
      bool adds_cells = next_ < cells_.size() && cells_[next_].row == row;
      // A row's style applies to its cells only when customFormat is set. Otherwise new cells fall
      // back to the column's style.
      std::string_view row_style = IsTrue(tag.Attribute("customFormat")) ? tag.Attribute("s") : std::string_view();
      EmitRowStart(tag, row, has_ref, adds_cells);
      copied = tag.end;
      if (tag.kind == XmlTag::Kind::kEmpty) {
        if (adds_cells) {
          // EmitRowStart has turned the empty tag into an opening one, so the row has to be closed
          // here.
          EmitNewCells(row, kMaxSheetColumn, row_style);
          out_ += "</";
          out_ += tag.name;
          out_ += '>';
        }
        continue;
      }
      std::int32_t previous_column = 0;
      XmlTag inner;
      for (;;) {
        auto next = scanner.Next(inner);
        if (!next) return next.error();
        if (!*next) return Broken(tag.begin, "строка не закрыта");
        if (inner.kind == XmlTag::Kind::kOther) continue;
        if (inner.kind == XmlTag::Kind::kEnd) {  // </row>
          Copy(copied, inner.begin);
          EmitNewCells(row, kMaxSheetColumn, row_style);
          Copy(inner.begin, inner.end);
          copied = inner.end;
          break;
        }
        if (inner.LocalName() != "c") {
          // Row extensions follow the cells.
          Copy(copied, inner.begin);
          EmitNewCells(row, kMaxSheetColumn, row_style);
          std::size_t begin = inner.begin;
          if (auto r = scanner.SkipElement(inner); !r) return r;
          Copy(begin, inner.end);
          copied = inner.end;
          continue;
        }
        CellMarkup cell;
        if (auto r = ReadCell(scanner, inner, row, previous_column, cell); !r) return r;
        Copy(copied, cell.tag.begin);
        // With template cells A and D and writes to B and D, reaching D first puts out B, and then
        // the written D takes the place of the template's.
        EmitNewCells(row, cell.ref.column - 1, row_style);
        if (next_ < cells_.size() && cells_[next_].row == row && cells_[next_].column == cell.ref.column) {
          // A written cell keeps the format of the template cell it replaces, not that of the row
          // or column. If it is cleared and has no format, nothing is written, and the old cell is
          // still passed over below.
          EmitWritten(cells_[next_], cell.style);
          ++next_;
        } else {
          EmitTemplateCell(cell);
        }
        copied = cell.end;
      }
    }
  }

  Result<void> EmitPart() {
    XmlScanner scanner(xml_);
    XmlTag tag;
    // Template bytes before this offset are dealt with, either copied or replaced. Each step
    // copies from here up to its change and moves the offset past it; EmitRows carries it on
    // through the sheet data.
    std::size_t copied = 0;
    for (;;) {
      auto more = scanner.Next(tag);
      if (!more) return more.error();
      if (!*more) break;
      if (tag.kind != XmlTag::Kind::kStart && tag.kind != XmlTag::Kind::kEmpty) continue;
      // The offsets from the first pass pick out the root's own elements, so others of the same
      // name do not match.
      if (tag.begin == dimension_at_ && has_extent_) {
        bool found = false;
        std::string_view ref = tag.Attribute("ref", &found);
        if (!found) continue;
        std::size_t value_begin = static_cast<std::size_t>(ref.data() - xml_.data());
        Copy(copied, value_begin);
        // Only the attribute's value is exchanged, and the rest of the tag follows with the next
        // copy.
        out_ += FormatRange(extent_);
        copied = value_begin + ref.size();
      } else if (tag.begin == sheet_data_at_) {
        Copy(copied, tag.begin);
        copied = tag.end;
        if (tag.kind == XmlTag::Kind::kEmpty) {
          out_ += '<';
          out_ += tag.name;
          out_ += '>';
          // An empty sheet data element has no rows to merge with, so it is opened, filled with
          // the new rows and closed.
          EmitNewRows(kMaxSheetRow);
          out_ += "</";
          out_ += tag.name;
          out_ += '>';
        } else {
          Copy(tag.begin, tag.end);
          if (auto r = EmitRows(scanner, copied); !r) return r;
        }
        // Nothing after the sheet data changes, so the scan ends and the rest is copied in one
        // piece.
        break;
      }
    }
    Copy(copied, xml_.size());
    return Ok();
  }

  std::string_view xml_;
  SheetWrites& writes_;
  const std::vector<PendingCell>& cells_;
  CellTyping typing_;
  FormulaResult formula_result_;
  // Index of the first written cell not yet put out. It only grows during an Emit, which is why
  // the cells must be sorted by row and then by column.
  std::size_t next_ = 0;
  const StopToken* stop_ = nullptr;
  std::int64_t rows_emitted_ = 0;
  std::string prefix_;
  std::vector<std::string_view> column_styles_;   // by column number, when the sheet styles columns
  std::map<std::string, SharedFormula> orphans_;  // shared formulas by group, carrier overwritten
  bool has_sheet_data_ = false;
  std::size_t sheet_data_at_ = 0;  // offsets of the worksheet's own elements
  // No tag begins at npos, so a sheet without a dimension never matches.
  std::size_t dimension_at_ = std::string_view::npos;
  bool has_extent_ = false;
  CellRange extent_;
  bool overwrote_formula_ = false;
  std::string out_;
  std::vector<std::string> column_names_;  // by column number, as first needed
  std::int32_t ref_row_ = 0;
  char ref_row_digits_[12] = {};
  std::size_t ref_row_length_ = 0;
};

Result<void> SheetRewriter::Rewriter::Survey() { return SurveyPart(); }

Result<std::unique_ptr<SheetRewriter>> SheetRewriter::Prepare(std::string template_xml, SheetWrites& writes,
                                                              CellTyping typing, FormulaResult formula_result) {
  std::unique_ptr<SheetRewriter> rewriter(new SheetRewriter());
  // The text has to reach its final place before the Rewriter is made, because the Rewriter only
  // keeps a view of it. Moving the string afterwards could leave that view dangling.
  rewriter->template_xml_ = std::move(template_xml);
  rewriter->rewriter_ = std::make_unique<Rewriter>(rewriter->template_xml_, writes, typing, std::move(formula_result));
  if (auto r = rewriter->rewriter_->Survey(); !r) return r.error();
  return rewriter;
}

SheetRewriter::SheetRewriter() = default;
// Defined here, where Rewriter is a complete type, as destroying the object it owns requires.
SheetRewriter::~SheetRewriter() = default;

// Known from the first pass, so a caller can ask as soon as Prepare has succeeded, before any
// Emit.
bool SheetRewriter::overwrote_formula() const { return rewriter_->overwrote_formula(); }

Result<std::string> SheetRewriter::Emit(const StopToken& stop) { return rewriter_->Emit(stop); }

}  // namespace zorvel
