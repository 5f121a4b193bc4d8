/*
 * Reads a workbook's worksheets into plain maps and answers questions about single cells from
 * them, so the package and its XML are needed only while reading. The path overload opens the
 * package and its workbook map, then hands both to the other overload, which loads styles and
 * shared strings before the sheets because cells refer to both by index. Each worksheet part
 * becomes one entry, in the map's order, and that position is the sheet number callers pass. Later
 * lookups combine these maps: text goes through the merged areas, typing through the cell, row and
 * column formats.
 */
#include "spreadsheet/template_cells.h"

#include <charconv>
#include <memory>
#include <pugixml.hpp>

#include "base/file_io.h"
#include "spreadsheet/xlsx_cell_styles.h"
#include "spreadsheet/xlsx_workbook_map.h"
#include "spreadsheet/xlsx_xml_part.h"
#include "spreadsheet/xlsx_zip.h"

namespace zorvel {
namespace {

// A template is a few hundred kilobytes; the bound only keeps a wrong file out.
constexpr std::uint64_t kMaxTemplateUnpackedBytes = std::uint64_t{200} << 20;

// The text of a string item (<si> or <is>): its <t>, or its runs' <t> joined.
std::string ItemText(pugi::xml_node item) {
  // Children other than text and runs, such as phonetic hints, are skipped so that they don't end
  // up in the text.
  std::string text;
  for (pugi::xml_node child : item.children()) {
    std::string_view name = LocalName(child.name());
    if (name == "t") {
      text += child.text().get();
    } else if (name == "r") {
      text += FirstChildNamed(child, "t").text().get();
    }
  }
  return text;
}

// Cells name a shared string by its position, so an item without text still takes its place in the
// list. A workbook with no shared strings part gives an empty list, not an error.
Result<std::vector<std::string>> ReadSharedStrings(ZipPackage& package, const WorkbookMap& map) {
  std::vector<std::string> strings;
  if (map.shared_strings_part.empty()) return strings;
  pugi::xml_document document;
  if (auto r = LoadXmlPart(package, map.shared_strings_part, document); !r) return r.error();
  for (pugi::xml_node item : document.document_element().children()) {
    if (LocalName(item.name()) == "si") strings.push_back(ItemText(item));
  }
  return strings;
}

// The whole text must be a number: "12a" stops the parser early and gives the fallback, as do an
// empty text and one that overflows.
std::int32_t ParseInt(std::string_view text, std::int32_t fallback) {
  std::int32_t value = fallback;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

}  // namespace

Result<TemplateCells> TemplateCells::Read(const std::filesystem::path& path) {
  auto package = ZipPackage::Open(path, kMaxTemplateUnpackedBytes);
  if (!package) return package.error();
  auto map = ReadWorkbookMap(**package);
  if (!map) return map.error();
  return Read(**package, *map);
}

Result<TemplateCells> TemplateCells::Read(ZipPackage& package, const WorkbookMap& map) {
  auto styles = CellStyles::Read(package, map);
  if (!styles) return styles.error();
  auto shared = ReadSharedStrings(package, map);
  if (!shared) return shared.error();

  TemplateCells cells;
  cells.date1904_ = map.date1904;
  cells.has_styles_ = !map.styles_part.empty();
  // Styles are reduced here to Text or not, so the style table need not outlive the read.
  auto format_of = [&](std::string_view style) { return styles->IsText(style) ? Format::kText : Format::kGeneral; };
  for (const WorksheetPart& part : map.worksheets) {
    Sheet sheet;
    sheet.title = part.name;
    pugi::xml_document document;
    if (auto r = LoadXmlPart(package, part.part, document); !r) return r.error();
    pugi::xml_node root = document.document_element();
    for (pugi::xml_node column : FirstChildNamed(root, "cols").children()) {
      if (LocalName(column.name()) != "col" || format_of(column.attribute("style").value()) != Format::kText) continue;
      // With its bounds missing, a column entry becomes 0 to -1, a range that no column falls
      // into.
      sheet.text_columns.emplace_back(ParseInt(column.attribute("min").value(), 0),
                                      ParseInt(column.attribute("max").value(), -1));
    }
    std::int32_t row_number = 0;
    for (pugi::xml_node row : FirstChildNamed(root, "sheetData").children()) {
      if (LocalName(row.name()) != "row") continue;
      // A row or cell without its reference is the one after the previous
      // (a report made by this program leaves them out of full rows).
      row_number = ParseInt(row.attribute("r").value(), row_number + 1);
      std::int32_t column = 0;
      std::string_view custom = row.attribute("customFormat").value();
      // A row's style counts only when the row is flagged as having a custom format; without the
      // flag its cells fall through to the column formats.
      if (row_number > 0 && (custom == "1" || custom == "true")) {
        sheet.row_formats[row_number] = format_of(row.attribute("s").value());
      }
      for (pugi::xml_node cell : row.children()) {
        if (LocalName(cell.name()) != "c") continue;
        const char* ref_text = cell.attribute("r").value();
        // After C5, a cell without a reference becomes D5; the first such cell of a row is in
        // column 1.
        auto ref = *ref_text != '\0' ? ParseCellRef(ref_text) : Result<CellRef>(CellRef{row_number, column + 1});
        // A malformed reference drops the cell and leaves the column count where it was.
        if (!ref) continue;
        column = ref->column;
        // Recorded for empty cells too, since an empty but formatted cell still decides how a text
        // written into it is kept.
        sheet.cell_formats[*ref] = format_of(cell.attribute("s").value());
        std::string_view type = cell.attribute("t").value();
        std::string text;
        if (type == "s") {
          // A missing or malformed index becomes -1, which turns into the largest size_t and fails
          // the bounds check, leaving the text empty.
          std::size_t index = static_cast<std::size_t>(ParseInt(FirstChildNamed(cell, "v").text().get(), -1));
          if (index < shared->size()) text = (*shared)[index];
        } else if (type == "inlineStr") {
          text = ItemText(FirstChildNamed(cell, "is"));
        } else {
          text = FirstChildNamed(cell, "v").text().get();
        }
        if (!text.empty()) sheet.texts[*ref] = std::move(text);
      }
    }
    for (pugi::xml_node merge : FirstChildNamed(root, "mergeCells").children()) {
      if (LocalName(merge.name()) != "mergeCell") continue;
      if (auto range = ParseRangeText(merge.attribute("ref").value())) sheet.merged.push_back(*range);
    }
    cells.sheets_.push_back(std::move(sheet));
  }
  return cells;
}

const TemplateCells::Sheet* TemplateCells::SheetAt(int sheet) const {
  if (sheet < 1 || sheet > SheetCount()) return nullptr;
  return &sheets_[static_cast<std::size_t>(sheet - 1)];
}

const std::string& TemplateCells::Title(int sheet) const {
  // Gives the returned reference something that outlives the call when the sheet number is out of
  // range.
  static const std::string kNone;
  const Sheet* found = SheetAt(sheet);
  return found != nullptr ? found->title : kNone;
}

std::string_view TemplateCells::Text(int sheet, CellRef cell) const {
  const Sheet* found = SheetAt(sheet);
  if (found == nullptr) return {};
  // The lookup moves to the area's first cell, where a merged area keeps its text. The view
  // returned points into the stored map and must not outlive this object.
  for (const CellRange& merged : found->merged) {
    if (merged.Contains(cell)) {
      cell = merged.first;
      break;
    }
  }
  auto text = found->texts.find(cell);
  return text != found->texts.end() ? std::string_view(text->second) : std::string_view();
}

// The nearest format wins: cell, then row, then column. A cell with its own General format
// therefore doesn't keep text even in a row or column formatted as Text.
bool TemplateCells::KeepsText(const Sheet& sheet, CellRef cell) const {
  if (auto own = sheet.cell_formats.find(cell); own != sheet.cell_formats.end()) return own->second == Format::kText;
  if (auto row = sheet.row_formats.find(cell.row); row != sheet.row_formats.end()) return row->second == Format::kText;
  for (const auto& [min, max] : sheet.text_columns) {
    if (cell.column >= min && cell.column <= max) return true;
  }
  return false;
}

// Text that reads as plain text needs no look at the sheet. A date or time also falls back to text
// when the workbook has no styles part, while a number needs no style and stays a number.
TypedText TemplateCells::Typed(int sheet, CellRef cell, std::string_view text, char decimal_separator) const {
  TypedText typed = ReadTypedText(text, decimal_separator, date1904_);
  if (typed.kind == TypedKind::kText) return typed;
  const Sheet* found = SheetAt(sheet);
  const bool stays_text =
      (found != nullptr && KeepsText(*found, cell)) || (typed.kind != TypedKind::kNumber && !has_styles_);
  return stays_text ? TypedText{} : typed;
}

}  // namespace zorvel
