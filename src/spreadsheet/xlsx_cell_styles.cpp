/*
 * Decides which cell format a typed value takes in a template's cell, and adds a format where the
 * cell's own does not suit. Read loads the styles part and sorts its cell formats by what they
 * show a number as; Shows and StyleFor work from that list, and Save puts the document back once a
 * format was added. The entries of shows_ stand one for one, in order, with the xf elements of
 * cellXfs, so both must grow together. StyleFor changes only the document in memory, so Save has
 * to come after the last call of it.
 */
#include "spreadsheet/xlsx_cell_styles.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "spreadsheet/xlsx_xml_part.h"

namespace zorvel {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Takes the whole text or fails: "12x", "-1" and "" all return false. `value` may have been set by
// then ("12x" leaves 12), so it must not be used after a failure.
bool ParseIndex(std::string_view text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// The element name `local` with the prefix the part's root uses.
std::string PrefixedName(pugi::xml_node root, std::string_view local) {
  std::string_view name = root.name();
  std::size_t colon = name.find(':');
  return (colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1))) +
         std::string(local);
}

void SetCount(pugi::xml_node list) {
  std::size_t count = 0;
  // Whitespace and comments are child nodes too, but the count attribute is of elements.
  for (pugi::xml_node child : list.children()) count += child.type() == pugi::node_element;
  pugi::xml_attribute attribute = list.attribute("count");
  if (!attribute) attribute = list.append_attribute("count");
  attribute.set_value(std::to_string(count).c_str());
}

}  // namespace

// Walks the first section once, noting the date and time letters outside literals, and decides
// from these flags at the end. "dd.mm.yyyy hh:mm" sets date by its "d" and time by its "h", giving
// kDateTime; "0.00" sets none and gives kNumber.
FormatShows ClassifyFormatCode(std::string_view code) {
  if (Trimmed(code) == "@") return FormatShows::kText;
  if (EqualsIgnoringCase(Trimmed(code), "General")) return FormatShows::kNumber;
  bool date = false, time = false, elapsed = false, month_or_minute = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    char c = Lower(code[i]);
    if (c == ';') break;  // the first section shows positive numbers and dates
    if (c == '"') {
      std::size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // a literal, a space as wide as it, a fill character
    } else if (c == '[') {
      std::size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) break;
      std::string_view inside = code.substr(i + 1, close - i - 1);
      // "[hh]" is one unit letter repeated, so it means elapsed time. "[Red]" is not, so it is
      // skipped whole and its "d" does not make the format a date.
      if (!inside.empty() &&
          std::all_of(inside.begin(), inside.end(), [&](char x) { return Lower(x) == Lower(inside.front()); })) {
        char unit = Lower(inside.front());
        if (unit == 'h' || unit == 'm' || unit == 's') elapsed = time = true;
      }
      i = close;
    } else if (c == 'y' || c == 'd') {
      date = true;
    } else if (c == 'h' || c == 's') {
      time = true;
    } else if (c == 'm') {
      month_or_minute = true;
    } else if (c == 'a' &&
               (EqualsIgnoringCase(code.substr(i, 5), "AM/PM") || EqualsIgnoringCase(code.substr(i, 3), "A/P"))) {
      time = true;
      // The loop's own ++i adds the last step: 4 + 1 passes "AM/PM", 2 + 1 passes "A/P".
      i += EqualsIgnoringCase(code.substr(i, 5), "AM/PM") ? 4 : 2;
    } else if (c == 'e' && i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-')) {
      ++i;  // an exponent
    }
  }
  // Settled only after the loop, because an "m" can come before the letter that explains it: in
  // "mm:ss" the later "s" makes it minutes.
  if (month_or_minute && !time) date = true;  // "mm.yyyy", "mmm": months
  if (date && time) return FormatShows::kDateTime;
  if (date) return FormatShows::kDate;
  if (time) return elapsed ? FormatShows::kElapsed : FormatShows::kTime;
  return FormatShows::kNumber;
}

FormatShows ClassifyBuiltInFormat(int id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58)) {
    return FormatShows::kDate;
  }
  if (id == 22) return FormatShows::kDateTime;
  if ((id >= 18 && id <= 21) || id == 32 || id == 33 || id == 45 || id == 47) return FormatShows::kTime;
  if (id == 46) return FormatShows::kElapsed;
  if (id == 49) return FormatShows::kText;
  // Also the answer for an id from 164 up that has no numFmt element.
  return FormatShows::kNumber;
}

