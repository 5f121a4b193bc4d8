/*
 * Turns a filled .xlsx report into plain text that can be compared line by line. ReadReportCells
 * loads shared strings, cell formats and worksheet paths before any sheet, since the cells refer
 * to all three, and collects the cells in sheet, row and column order. GoldenText relies on that
 * order to print the upper rows singly and the rest as hashed blocks, and CellLinesOfRows spells
 * out the lines behind such a block. PackageText opens the package by itself and lists page
 * set-up, fonts, properties and chart caches.
 */
#include "report_listing.h"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "base/utf8_path.h"
#include "base/version.h"

namespace zorvel::golden {
namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// Unpacks one part into memory. The size from zip_stat sets the buffer, and a read that returns
// any other count, libzip's -1 for failure included, is an error, so callers get a whole part or
// none.
Result<std::string> ReadPart(zip_t* archive, const std::string& name) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive, name.c_str(), 0, &stat) != 0) return Error{"no part " + name};
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(archive, name.c_str(), 0), &zip_fclose);
  if (!file) return Error{"cannot open part " + name};
  std::string bytes(static_cast<std::size_t>(stat.size), '\0');
  if (zip_fread(file.get(), bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size())) {
    return Error{"cannot read part " + name};
  }
  return bytes;
}

Result<pugi::xml_document> ParsePart(zip_t* archive, const std::string& name) {
  Result<std::string> bytes = ReadPart(archive, name);
  if (!bytes.ok()) return bytes.error();
  pugi::xml_document doc;
  // load_buffer parses a copy of the bytes, so the document stays valid after `bytes` is gone.
  pugi::xml_parse_result parsed = doc.load_buffer(bytes->data(), bytes->size());
  if (!parsed) return Error{"part " + name + " is no XML: " + parsed.description()};
  return doc;
}

// All text of an element: <si> and <is> may hold rich-text runs (<r><t>).
std::string TextOf(const pugi::xml_node& node) {
  // A "t" element ends the recursion; elsewhere the children's texts are joined in document order,
  // so the runs "Ab" and "cd" give "Abcd". rPh holds a phonetic hint and would otherwise be read
  // as part of the value.
  if (std::string_view(node.name()) == "t") return node.text().get();
  std::string text;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element && std::string_view(child.name()) != "rPh") text += TextOf(child);
  }
  return text;
}

// Base 26 without a zero digit, hence the 1 taken off before each division. For 28, 27 % 26 = 1
// gives B, then 27 / 26 = 1 gives A in front: "AB". A column of 0 or less gives an empty string.
std::string ColumnLetters(int column) {
  std::string letters;
  for (; column > 0; column = (column - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  }
  return letters;
}

// "AB12" gives column 1 * 26 + 2 = 28 and row 12. Letters must be upper case and both parts
// present, so "AB", "12" and "b2" are refused. On false the outputs may already be partly written.
bool SplitRef(std::string_view ref, int& row, int& column) {
  column = 0;
  std::size_t i = 0;
  for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) column = column * 26 + (ref[i] - 'A' + 1);
  if (i == 0 || i == ref.size()) return false;
  row = 0;
  for (; i < ref.size(); ++i) {
    if (ref[i] < '0' || ref[i] > '9') return false;
    row = row * 10 + (ref[i] - '0');
  }
  return true;
}

// Keeps a cell on one line and leaves tabs to separate the fields. The backslash is doubled too,
// or a real tab and the two characters \t in a value would give the same text.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// What a cell format shows a number as, read from the styles part: a date, a
// time, both, or a plain number.
struct DateParts {
  bool date = false;
  bool time = false;
};

// Reads the first section only, up to the semicolon. An m may be a month or minutes, so outside
// brackets it decides nothing: "dd.mm.yyyy hh:mm" gets its date from d and y and its time from h,
// and "0.00" gets neither.
DateParts PartsOfFormatCode(std::string_view code) {
  DateParts parts;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = static_cast<char>(code[i] | 0x20);
    if (code[i] == ';') break;
    if (code[i] == '"') {
      // Quoted text is literal, so the index jumps to the closing quote. An unclosed quote ends
      // the scan with the parts found so far.
      i = code.find('"', i + 1);
      if (i == std::string_view::npos) break;
    } else if (code[i] == '\\' || code[i] == '_' || code[i] == '*') {
      ++i;
    } else if (code[i] == '[') {
      const std::size_t close = code.find(']', i);
      if (close == std::string_view::npos) break;
      // The index is in range, as the closing bracket was found at i + 1 or later. Elapsed time
      // such as [h]:mm:ss is recognised here, while [Red] is passed over.
      const char unit = static_cast<char>(code[i + 1] | 0x20);
      if (close > i + 1 && (unit == 'h' || unit == 'm' || unit == 's')) parts.time = true;
      i = close;
    } else if (c == 'y' || c == 'd') {
      parts.date = true;
    } else if (c == 'h' || c == 's') {
      parts.time = true;
    }
  }
  return parts;
}

