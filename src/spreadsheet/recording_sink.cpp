/*
 * Keeps a log of sink calls beside a small model of the workbook: open or not, the current sheet,
 * and a map of written cells per sheet. A call is first logged through Record, which may return an
 * injected failure; after that come the state checks, and the model changes last. Refused calls
 * therefore show in the trace but leave the cells as they were. Writes need OpenTemplate and then
 * SelectSheet before them, while Finish and Abort close the book and keep its cells readable.
 */
#include "spreadsheet/recording_sink.h"
#include "base/utf8_path.h"

#include <cstdio>
#include <type_traits>

namespace zorvel {
namespace {

std::string DescribeValue(const CellValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return "(empty)";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return "\"" + v + "\"";
        } else if constexpr (std::is_same_v<T, float>) {
          char buffer[32];
          // Nine significant digits tell any two different floats apart, while 1.5 still prints as
          // 1.5.
          std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
          return buffer;
        } else {
          return "int " + std::to_string(v);
        }
      },
      value);
}

Error NotOpen() { return Error{"Книга не открыта"}; }

}  // namespace

std::string Describe(const SinkCall& call) {
  switch (call.kind) {
    case SinkCall::Kind::kOpenTemplate:
      return "open " + PathToUtf8(call.path);
    case SinkCall::Kind::kSelectSheet:
      return "select " + std::to_string(call.sheet);
    case SinkCall::Kind::kReleaseSheet:
      return "release";
    case SinkCall::Kind::kWriteValue:
      return "value " + call.first + ":" + call.last + " = " + DescribeValue(call.value);
    case SinkCall::Kind::kWriteArray: {
      // The width is that of the first row, though rows built from lists may differ in length; an
      // array without rows has no front() to ask.
      size_t columns = call.array.empty() ? 0 : call.array.front().size();
      return "array " + call.first + ":" + call.last + " " + std::to_string(call.array.size()) + "x" +
             std::to_string(columns);
    }
    case SinkCall::Kind::kFinish:
      return "finish";
    case SinkCall::Kind::kAbort:
      return "abort";
  }
  return "?";
}

void RecordingWorkbookSink::FailOn(SinkCall::Kind kind, int occurrence, std::string message) {
  failures_.push_back({kind, occurrence, std::move(message)});
}

std::vector<std::string> RecordingWorkbookSink::Trace() const {
  std::vector<std::string> lines;
  lines.reserve(calls_.size());
  for (const SinkCall& call : calls_) lines.push_back(Describe(call));
  return lines;
}

const RecordingWorkbookSink::SheetCells& RecordingWorkbookSink::Cells(int sheet) const {
  // Static, so the reference returned for an unknown sheet outlives the call.
  static const SheetCells kNone;
  auto it = cells_.find(sheet);
  return it == cells_.end() ? kNone : it->second;
}

// A cell that was written as empty gives a pointer to an empty value, not nullptr. The pointer
// stays good through further writes, but OpenTemplate clears the cells and ends it.
const CellValue* RecordingWorkbookSink::Cell(int sheet, std::string_view a1) const {
  auto ref = ParseCellRef(a1);
  if (!ref) return nullptr;
  const SheetCells& cells = Cells(sheet);
  auto it = cells.find(*ref);
  return it == cells.end() ? nullptr : &it->second;
}

Result<void> RecordingWorkbookSink::Record(SinkCall call) {
  SinkCall::Kind kind = call.kind;
  calls_.push_back(std::move(call));
  // Counts run per kind over the sink's whole life, and calls refused later for their state count
  // too. With FailOn(kWriteValue, 2) the first WriteValue passes here, the second gets the error
  // and the third passes again.
  int count = ++counts_[kind];
  for (const Failure& failure : failures_) {
    if (failure.kind == kind && failure.occurrence == count) return Error{failure.message};
  }
  return Ok();
}

Result<void> RecordingWorkbookSink::OpenTemplate(const std::filesystem::path& template_path) {
  SinkCall call;
  call.kind = SinkCall::Kind::kOpenTemplate;
  call.path = template_path;
  if (auto r = Record(std::move(call)); !r) return r;
  if (open_) return Error{"Книга уже открыта"};
  open_ = true;
  // Cells, flags and budget start afresh with each template; the logged calls, their counts and
  // the planned failures carry over.
  finished_ = aborted_ = false;
  current_sheet_ = 0;
  cells_.clear();
  budget_.Reset();
  return Ok();
}

