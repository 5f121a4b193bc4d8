#pragma once
// A workbook sink that remembers: every call in order with its arguments, and the
// cells the writes leave on each worksheet, by the same range rules as the .xlsx
// backend. Tests of the report run against it; it can be told to fail a given
// call or to know only so many worksheets, to drive the run's error paths.
#include <climits>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/cell_ref.h"
#include "spreadsheet/range_write.h"
#include "spreadsheet/workbook_sink.h"

namespace zorvel {

struct SinkCall {
  enum class Kind { kOpenTemplate, kSelectSheet, kReleaseSheet, kWriteValue, kWriteArray, kFinish, kAbort };
  Kind kind = Kind::kOpenTemplate;
  std::filesystem::path path;  // kOpenTemplate
  int sheet = 0;               // kSelectSheet
  std::string first, last;     // kWriteValue, kWriteArray, as passed
  CellValue value;             // kWriteValue
  CellArray array;             // kWriteArray
};

// One line per call, for readable expectations: "open /p/t.xlsx", "select 2",
// "release", "value E5:E6 = 1.5", "value A1:A1 = \"text\"", "value B2:B2 = (empty)",
// "value C3:C3 = int 7", "array A1:C2 3x4", "finish", "abort".
std::string Describe(const SinkCall& call);

class RecordingWorkbookSink : public WorkbookSink {
 public:
  using SheetCells = std::map<CellRef, CellValue>;

  explicit RecordingWorkbookSink(std::int64_t max_cells = kDefaultMaxWrittenCells) : budget_(max_cells) {}

  // The `occurrence`-th call (1-based) of `kind` fails with `message`; it is
  // recorded all the same and changes nothing. ReleaseSheet and Abort cannot fail.
  void FailOn(SinkCall::Kind kind, int occurrence = 1, std::string message = "Отказ книги (проверка)");
  // SelectSheet refuses numbers above `count`, as a template with that many
  // worksheets would. Numbers below 1 are always refused.
  void SetSheetCount(int count) { sheet_count_ = count; }

  const std::vector<SinkCall>& Calls() const { return calls_; }
  std::vector<std::string> Trace() const;

  // Cells as the writes left them, last write winning; an unknown sheet has none.
  const SheetCells& Cells(int sheet) const;
  // nullptr when the cell was never written (or the reference is malformed).
  const CellValue* Cell(int sheet, std::string_view a1) const;

  bool IsOpen() const { return open_; }
  int CurrentSheet() const { return current_sheet_; }
  bool Finished() const { return finished_; }
  bool Aborted() const { return aborted_; }

  Result<void> OpenTemplate(const std::filesystem::path& template_path) override;
  Result<void> SelectSheet(int number) override;
  void ReleaseSheet() override;
  Result<void> WriteValue(std::string_view first, std::string_view last, const CellValue& value) override;
  Result<void> WriteArray(std::string_view first, std::string_view last, const CellArray& values) override;
  Result<void> Finish(const StopToken& stop = {}) override;
  void Abort() override;

 private:
  struct Failure {
    SinkCall::Kind kind;
    int occurrence;
    std::string message;
  };

  // Records the call; an injected failure for it comes back as an error.
  Result<void> Record(SinkCall call);
  Result<CellRange> PrepareWrite(std::string_view first, std::string_view last);

  std::vector<SinkCall> calls_;
  std::vector<Failure> failures_;
  std::map<SinkCall::Kind, int> counts_;
  std::map<int, SheetCells> cells_;
  CellBudget budget_;
  int sheet_count_ = INT_MAX;
  bool open_ = false;
  int current_sheet_ = 0;
  bool finished_ = false;
  bool aborted_ = false;
};

}  // namespace zorvel
