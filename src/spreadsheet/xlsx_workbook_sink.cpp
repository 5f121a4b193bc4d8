#include "spreadsheet/xlsx_workbook_sink.h"

#include "base/file_io.h"
#include "spreadsheet/xlsx_package_edits.h"
#include "spreadsheet/xlsx_sheet_rewriter.h"

namespace zorvel {
namespace {

Error Stopped() { return Error{"Запись отчета прервана"}; }

}  // namespace

XlsxWorkbookSink::XlsxWorkbookSink(std::filesystem::path output_path, XlsxLimits limits)
    : output_path_(std::move(output_path)), limits_(limits), budget_(limits.max_written_cells) {}

XlsxWorkbookSink::~XlsxWorkbookSink() = default;

void XlsxWorkbookSink::Close() {
  package_.reset();
  map_ = {};
  writes_.clear();
  budget_.Reset();
  current_sheet_ = 0;
}

Result<void> XlsxWorkbookSink::OpenTemplate(const std::filesystem::path& template_path) {
  if (package_) return Error{"Книга уже открыта"};
  std::error_code ec;
  if (std::filesystem::equivalent(template_path, output_path_, ec)) {
    return Error{"Отчет нельзя записать поверх шаблона " + Quoted(template_path)};
  }
  auto package = ZipPackage::Open(template_path, limits_.max_template_unpacked_bytes);
  if (!package) return package.error();
  auto map = ReadWorkbookMap(**package);
  if (!map) return map.error();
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
  current_sheet_ = number;
  return Ok();
}

void XlsxWorkbookSink::ReleaseSheet() { current_sheet_ = 0; }

Result<SheetWrites*> XlsxWorkbookSink::SheetForWrite(std::string_view first, std::string_view last,
                                                     CellRange& range) {
  if (!package_) return Error{"Книга не открыта"};
  if (current_sheet_ == 0) return Error{"Лист книги не выбран"};
  auto parsed = ParseRange(first, last);
  if (!parsed) return parsed.error();
  range = *parsed;
  auto [it, inserted] = writes_.try_emplace(current_sheet_, limits_.max_written_bytes_per_sheet);
  return &it->second;
}

Result<void> XlsxWorkbookSink::WriteValue(std::string_view first, std::string_view last, const CellValue& value) {
  CellRange range;
  auto sheet = SheetForWrite(first, last, range);
  if (!sheet) return sheet.error();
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

Result<void> XlsxWorkbookSink::Build(const StopToken& stop) {
  bool overwrote_formula = false;
  std::map<std::string, const SheetWrites*> written_by_sheet_id;
  Result<CellStyles> styles = CellStyles();
  if (!writes_.empty()) styles = CellStyles::Read(*package_, map_);
  if (!styles) return styles.error();
  const CellTyping typing{&*styles, decimal_separator_, map_.date1904};
  for (auto& [number, writes] : writes_) {
    if (stop.requested()) return Stopped();
    const WorksheetPart& sheet = map_.worksheets[static_cast<size_t>(number - 1)];
    auto xml = package_->Read(sheet.part);
    if (!xml) return xml.error();
    auto prepared = SheetRewriter::Prepare(std::move(*xml), writes, typing);
    if (!prepared) {
      return Error{"Шаблон " + Quoted(package_->path()) + ": лист \"" + sheet.name + "\" поврежден (" +
                   prepared.error().message + ")"};
    }
    overwrote_formula = overwrote_formula || (*prepared)->overwrote_formula();
    written_by_sheet_id[sheet.sheet_id] = &writes;
    auto rebuilt = (*prepared)->Emit(stop);
    if (!rebuilt) return rebuilt.error();
    if (auto r = package_->Put(sheet.part, std::move(*rebuilt)); !r) return r;
  }
  if (writes_.empty()) return Ok();
  if (auto r = styles->Save(*package_); !r) return r;
  if (!map_.calc_chain_part.empty()) {
    bool drop = overwrote_formula;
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
  if (!built) {
    Close();
    return built;
  }
  AtomicFileWriter writer;
  Result<void> written = writer.Open(output_path_);
  if (written) written = package_->WriteTo(writer, stop);
  if (written) written = writer.Commit(stop);
  Close();
  return written;
}

void XlsxWorkbookSink::Abort() { Close(); }

}  // namespace zorvel