// The date parts each cell format (by its index) shows.
std::vector<DateParts> ReadCellFormats(zip_t* archive) {
  std::vector<DateParts> formats;
  // Without a readable styles part the list stays empty, and ReadReportCells then leaves numbers
  // as stored instead of failing.
  if (zip_name_locate(archive, "xl/styles.xml", 0) < 0) return formats;
  Result<pugi::xml_document> styles = ParsePart(archive, "xl/styles.xml");
  if (!styles.ok()) return formats;
  std::map<int, DateParts> custom;
  pugi::xml_node root = styles->child("styleSheet");
  for (pugi::xml_node format : root.child("numFmts").children("numFmt")) {
    custom[format.attribute("numFmtId").as_int()] = PartsOfFormatCode(format.attribute("formatCode").value());
  }
  for (pugi::xml_node xf : root.child("cellXfs").children("xf")) {
    const int id = xf.attribute("numFmtId").as_int();
    DateParts parts;
    // A format declared in the workbook goes before the built-in ids. Of those, 22 shows a date
    // and a time and so appears in both tests.
    if (auto found = custom.find(id); found != custom.end()) {
      parts = found->second;
    } else {
      parts.date = (id >= 14 && id <= 17) || id == 22;
      parts.time = (id >= 18 && id <= 22) || (id >= 45 && id <= 47);
    }
    // Plain numbers get an entry too, because a cell's s attribute is an index into this list.
    formats.push_back(parts);
  }
  return formats;
}

// A serial number as the date or time its format shows; days count from
// 30.12.1899 (the format's 29.02.1900 aside).
std::string DateText(double serial, DateParts parts) {
  // floor, unlike a cast, keeps the fraction from going negative for a negative serial.
  const double whole = std::floor(serial);
  long long seconds = std::llround((serial - whole) * 86400);
  long long days = static_cast<long long>(whole);
  // Rounding can fill up the day: 1.999999 leaves 86399.9 seconds, rounded to 86400. That becomes
  // second 0 of day 2, or the clock would read 24:00:00.
  if (seconds == 86400) {
    seconds = 0;
    ++days;
  }
  char text[160];  // room for any long long, as the compiler counts
  if (!parts.date) {
    // With a time alone the days are counted as hours, so 1.5 gives "36:00:00".
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", days * 24 + seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
  }
  // Days since 1.1.1970, then H. Hinnant's civil_from_days.
  const long long z = days - (days < 60 ? 25568 : 25569) + 719468;
  // Division rounds toward zero, so a negative z is lowered first to round the era down, which
  // keeps doe from 0 to 146096. Serial 42315 has z = 736214, era 5 and doe 5729.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March. Serial 42315 goes on with yoe 15, doy 251 and mp 8, which gives day
  // 7, month 11 and year 2015. January and February, mp 10 and 11, fall into the next calendar
  // year.
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  if (parts.time) {
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", year, month, day, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", year, month, day);
  }
  return text;
}

// Takes the running hash, so hashing pieces in turn equals hashing them joined; HashCellLine
// depends on this. The bytes are read as unsigned, or those from 0x80 up would be sign-extended
// and change the upper bits.
std::uint64_t Fnv1a(std::uint64_t hash, std::string_view bytes) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

// The workbook's relationships: id -> part path inside the package.
Result<std::map<std::string, std::string>> WorkbookPartTargets(zip_t* archive) {
  Result<pugi::xml_document> rels = ParsePart(archive, "xl/_rels/workbook.xml.rels");
  if (!rels.ok()) return rels.error();
  std::map<std::string, std::string> targets;
  for (pugi::xml_node rel : rels->child("Relationships").children("Relationship")) {
    std::string target = rel.attribute("Target").value();
    // A leading slash counts from the package root, anything else from the xl folder:
    // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both become
    // "xl/worksheets/sheet1.xml", the form ReadPart looks up.
    targets[rel.attribute("Id").value()] = target.starts_with("/") ? target.substr(1) : "xl/" + target;
  }
  return targets;
}

}  // namespace

