#pragma once
// The workbook sink that fills an .xlsx file from a template workbook. Writes are
// kept in memory; Finish builds the report from the template, changing only the
// written cells (and what depends on them), and puts it at the output path in
// one step; Abort leaves nothing behind.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/output_target.h"
#include "spreadsheet/range_write.h"
#include "spreadsheet/template_cells.h"
#include "spreadsheet/workbook_sink.h"
#include "spreadsheet/xlsx_sheet_writes.h"
#include "spreadsheet/xlsx_workbook_map.h"
#include "spreadsheet/xlsx_zip.h"

namespace zorvel {

struct XlsxLimits {
  // A template whose parts unpack to more is refused (a zip bomb is small).
  std::uint64_t max_template_unpacked_bytes = std::uint64_t{200} << 20;
  // Cells written into the workbook, a value filling a range counting each cell.
  std::int64_t max_written_cells = kDefaultMaxWrittenCells;
  // Rendered text of the written cells, per sheet.
  std::uint64_t max_written_bytes_per_sheet = std::uint64_t{256} << 20;
};

class XlsxWorkbookSink : public WorkbookSink {
 public:
  explicit XlsxWorkbookSink(std::filesystem::path output_path, XlsxLimits limits = {});
  ~XlsxWorkbookSink() override;

  // Written texts are stored as typed-in text (typed_text.h) with this
  // separator or "."; "." alone until told.
  void SetDecimalSeparator(char separator) override { decimal_separator_ = separator; }
  Result<void> OpenTemplate(const std::filesystem::path& template_path) override;
  Result<void> SelectSheet(int number) override;
  void ReleaseSheet() override;
  Result<void> WriteValue(std::string_view first, std::string_view last, const CellValue& value) override;
  Result<void> WriteArray(std::string_view first, std::string_view last, const CellArray& values) override;
  std::string TemplateText(std::string_view cell) override;
  // Writes the report to the output path (temporary file, then rename). The
  // stop is looked at while the sheets are rebuilt, while the archive is
  // packed and written, and last just before the rename.
  Result<void> Finish(const StopToken& stop = {}) override;
  void Abort() override;

  const std::filesystem::path& output_path() const { return output_path_; }
  // Files Finish never replaces (base/output_target.h), looked at on the file
  // the report actually replaces.
  void Protect(ProtectedFiles untouchable) { untouchable_ = std::move(untouchable); }

 private:
  Result<SheetWrites*> SheetForWrite(std::string_view first, std::string_view last, CellRange& range);
  Result<void> Build(const StopToken& stop);
  void Close();

  std::filesystem::path output_path_;
  XlsxLimits limits_;
  ProtectedFiles untouchable_;
  std::unique_ptr<ZipPackage> package_;
  WorkbookMap map_;
  std::map<int, SheetWrites> writes_;  // by 1-based worksheet number
  std::unique_ptr<TemplateCells> template_cells_;  // read when first asked for
  CellBudget budget_;
  int current_sheet_ = 0;
  char decimal_separator_ = '.';
};

}  // namespace zorvel
