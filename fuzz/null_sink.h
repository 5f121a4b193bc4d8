#pragma once
// A workbook sink that keeps nothing: the calls are checked as the recording
// sink checks them (a workbook open, a sheet chosen, a range that parses, the
// cell budget) and the values dropped. The layout target runs a whole report
// per input; a sink that stored every cell spent most of each run allocating
// and faulting in pages for them.
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "spreadsheet/cell_ref.h"
#include "spreadsheet/range_write.h"
#include "spreadsheet/workbook_sink.h"

namespace zorvel::fuzz {

class NullWorkbookSink : public WorkbookSink {
 public:
  explicit NullWorkbookSink(std::int64_t max_cells) : budget_(max_cells) {}

  bool IsOpen() const { return open_; }
  bool Finished() const { return finished_; }
  bool Aborted() const { return aborted_; }

  Result<void> OpenTemplate(const std::filesystem::path&) override {
    if (open_) return Error{"Книга уже открыта"};
    open_ = true;
    finished_ = aborted_ = false;
    sheet_ = 0;
    budget_.Reset();
    return Ok();
  }
  Result<void> SelectSheet(int number) override {
    if (!open_) return Error{"Книга не открыта"};
    if (number < 1) return Error{"В книге нет листа " + std::to_string(number)};
    sheet_ = number;
    return Ok();
  }
  void ReleaseSheet() override { sheet_ = 0; }
  Result<void> WriteValue(std::string_view first, std::string_view last, const CellValue&) override {
    return Take(first, last);
  }
  Result<void> WriteArray(std::string_view first, std::string_view last, const CellArray& values) override {
    if (Result<void> taken = Take(first, last); !taken) return taken;
    // Looked at as a sink would, corner to corner.
    if (!values.empty()) (void)ArrayValueAt(values, static_cast<std::int64_t>(values.size()) - 1, 0);
    return Ok();
  }
  Result<void> Finish(const StopToken& stop) override {
    if (stop.requested()) {
      Abort();
      return Error{"Книга не передана: прервано"};
    }
    if (!open_) return Error{"Книга не открыта"};
    open_ = false;
    sheet_ = 0;
    finished_ = true;
    return Ok();
  }
  void Abort() override {
    open_ = false;
    sheet_ = 0;
    aborted_ = true;
  }

 private:
  Result<void> Take(std::string_view first, std::string_view last) {
    if (!open_) return Error{"Книга не открыта"};
    if (sheet_ == 0) return Error{"Лист книги не выбран"};
    Result<CellRange> range = ParseRange(first, last);
    if (!range) return range.error();
    return budget_.Take(*range);
  }

  CellBudget budget_;
  bool open_ = false;
  bool finished_ = false;
  bool aborted_ = false;
  int sheet_ = 0;
};

}  // namespace zorvel::fuzz