Result<CellStyles> CellStyles::Read(ZipPackage& package, const WorkbookMap& map) {
  CellStyles styles;
  if (map.styles_part.empty()) return styles;
  styles.part_ = map.styles_part;
  // Held by pointer so that the node handles taken from the document stay valid when the
  // CellStyles is moved.
  styles.document_ = std::make_unique<pugi::xml_document>();
  if (auto r = LoadXmlPart(package, map.styles_part, *styles.document_); !r) return r.error();
  pugi::xml_node root = styles.document_->document_element();

  std::map<int, FormatShows> custom;
  styles.number_formats_ = FirstChildNamed(root, "numFmts");
  for (pugi::xml_node format : styles.number_formats_.children()) {
    if (format.type() != pugi::node_element || LocalName(format.name()) != "numFmt") continue;
    int id = 0;
    if (!ParseIndex(format.attribute("numFmtId").value(), id)) continue;
    std::string code = format.attribute("formatCode").value();
    custom[id] = ClassifyFormatCode(code);
    // The code is moved from here, so it has to be classified first. When two ids share a code,
    // the first one is kept for reuse.
    styles.format_ids_.emplace(std::move(code), id);
    // Keeps new ids clear of those in the part: a highest id of 170 gives 171 next, while ids
    // below 164 leave the start at 164.
    styles.next_format_id_ = std::max(styles.next_format_id_, id + 1);
  }
  styles.cell_formats_ = FirstChildNamed(root, "cellXfs");
  for (pugi::xml_node xf : styles.cell_formats_.children()) {
    if (xf.type() != pugi::node_element || LocalName(xf.name()) != "xf") continue;
    int id = 0;
    if (!ParseIndex(xf.attribute("numFmtId").value(), id)) id = 0;
    auto found = custom.find(id);
    styles.shows_.push_back(found != custom.end() ? found->second : ClassifyBuiltInFormat(id));
  }
  return styles;
}

// Anything that is not the index of a known format, such as "" or a number past the end, counts as
// format 0.
int CellStyles::Index(std::string_view style) const {
  int index = 0;
  if (!ParseIndex(style, index) || index >= static_cast<int>(shows_.size())) return 0;
  return index;
}

FormatShows CellStyles::Shows(std::string_view style) const {
  if (shows_.empty()) return FormatShows::kNumber;
  return shows_[static_cast<std::size_t>(Index(style))];
}

// Reuses the id of an equal code, whether the template's or one added earlier, so a code gets at
// most one new numFmt.
int CellStyles::FormatId(std::string_view code) {
  if (auto found = format_ids_.find(code); found != format_ids_.end()) return found->second;
  pugi::xml_node root = document_->document_element();
  if (!number_formats_) {
    // The styles schema wants numFmts before all other children of the root, hence prepend and not
    // append.
    number_formats_ = root.prepend_child(PrefixedName(root, "numFmts").c_str());
  }
  const int id = next_format_id_++;
  pugi::xml_node format = number_formats_.append_child(PrefixedName(root, "numFmt").c_str());
  format.append_attribute("numFmtId").set_value(id);
  format.append_attribute("formatCode").set_value(std::string(code).c_str());
  SetCount(number_formats_);
  format_ids_.emplace(std::string(code), id);
  return id;
}

std::optional<std::string_view> CellStyles::StyleFor(std::string_view style, const TypedText& typed) {
  const FormatShows shows = Shows(style);
  switch (typed.kind) {
    case TypedKind::kText:
      return std::nullopt;
    case TypedKind::kNumber:
      return style;
    case TypedKind::kDate:
      if (shows == FormatShows::kDate) return style;
      break;
    case TypedKind::kTime:
      if (shows == FormatShows::kTime || shows == FormatShows::kElapsed) return style;
      break;
    case TypedKind::kElapsed:
      if (shows == FormatShows::kElapsed) return style;
      break;
    case TypedKind::kDateTime:
      if (shows == FormatShows::kDateTime) return style;
      break;
  }
  if (!cell_formats_ || shows_.empty()) return std::nullopt;

  const int base = Index(style);
  // derived_ keeps a view of the format code, so the characters behind typed.format must outlive
  // this object.
  auto key = std::make_pair(base, typed.format);
  if (auto found = derived_.find(key); found != derived_.end()) return std::string_view(found->second);

  pugi::xml_node base_format;
  int index = 0;
  for (pugi::xml_node xf : cell_formats_.children()) {
    if (xf.type() != pugi::node_element || LocalName(xf.name()) != "xf") continue;
    // Counts xf elements just as Read does, so this is the element that shows_[base] describes.
    if (index++ == base) {
      base_format = xf;
      break;
    }
  }
  // The copy keeps the font, borders and fill of the base. It goes to the end because cells refer
  // to formats by position, and inserting it earlier would shift them.
  pugi::xml_node copy = cell_formats_.append_copy(base_format);
  const int format_id = FormatId(typed.format);
  pugi::xml_attribute id = copy.attribute("numFmtId");
  if (!id) id = copy.append_attribute("numFmtId");
  id.set_value(format_id);
  pugi::xml_attribute apply = copy.attribute("applyNumberFormat");
  if (!apply) apply = copy.append_attribute("applyNumberFormat");
  apply.set_value("1");
  SetCount(cell_formats_);

  // The size before the push is the copy's index: with 12 formats, 0 to 11, the new one is "12".
  std::string new_index = std::to_string(shows_.size());
  shows_.push_back(ClassifyFormatCode(typed.format));
  // Entries of a std::map stay where they are, so the returned view survives later insertions.
  return std::string_view(derived_.emplace(key, std::move(new_index)).first->second);
}

Result<void> CellStyles::Save(ZipPackage& package) const {
  if (!changed()) return Ok();
  return package.Put(part_, SaveXmlPart(*document_));
}

}  // namespace zorvel
