/*
 * Replaces field references in template text with the text of written cells. Bracketed groups are
 * split off first, and each piece then goes through the same field filler, which reports whether a
 * field had a value so that the group can choose its side. For page headers the block is located
 * in the raw XML and put back with its values escaped, while the template's own text is copied
 * unchanged.
 */
#include "spreadsheet/xlsx_cell_fields.h"

#include "spreadsheet/xlsx_xml_scan.h"

namespace zorvel {
namespace {

std::string CutToCharacters(std::string text, std::size_t max_characters) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes are not counted, so the cut falls on the first byte of a character.
    // With a limit of 40, a text of 41 characters keeps 40 and gains the ellipsis.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (++characters > max_characters) {
      text.resize(i);
      text += "…";
      break;
    }
  }
  return text;
}

// A header text is made of "&" codes: a literal "&" is doubled. Then the whole
// is the text of an XML element.
std::string HeaderText(std::string_view value) {
  std::string codes;
  for (char c : value) {
    if (c == '&') {
      codes += "&&";
    } else {
      // Control characters have no place in a header line.
      codes += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  std::string out;
  // Doubling has to come before XML escaping, or the ampersands that the escaping adds would be
  // doubled as well.
  AppendXmlText(out, codes);
  return out;
}

}  // namespace

namespace {

// Sets the flag to true but never to false, so the caller must initialise it. The transform is
// applied to the inserted value or dash, not to the text around it.
std::string FillFields(std::string_view text, const WrittenCells& cells, std::string (*transform)(std::string_view),
                       bool* any_written) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t open = text.find('{', at);
    std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    std::optional<SheetRange> field = ParseSheetRange(text.substr(open + 1, close - open - 1));
    // Braces that hold no reference, or a range of several cells, are not a field and are copied
    // as they stand.
    if (!field || field->range.first != field->range.last) {
      out.append(text.substr(at, close + 1 - at));
      at = close + 1;
      continue;
    }
    out.append(text.substr(at, open - at));
    std::optional<std::string> value = cells.Text(field->sheet, field->range.first);
    const bool written = value && !value->empty();
    if (written && any_written != nullptr) *any_written = true;
    std::string shown = written ? CutToCharacters(std::move(*value), kMaxFieldCharacters) : "—";
    out += transform != nullptr ? transform(shown) : shown;
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace

std::string FillCellFields(std::string_view text, const WrittenCells& cells,
                           std::string (*transform)(std::string_view)) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('[', at);
    const std::size_t bar = open == std::string_view::npos ? open : text.find('|', open);
    const std::size_t close = bar == std::string_view::npos ? bar : text.find(']', bar);
    // An incomplete group, or one with another opening bracket inside, ends the group handling:
    // the rest keeps its brackets and has just its fields filled.
    if (close == std::string_view::npos ||
        text.substr(open + 1, close - open - 1).find('[') != std::string_view::npos) {
      break;
    }
    out += FillFields(text.substr(at, open - at), cells, transform, nullptr);
    bool written = false;
    // The first side is filled to learn whether it has a value. In "[No. {S!B2}|unknown]", an
    // empty B2 selects "unknown".
    std::string first = FillFields(text.substr(open + 1, bar - open - 1), cells, transform, &written);
    out += written ? first : FillFields(text.substr(bar + 1, close - bar - 1), cells, transform, nullptr);
    at = close + 1;
  }
  out += FillFields(text.substr(std::min(at, text.size())), cells, transform, nullptr);
  return out;
}

void FillPageHeaderFields(std::string& sheet_xml, const WrittenCells& cells) {
  // The header and footer come last but for a few elements: the last mention
  // is the element's end, the nearest opening tag before it its start.
  constexpr std::string_view kName = "headerFooter";
  std::size_t name = sheet_xml.rfind(kName);
  if (name == std::string::npos) return;
  std::size_t end = sheet_xml.find('>', name);
  if (end == std::string::npos) return;
  ++end;
  std::size_t start = std::string::npos;
  while (name != std::string::npos) {
    std::size_t open = sheet_xml.rfind('<', name);
    if (open == std::string::npos) return;
    // A closing tag was found, so the search goes on to the mention before it. A self-closing
    // element is its own start.
    if (sheet_xml[open + 1] != '/') {
      start = open;
      break;
    }
    name = open == 0 ? std::string::npos : sheet_xml.rfind(kName, open);
  }
  if (start == std::string::npos) return;
  std::string_view block(sheet_xml.data() + start, end - start);
  if (block.find('{') == std::string_view::npos) return;
  // The replacement is a complete new string before the sheet text changes, so the view into that
  // text is still valid while it is read.
  sheet_xml.replace(start, end - start, FillCellFields(block, cells, HeaderText));
}

}  // namespace zorvel
