/*
 * Fills a template workbook with written values and saves the result as a new file. OpenTemplate
 * and then SelectSheet must succeed before a write; each write is parsed, charged to the cell
 * budget and kept in the SheetWrites of the selected sheet. Finish has Build merge these into the
 * package in memory, then streams the package to the output path. Once a template is open, Finish,
 * whether it succeeds or fails, and Abort end in Close, after which another template can be
 * opened.
 */
#include "spreadsheet/xlsx_workbook_sink.h"

#include <unordered_map>

#include "base/file_io.h"
#include "spreadsheet/xlsx_cell_fields.h"
#include "spreadsheet/xlsx_chart_caches.h"
#include "spreadsheet/xlsx_countifs.h"
#include "spreadsheet/xlsx_document_properties.h"
#include "spreadsheet/xlsx_package_edits.h"
#include "spreadsheet/xlsx_sheet_rewriter.h"
#include "spreadsheet/xlsx_xml_scan.h"

namespace zorvel {
namespace {

Error Stopped() { return Error{"Запись отчета прервана"}; }

// The page header fields of a sheet the report did not write into.
Result<void> FillUnwrittenSheetFields(ZipPackage& package, const std::string& part, const WrittenCells& cells) {
  auto xml = package.Read(part);
  if (!xml) return xml.error();
  std::string filled = *xml;
  FillPageHeaderFields(filled, cells);
  // An unchanged part is not put back, so the package keeps the one it has.
  if (filled == *xml) return Ok();
  return package.Put(part, std::move(filled));
}

// The formulas of a worksheet part, as stored, by cell reference ("B5"), read
// in one pass: a chart over a table of counts asks for each of its cells. A
// cell is settled by its first element that has a formula or ends without
// one; a cell never settled has none, as has a cell after broken markup.
using SheetFormulas = std::unordered_map<std::string, std::optional<std::string>>;

// For a cell B5 holding a formula element with the text A1&lt;5, the map gets "B5" with "A1<5". A
// non-empty `cell` means that the scanner is inside a cell still waiting for its formula or its
// end.
SheetFormulas FormulasInSheet(std::string_view xml) {
  SheetFormulas formulas;
  XmlScanner scanner(xml);
  XmlTag tag;
  std::string cell;  // the cell being read, while it is not settled
  for (auto more = scanner.Next(tag); more && *more; more = scanner.Next(tag)) {
    if (tag.LocalName() == "c") {
      if (tag.kind == XmlTag::Kind::kEnd && !cell.empty()) {
        formulas.emplace(std::move(cell), std::nullopt);
        cell.clear();
      } else if (tag.kind == XmlTag::Kind::kStart) {
        cell = std::string(tag.Attribute("r"));
        // The first cell with a given reference wins; clearing the name makes the loop pass over
        // the contents of a repeated one.
        if (formulas.count(cell) != 0) cell.clear();
      }
    } else if (!cell.empty() && tag.LocalName() == "f" && tag.kind == XmlTag::Kind::kStart) {
      // Next overwrites `tag`, so the end of the opening tag is saved first; the formula's text
      // runs from there to the beginning of the following tag.
      const std::size_t start = tag.end;
      auto next = scanner.Next(tag);
      if (!next || !*next) break;
      formulas.emplace(std::move(cell), UnescapeXml(xml.substr(start, tag.begin - start)));
      cell.clear();
    }
  }
  return formulas;
}

}  // namespace

XlsxWorkbookSink::XlsxWorkbookSink(std::filesystem::path output_path, XlsxLimits limits)
    : output_path_(std::move(output_path)), limits_(limits), budget_(limits.max_written_cells) {}

XlsxWorkbookSink::~XlsxWorkbookSink() = default;

// The output path, limits, protected files and decimal separator stay; what belongs to the open
// template goes.
void XlsxWorkbookSink::Close() {
  package_.reset();
  map_ = {};
  writes_.clear();
  template_cells_.reset();
  budget_.Reset();
  current_sheet_ = 0;
}

Result<void> XlsxWorkbookSink::OpenTemplate(const std::filesystem::path& template_path) {
  if (package_) return Error{"Книга уже открыта"};
  std::error_code ec;
  // This compares the files themselves, so another spelling of the same path is caught too. When
  // the output does not exist yet, the call reports through `ec` instead of throwing and gives
  // false, and opening goes on.
  if (std::filesystem::equivalent(template_path, output_path_, ec)) {
    return Error{"Отчет нельзя записать поверх шаблона " + Quoted(template_path)};
  }
  auto package = ZipPackage::Open(template_path, limits_.max_template_unpacked_bytes);
  if (!package) return package.error();
  auto map = ReadWorkbookMap(**package);
  if (!map) return map.error();
  // The members are set after both reads have succeeded, so a failed open leaves the sink
  // unopened.
  package_ = std::move(*package);
  map_ = std::move(*map);
  return Ok();
}

Result<void> XlsxWorkbookSink::SelectSheet(int number) {
  if (!package_) return Error{"Книга не открыта"};
  if (number < 1 || number > static_cast<int>(map_.worksheets.size())) {
    return Error{"В шаблоне " + Quoted(package_->path()) + " нет листа " + std::to_string(number) + " (листов " +
                 std::to_string(map_.worksheets.size()) + ")"};
  }
  // A refused number returns earlier and leaves the previous selection in place.
  current_sheet_ = number;
  return Ok();
}

void XlsxWorkbookSink::ReleaseSheet() { current_sheet_ = 0; }

Result<SheetWrites*> XlsxWorkbookSink::SheetForWrite(std::string_view first, std::string_view last, CellRange& range) {
  if (!package_) return Error{"Книга не открыта"};
  if (current_sheet_ == 0) return Error{"Лист книги не выбран"};
  auto parsed = ParseRange(first, last);
  if (!parsed) return parsed.error();
  range = *parsed;
  // The first write to a sheet creates its entry and later ones find it again. A std::map does not
  // move its elements, so the returned pointer stays good when other sheets are added.
  auto [it, inserted] = writes_.try_emplace(current_sheet_, limits_.max_written_bytes_per_sheet);
  return &it->second;
}

Result<void> XlsxWorkbookSink::WriteValue(std::string_view first, std::string_view last, const CellValue& value) {
  CellRange range;
  auto sheet = SheetForWrite(first, last, range);
  if (!sheet) return sheet.error();
  // The budget is asked before Fill reserves memory for the whole range.
  if (auto r = budget_.Take(range); !r) return r;
  return (*sheet)->Fill(range, value);
}

Result<void> XlsxWorkbookSink::WriteArray(std::string_view first, std::string_view last, const CellArray& values) {
  CellRange range;
  auto sheet = SheetForWrite(first, last, range);
  if (!sheet) return sheet.error();
  if (auto r = budget_.Take(range); !r) return r;
  return (*sheet)->FillArray(range, values);
}

std::string XlsxWorkbookSink::TemplateText(std::string_view cell) {
  if (!package_ || current_sheet_ == 0) return {};
  auto ref = ParseCellRef(cell);
  if (!ref) return {};
  if (!template_cells_) {
    // A template the report could open but not read as cells has no heading
    // to offer; its damage is named when the report is built.
    auto cells = TemplateCells::Read(*package_, map_);
    // A failed read is remembered as an empty TemplateCells, so the template is not read again at
    // the next call.
    template_cells_ = std::make_unique<TemplateCells>(cells ? std::move(*cells) : TemplateCells());
  }
  return std::string(template_cells_->Text(current_sheet_, *ref));
}

// Edits the package in memory, and the order matters: writes are settled before anything looks
// them up, charts come before the sheets they read, and styles are saved after the last sheet that
// may use them.
Result<void> XlsxWorkbookSink::Build(const StopToken& stop) {
  bool overwrote_formula = false;
  std::map<std::string, const SheetWrites*> written_by_sheet_id;
  Result<CellStyles> styles = CellStyles();
  if (!writes_.empty()) styles = CellStyles::Read(*package_, map_);
  if (!styles) return styles.error();
  const CellTyping typing{&*styles, decimal_separator_, map_.date1904};
  WrittenCells written(decimal_separator_, map_.date1904);
  for (auto& [number, writes] : writes_) {
    // All sheets are settled before the first is rebuilt, since a chart or formula may look at
    // cells of another sheet.
    writes.Settle();
    written.Add(map_.worksheets[static_cast<size_t>(number - 1)].name, writes);
  }
  // The charts first: their formulas are read from the template's sheets,
  // which cannot be read back once replaced.
  std::map<std::string, SheetFormulas, std::less<>> sheet_formulas;  // read once, when a chart needs a formula
  auto formula_of = [&](std::string_view sheet, const CellRef& cell) -> std::optional<std::string> {
    auto found = sheet_formulas.find(sheet);
    if (found == sheet_formulas.end()) {
      for (const WorksheetPart& part : map_.worksheets) {
        if (part.name != sheet) continue;
        auto xml = package_->Read(part.part);
        if (!xml) return std::nullopt;
        found = sheet_formulas.emplace(std::string(sheet), FormulasInSheet(*xml)).first;
      }
      if (found == sheet_formulas.end()) return std::nullopt;
    }
    // The key has to be spelled as in the sheet's r attribute, such as "B5". A cell not in the map
    // and a cell stored without a formula both give nothing.
    auto formula = found->second.find(FormatCellRef(cell));
    return formula == found->second.end() ? std::nullopt : formula->second;
  };
  if (!writes_.empty()) {
    if (auto r = CacheChartValues(*package_, map_, written, formula_of); !r) return r;
  }
  // The charts are done, so this memory is released before the sheets are rebuilt.
  sheet_formulas.clear();
  for (std::size_t index = 0; index < map_.worksheets.size(); ++index) {
    if (stop.requested()) return Stopped();
    const WorksheetPart& sheet = map_.worksheets[index];
    auto writes = writes_.find(static_cast<int>(index) + 1);
    if (writes == writes_.end()) {
      if (auto r = FillUnwrittenSheetFields(*package_, sheet.part, written); !r) return r;
      continue;
    }
    auto xml = package_->Read(sheet.part);
    if (!xml) return xml.error();
    // The callback refers to `sheet` and `written`, and the rewriter keeps a reference to the
    // writes; it is destroyed at the end of this pass, before any of them.
    auto prepared = SheetRewriter::Prepare(std::move(*xml), writes->second, typing, [&](std::string_view formula) {
      return EvaluateCountIfs(formula, sheet.name, written);
    });
    if (!prepared) {
      return Error{"Шаблон " + Quoted(package_->path()) + ": лист \"" + sheet.name + "\" поврежден (" +
                   prepared.error().message + ")"};
    }
    overwrote_formula = overwrote_formula || (*prepared)->overwrote_formula();
    written_by_sheet_id[sheet.sheet_id] = &writes->second;
    auto rebuilt = (*prepared)->Emit(stop);
    if (!rebuilt) return rebuilt.error();
    // The rebuilt markup carries the template's page header over, so its fields are filled after
    // Emit.
    FillPageHeaderFields(*rebuilt, written);
    if (auto r = package_->Put(sheet.part, std::move(*rebuilt)); !r) return r;
  }
  for (const std::string& part : map_.chartsheet_parts) {
    if (auto r = FillUnwrittenSheetFields(*package_, part, written); !r) return r;
  }
  if (auto r = StampDocumentProperties(*package_, map_, written, PropertiesTimestampNow()); !r) return r;
  // Without writes the styles and the calculation chain still match the cells; page header fields
  // and document properties have been handled by now.
  if (writes_.empty()) return Ok();
  if (auto r = styles->Save(*package_); !r) return r;
  if (!map_.calc_chain_part.empty()) {
    bool drop = overwrote_formula;
    // One overwritten formula already settles the matter; otherwise the chain is read and checked
    // against the written cells, by sheet id.
    if (!drop) {
      auto names = CalcChainNamesWrittenCells(*package_, map_.calc_chain_part, written_by_sheet_id);
      if (!names) return names.error();
      drop = *names;
    }
    if (drop) {
      if (auto r = DropCalcChain(*package_, map_); !r) return r;
    }
  }
  return RequestRecalculationOnLoad(*package_, map_);
}

Result<void> XlsxWorkbookSink::Finish(const StopToken& stop) {
  if (!package_) return Error{"Книга не открыта"};
  auto built = Build(stop);
  // The output file has not been opened at this point, so a failed build does not touch it.
  if (!built) {
    Close();
    return built;
  }
  AtomicFileWriter writer;
  Result<void> written = writer.Open(output_path_, untouchable_);
  // Each step runs only if the one before it succeeded, so Commit is not reached with a partly
  // written package. The first error is kept and returned after Close.
  if (written) written = package_->WriteTo(writer, stop);
  if (written) written = writer.Commit(stop);
  Close();
  return written;
}

void XlsxWorkbookSink::Abort() { Close(); }

}  // namespace zorvel