Result<ReportCells> ReadReportCells(const std::filesystem::path& xlsx) {
  int error = 0;
  Archive archive(zip_open(PathToUtf8(xlsx).c_str(), ZIP_RDONLY, &error), &zip_discard);
  if (!archive) return Error{"cannot open " + PathToUtf8(xlsx) + " as a zip archive"};

  std::vector<std::string> shared;
  // A workbook may lack this part, which is no error by itself; a cell that refers to a shared
  // string then fails at the index check below.
  if (zip_name_locate(archive.get(), "xl/sharedStrings.xml", 0) >= 0) {
    Result<pugi::xml_document> strings = ParsePart(archive.get(), "xl/sharedStrings.xml");
    if (!strings.ok()) return strings.error();
    for (pugi::xml_node si : strings->child("sst").children("si")) shared.push_back(TextOf(si));
  }

  const std::vector<DateParts> formats = ReadCellFormats(archive.get());

  Result<std::map<std::string, std::string>> targets = WorkbookPartTargets(archive.get());
  if (!targets.ok()) return targets.error();

  Result<pugi::xml_document> workbook = ParsePart(archive.get(), "xl/workbook.xml");
  if (!workbook.ok()) return workbook.error();
  ReportCells report;
  for (pugi::xml_node sheet : workbook->child("workbook").child("sheets").children("sheet")) {
    const std::string title = sheet.attribute("name").value();
    auto target = targets->find(sheet.attribute("r:id").value());
    if (target == targets->end()) return Error{"worksheet " + title + " has no part"};
    Result<pugi::xml_document> part = ParsePart(archive.get(), target->second);
    if (!part.ok()) return part.error();
    // An index, not an iterator, since the vector may move its storage as it grows. Sorting from
    // here leaves the earlier sheets' cells alone.
    const auto first_cell = static_cast<std::ptrdiff_t>(report.cells.size());
    int row_number = 0;
    for (pugi::xml_node row : part->child("worksheet").child("sheetData").children("row")) {
      // A row or cell without its reference is the one after the previous.
      row_number = row.attribute("r").as_int(row_number + 1);
      int column = 0;
      for (pugi::xml_node c : row.children("c")) {
        ListedCell cell;
        // The title is added after the sheet's cells, so the current count is this sheet's index.
        cell.sheet = static_cast<int>(report.sheets.size());
        const std::string_view ref = c.attribute("r").value();
        if (ref.empty()) {
          cell.row = row_number;
          cell.column = column + 1;
        } else if (!SplitRef(ref, cell.row, cell.column) || cell.row != row_number) {
          return Error{"cell " + std::string(ref) + " of " + title + ": a reference outside its row"};
        }
        column = cell.column;
        const std::string_view type = c.attribute("t").as_string("n");
        // Tested before the type, so a cell with a formula is listed by that formula, whatever
        // result is stored with it.
        if (pugi::xml_node formula = c.child("f"); formula) {
          cell.type = 'f';
          cell.value = std::string("=") + formula.text().get();
        } else if (type == "inlineStr" || type == "str") {
          cell.type = 's';
          cell.value = type == "str" ? c.child("v").text().get() : TextOf(c.child("is"));
        } else if (type == "s") {
          // A missing number falls back to the table's size, one past the last index, so the range
          // check refuses it too.
          const auto index = static_cast<std::size_t>(c.child("v").text().as_ullong(shared.size()));
          if (index >= shared.size()) return Error{"cell " + std::string(ref) + " of " + title + ": no shared string"};
          cell.type = 's';
          cell.value = shared[index];
        } else {
          cell.type = type.size() == 1 ? type[0] : '?';
          cell.value = c.child("v").text().get();
          const auto style = static_cast<std::size_t>(c.attribute("s").as_uint());
          // An empty value must stay empty: read as a number it is 0, and a cell that only carries
          // a date format would be listed with a date.
          if (type == "n" && !cell.value.empty() && style < formats.size() &&
              (formats[style].date || formats[style].time)) {
            cell.type = 'd';
            cell.value = DateText(c.child("v").text().as_double(), formats[style]);
          }
        }
        if (!cell.value.empty()) report.cells.push_back(std::move(cell));
      }
    }
    // Writers keep rows and cells in order; sort only a part that does not.
    auto by_position = [](const ListedCell& a, const ListedCell& b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    if (!std::is_sorted(report.cells.begin() + first_cell, report.cells.end(), by_position)) {
      // Cells that share a position keep their order in the part.
      std::stable_sort(report.cells.begin() + first_cell, report.cells.end(), by_position);
    }
    report.sheets.push_back(title);
  }
  return report;
}

namespace {

// A cell's line, without its line break.
std::string CellLine(const ReportCells& report, const ListedCell& cell) {
  // Must give the same bytes as HashCellLine, less the line break. Change both together, or a
  // block's hash no longer stands for the lines that CellLinesOfRows shows.
  return Escaped(report.sheets[static_cast<std::size_t>(cell.sheet)]) + "\t" + ColumnLetters(cell.column) +
         std::to_string(cell.row) + "\t" + cell.type + "\t" + Escaped(cell.value);
}

// The hash of the same line and its line break, added to `hash`.
std::uint64_t HashCellLine(std::uint64_t hash, const std::string& escaped_sheet, const ListedCell& cell) {
  hash = Fnv1a(hash, escaped_sheet);
  hash = Fnv1a(hash, "\t");
  hash = Fnv1a(hash, ColumnLetters(cell.column));
  hash = Fnv1a(hash, std::to_string(cell.row));
  hash = Fnv1a(hash, "\t");
  hash = Fnv1a(hash, std::string_view(&cell.type, 1));
  hash = Fnv1a(hash, "\t");
  hash = Fnv1a(hash, Escaped(cell.value));
  return Fnv1a(hash, "\n");
}

}  // namespace

// Needs the cells sorted by sheet and row, as ReadReportCells leaves them, and a block_rows of at
// least 1, as it is a divisor.
std::string GoldenText(const ReportCells& report, const ListingShape& shape) {
  std::vector<std::string> titles;
  for (const std::string& title : report.sheets) titles.push_back(Escaped(title));
  const std::vector<ListedCell>& cells = report.cells;
  std::string text;
  for (std::size_t i = 0; i < cells.size();) {
    const ListedCell& cell = cells[i];
    const std::string& title = titles[static_cast<std::size_t>(cell.sheet)];
    if (cell.row <= shape.shown_rows) {
      text += CellLine(report, cell) + "\n";
      ++i;
      continue;
    }
    // With 40 shown rows and blocks of 100, row 250 gives (250 - 41) / 100 = 2, so the block is
    // 241-340; rows 41 and 140 are the ends of block 0. The bounds depend on the shape alone, not
    // on which rows have cells.
    const int block = (cell.row - shape.shown_rows - 1) / shape.block_rows;
    const int first = shape.shown_rows + 1 + block * shape.block_rows;
    const int last = first + shape.block_rows - 1;
    std::uint64_t hash = 14695981039346656037ULL;
    std::size_t count = 0;
    // The cell at i lies in its own block, so at least one is taken and the outer loop moves on.
    // The sheet is compared too, as the next sheet's rows start low again.
    for (; i < cells.size() && cells[i].sheet == cell.sheet && cells[i].row <= last; ++i, ++count) {
      hash = HashCellLine(hash, title, cells[i]);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    text += title + "\trows " + std::to_string(first) + "-" + std::to_string(last) + "\t" + std::to_string(count) +
            " cells\t" + hex + "\n";
  }
  return text;
}

// `sheet` is compared with the escaped title, so it can be copied from a golden line. Both row
// limits are included, and an unknown title gives an empty list.
std::vector<std::string> CellLinesOfRows(const ReportCells& report, const std::string& sheet, int first, int last) {
  std::vector<std::string> lines;
  for (const ListedCell& cell : report.cells) {
    if (Escaped(report.sheets[static_cast<std::size_t>(cell.sheet)]) == sheet && cell.row >= first &&
        cell.row <= last) {
      lines.push_back(CellLine(report, cell));
    }
  }
  return lines;
}

}  // namespace zorvel::golden

namespace zorvel::golden {
namespace {

std::string HashText(std::string_view bytes) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(14695981039346656037ULL, bytes)));
  return hex;
}

