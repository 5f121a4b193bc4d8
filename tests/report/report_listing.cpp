#include "report_listing.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <pugixml.hpp>

namespace zorvel::golden {
namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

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
  pugi::xml_parse_result parsed = doc.load_buffer(bytes->data(), bytes->size());
  if (!parsed) return Error{"part " + name + " is no XML: " + parsed.description()};
  return doc;
}

// All text of an element: <si> and <is> may hold rich-text runs (<r><t>).
std::string TextOf(const pugi::xml_node& node) {
  if (std::string_view(node.name()) == "t") return node.text().get();
  std::string text;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element && std::string_view(child.name()) != "rPh") text += TextOf(child);
  }
  return text;
}

std::string ColumnLetters(int column) {
  std::string letters;
  for (; column > 0; column = (column - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  }
  return letters;
}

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

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::uint64_t Fnv1a(std::uint64_t hash, std::string_view bytes) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace

Result<ReportCells> ReadReportCells(const std::filesystem::path& xlsx) {
  int error = 0;
  Archive archive(zip_open(xlsx.c_str(), ZIP_RDONLY, &error), &zip_discard);
  if (!archive) return Error{"cannot open " + xlsx.string() + " as a zip archive"};

  std::vector<std::string> shared;
  if (zip_name_locate(archive.get(), "xl/sharedStrings.xml", 0) >= 0) {
    Result<pugi::xml_document> strings = ParsePart(archive.get(), "xl/sharedStrings.xml");
    if (!strings.ok()) return strings.error();
    for (pugi::xml_node si : strings->child("sst").children("si")) shared.push_back(TextOf(si));
  }

  Result<pugi::xml_document> rels = ParsePart(archive.get(), "xl/_rels/workbook.xml.rels");
  if (!rels.ok()) return rels.error();
  std::map<std::string, std::string> targets;
  for (pugi::xml_node rel : rels->child("Relationships").children("Relationship")) {
    std::string target = rel.attribute("Target").value();
    targets[rel.attribute("Id").value()] = target.starts_with("/") ? target.substr(1) : "xl/" + target;
  }

  Result<pugi::xml_document> workbook = ParsePart(archive.get(), "xl/workbook.xml");
  if (!workbook.ok()) return workbook.error();
  ReportCells report;
  for (pugi::xml_node sheet : workbook->child("workbook").child("sheets").children("sheet")) {
    const std::string title = sheet.attribute("name").value();
    auto target = targets.find(sheet.attribute("r:id").value());
    if (target == targets.end()) return Error{"worksheet " + title + " has no part"};
    Result<pugi::xml_document> part = ParsePart(archive.get(), target->second);
    if (!part.ok()) return part.error();
    const auto first_cell = static_cast<std::ptrdiff_t>(report.cells.size());
    for (pugi::xml_node row : part->child("worksheet").child("sheetData").children("row")) {
      for (pugi::xml_node c : row.children("c")) {
        ListedCell cell;
        cell.sheet = static_cast<int>(report.sheets.size());
        const std::string_view ref = c.attribute("r").value();
        if (!SplitRef(ref, cell.row, cell.column)) return Error{"cell without a reference in " + title};
        const std::string_view type = c.attribute("t").as_string("n");
        if (pugi::xml_node formula = c.child("f"); formula) {
          cell.type = 'f';
          cell.value = std::string("=") + formula.text().get();
        } else if (type == "inlineStr" || type == "str") {
          cell.type = 's';
          cell.value = type == "str" ? c.child("v").text().get() : TextOf(c.child("is"));
        } else if (type == "s") {
          const auto index = static_cast<std::size_t>(c.child("v").text().as_ullong(shared.size()));
          if (index >= shared.size()) return Error{"cell " + std::string(ref) + " of " + title + ": no shared string"};
          cell.type = 's';
          cell.value = shared[index];
        } else {
          cell.type = type.size() == 1 ? type[0] : '?';
          cell.value = c.child("v").text().get();
        }
        if (!cell.value.empty()) report.cells.push_back(std::move(cell));
      }
    }
    // Writers keep rows and cells in order; sort only a part that does not.
    auto by_position = [](const ListedCell& a, const ListedCell& b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    if (!std::is_sorted(report.cells.begin() + first_cell, report.cells.end(), by_position)) {
      std::stable_sort(report.cells.begin() + first_cell, report.cells.end(), by_position);
    }
    report.sheets.push_back(title);
  }
  return report;
}

namespace {

// A cell's line, without its line break.
std::string CellLine(const ReportCells& report, const ListedCell& cell) {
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
    const int block = (cell.row - shape.shown_rows - 1) / shape.block_rows;
    const int first = shape.shown_rows + 1 + block * shape.block_rows;
    const int last = first + shape.block_rows - 1;
    std::uint64_t hash = 14695981039346656037ULL;
    std::size_t count = 0;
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