Result<void> RecordingWorkbookSink::SelectSheet(int number) {
  SinkCall call;
  call.kind = SinkCall::Kind::kSelectSheet;
  call.sheet = number;
  if (auto r = Record(std::move(call)); !r) return r;
  if (!open_) return NotOpen();
  // A refused number leaves the previously selected sheet current.
  if (number < 1 || number > sheet_count_) {
    return Error{"В книге нет листа " + std::to_string(number)};
  }
  current_sheet_ = number;
  return Ok();
}

void RecordingWorkbookSink::ReleaseSheet() {
  SinkCall call;
  call.kind = SinkCall::Kind::kReleaseSheet;
  (void)Record(std::move(call));
  current_sheet_ = 0;
}

Result<CellRange> RecordingWorkbookSink::PrepareWrite(std::string_view first, std::string_view last) {
  if (!open_) return NotOpen();
  // 0 can stand for "no sheet" because SelectSheet refuses numbers below 1.
  if (current_sheet_ == 0) return Error{"Лист книги не выбран"};
  return ParseRange(first, last);
}

Result<void> RecordingWorkbookSink::WriteValue(std::string_view first, std::string_view last, const CellValue& value) {
  SinkCall call;
  call.kind = SinkCall::Kind::kWriteValue;
  call.first = first;
  call.last = last;
  call.value = value;
  if (auto r = Record(std::move(call)); !r) return r;
  auto range = PrepareWrite(first, last);
  if (!range) return range.error();
  // The budget is asked before the first cell is stored, so a write over the bound leaves no
  // partial range behind.
  if (auto r = budget_.Take(*range); !r) return r;
  SheetCells& cells = cells_[current_sheet_];
  for (std::int32_t row = range->first.row; row <= range->last.row; ++row) {
    for (std::int32_t column = range->first.column; column <= range->last.column; ++column) {
      cells[CellRef{row, column}] = value;
    }
  }
  return Ok();
}

Result<void> RecordingWorkbookSink::WriteArray(std::string_view first, std::string_view last, const CellArray& values) {
  SinkCall call;
  call.kind = SinkCall::Kind::kWriteArray;
  call.first = first;
  call.last = last;
  call.array = values;
  if (auto r = Record(std::move(call)); !r) return r;
  auto range = PrepareWrite(first, last);
  if (!range) return range.error();
  if (auto r = budget_.Take(*range); !r) return r;
  SheetCells& cells = cells_[current_sheet_];
  for (std::int32_t row = range->first.row; row <= range->last.row; ++row) {
    for (std::int32_t column = range->first.column; column <= range->last.column; ++column) {
      // Offsets are taken from the range's corner: in C3:D4, cell D4 gets the array's (1, 1).
      // Cells beyond the array are stored as empty, replacing what an earlier write left there.
      cells[CellRef{row, column}] = ArrayValueAt(values, row - range->first.row, column - range->first.column);
    }
  }
  return Ok();
}

Result<void> RecordingWorkbookSink::Finish(const StopToken& stop) {
  // An interrupted finish is logged as "abort" alone and does not advance the count of kFinish
  // calls.
  if (stop.requested()) {
    Abort();
    return Error{"Книга не передана: прервано"};
  }
  SinkCall call;
  call.kind = SinkCall::Kind::kFinish;
  // After an injected failure the book is still open, so the caller can go on to Abort.
  if (auto r = Record(std::move(call)); !r) return r;
  if (!open_) return NotOpen();
  open_ = false;
  current_sheet_ = 0;
  finished_ = true;
  return Ok();
}

// Needs no open book. After a successful Finish it leaves finished_ set, so both flags can then be
// true.
void RecordingWorkbookSink::Abort() {
  SinkCall call;
  call.kind = SinkCall::Kind::kAbort;
  (void)Record(std::move(call));
  open_ = false;
  current_sheet_ = 0;
  aborted_ = true;
}

}  // namespace zorvel