std::string Attributes(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_attribute a : node.attributes()) {
    if (std::string_view(a.name()).starts_with("r:")) continue;  // relationship ids say nothing of the page
    text += (text.empty() ? "" : " ") + std::string(a.name()) + "=" + a.value();
  }
  return text;
}

}  // namespace

// Stricter than ReadReportCells: the styles part and both docProps parts must be there, or the
// whole call fails.
Result<std::string> PackageText(const std::filesystem::path& xlsx) {
  int error = 0;
  Archive archive(zip_open(PathToUtf8(xlsx).c_str(), ZIP_RDONLY, &error), &zip_discard);
  if (!archive) return Error{"cannot open " + PathToUtf8(xlsx) + " as a zip archive"};
  std::string text;

  Result<std::map<std::string, std::string>> targets = WorkbookPartTargets(archive.get());
  if (!targets.ok()) return targets.error();
  Result<pugi::xml_document> workbook = ParsePart(archive.get(), "xl/workbook.xml");
  if (!workbook.ok()) return workbook.error();
  // Kept in workbook order, because localSheetId further down is an index into this list.
  std::vector<std::string> titles;
  for (pugi::xml_node sheet : workbook->child("workbook").child("sheets").children("sheet")) {
    const std::string title = Escaped(sheet.attribute("name").value());
    titles.push_back(title);
    auto target = targets->find(sheet.attribute("r:id").value());
    if (target == targets->end()) return Error{"sheet " + title + " has no part"};
    Result<pugi::xml_document> part = ParsePart(archive.get(), target->second);
    if (!part.ok()) return part.error();
    pugi::xml_node root = part->document_element();
    // Listed in this order whatever their order in the part; an absent element gives no line.
    for (const char* what : {"pageSetup", "pageMargins", "printOptions"}) {
      if (pugi::xml_node node = root.child(what))
        text += "print\t" + title + "\t" + what + "\t" + Attributes(node) + "\n";
    }
    if (pugi::xml_node fit = root.child("sheetPr").child("pageSetUpPr")) {
      text += "print\t" + title + "\tpageSetUpPr\t" + Attributes(fit) + "\n";
    }
    for (pugi::xml_node line : root.child("headerFooter").children()) {
      text += "print\t" + title + "\t" + line.name() + "\t" + Escaped(line.text().get()) + "\n";
    }
    // Where pages across start: a byte's flags are never split between two.
    if (pugi::xml_node breaks = root.child("colBreaks")) {
      std::string columns;
      for (pugi::xml_node brk : breaks.children("brk")) columns += " " + std::string(brk.attribute("id").value());
      // Drops the leading blank, so " 4 8" becomes "4 8". An empty string is cut at 0, as
      // substr(1) would throw on it.
      text += "print\t" + title + "\tcolBreaks\t" + columns.substr(columns.empty() ? 0 : 1) + "\n";
    }
  }
  for (pugi::xml_node name : workbook->child("workbook").child("definedNames").children("definedName")) {
    const std::size_t sheet = name.attribute("localSheetId").as_uint(0);
    text += "print\t" + (sheet < titles.size() ? titles[sheet] : std::string("?")) + "\t" +
            name.attribute("name").value() + "\t" + Escaped(name.text().get()) + "\n";
  }

  Result<pugi::xml_document> styles = ParsePart(archive.get(), "xl/styles.xml");
  if (!styles.ok()) return styles.error();
  for (pugi::xml_node font : styles->child("styleSheet").child("fonts").children("font")) {
    text += std::string("font\t") + font.child("name").attribute("val").value() + " " +
            font.child("sz").attribute("val").value() + (font.child("b") ? " bold" : "") + "\n";
  }

  for (const auto& [part, names] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"docProps/core.xml", {"dc:title", "dcterms:created", "dcterms:modified"}},
           {"docProps/app.xml", {"Application", "AppVersion"}}}) {
    Result<pugi::xml_document> properties = ParsePart(archive.get(), part);
    if (!properties.ok()) return properties.error();
    for (const std::string& name : names) {
      // pugixml does not resolve namespaces: the prefix is matched as part of the name, here and
      // for the c: names in the charts.
      pugi::xml_node node = properties->document_element().child(name.c_str());
      if (!node) continue;
      std::string value = node.text().get();
      // Only Application has its version masked, so a new version leaves that line unchanged;
      // AppVersion is listed as stored.
      if (std::size_t at = value.find(kVersionText); name == "Application" && at != std::string::npos) {
        value.replace(at, std::string_view(kVersionText).size(), "VERSION");
      }
      text += "property\t" + name + "\t" + Escaped(value) + "\n";
    }
  }

  for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
    const std::string part = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    if (!part.starts_with("xl/charts/chart")) continue;
    Result<pugi::xml_document> chart = ParsePart(archive.get(), part);
    if (!chart.ok()) return chart.error();
    for (pugi::xpath_node f : chart->select_nodes("//c:f")) {
      // The cache is taken to be the node right after the reference. Without one, the null node
      // gives an empty point count, 0 cached and the hash of an empty text.
      pugi::xml_node cache = f.node().next_sibling();
      std::string points;
      std::size_t cached = 0;
      for (pugi::xml_node point : cache.children("c:pt")) {
        // The idx is hashed with the value, so a gap shows: points 0 and 2 hash differently from 0
        // and 1 with the same values.
        points += std::string(point.attribute("idx").value()) + "=" + point.child_value("c:v") + "\n";
        ++cached;
      }
      text += "chart\t" + part + "\t" + Escaped(f.node().text().get()) + "\t" +
              cache.child("c:ptCount").attribute("val").value() + " points, " + std::to_string(cached) + " cached\t" +
              HashText(points) + "\n";
    }
  }
  return text;
}

}  // namespace zorvel::golden
