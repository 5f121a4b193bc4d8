#pragma once
// A conversion run reduced to what the operational exporters see: a source held
// in memory, the worksheet switching rule, and a trace of every sheet switch,
// status text, progress call and range write, in order. Progress calls in a row
// are folded into one trace line ("progress 0..99 x2601") so that a trace of
// thousands of calls stays readable.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "report/report_context.h"

namespace zorvel::testing {

struct RecordedWrite {
  int sheet = 0;
  std::string first, last;
  CellArray values;
};

class FakeReportContext : public ReportContext {
 public:
  explicit FakeReportContext(std::vector<std::uint8_t> source, std::string recorder_version = "", char separator = ',')
      : source_(std::move(source)), version_(std::move(recorder_version)), separator_(separator) {}

  // UseSheet(number) fails, as a workbook without that worksheet would.
  void RefuseSheet(int number) { refused_sheet_ = number; }
  // StopRequested() answers true from its `calls`-th call on (1-based).
  void StopAfter(int calls) { stop_after_ = calls; }

  const std::vector<std::string>& Trace() const { return trace_; }
  const std::vector<RecordedWrite>& Writes() const { return writes_; }
  // The last write of a range; fails the test when there is none.
  const RecordedWrite& WriteOf(std::string_view first, std::string_view last) const {
    for (auto it = writes_.rbegin(); it != writes_.rend(); ++it) {
      if (it->first == first && it->last == last) return *it;
    }
    ADD_FAILURE() << "no write of " << first << ":" << last;
    static const RecordedWrite kNone;
    return kNone;
  }

  std::span<const std::uint8_t> Source() const override { return source_; }

  const std::string& RecorderVersion() const override { return version_; }
  const std::string& ModelDesignation() const override { return model_; }
  const std::string& ReadingTime() const override { return reading_time_; }
  void SetReadingTime(std::string text) { reading_time_ = std::move(text); }
  const LocalDateTime& RequestTime() const override { return request_time_; }
  void SetRequestTime(const LocalDateTime& t) { request_time_ = t; }
  char DecimalSeparator() const override { return separator_; }

  const std::vector<std::string>& Lines() const override { return lines_; }
  int LineIndex() const override { return line_index_; }
  void SetLineIndex(int index) override { line_index_ = index; }

  Result<void> UseSheet(int number) override {
    if (number == sheet_) return Ok();
    EndProgressRun();
    trace_.push_back("release");
    if (number == refused_sheet_) return Error{"нет листа " + std::to_string(number)};
    sheet_ = number;
    trace_.push_back("select " + std::to_string(number));
    return Ok();
  }
  int SheetNumber() const override { return sheet_; }

  void SetStatus(std::string_view text) override {
    EndProgressRun();
    trace_.push_back("status " + std::string(text));
  }
  void ShowProgress(int progress) override {
    if (!run_) run_ = ProgressRun{progress, progress, 0};
    run_->last = progress;
    ++run_->calls;
  }

  Result<void> WriteValue(std::string_view first, std::string_view last, const CellValue&) override {
    EndProgressRun();
    trace_.push_back("value " + std::string(first) + ":" + std::string(last));
    return Ok();
  }
  Result<void> WriteArray(std::string_view first, std::string_view last, const CellArray& values) override {
    EndProgressRun();
    trace_.push_back("write " + std::string(first) + ":" + std::string(last));
    writes_.push_back({sheet_, std::string(first), std::string(last), values});
    return Ok();
  }

  // What the template shows in `cell` of worksheet `sheet`.
  void SetTemplateText(int sheet, std::string cell, std::string text) {
    template_texts_[{sheet, std::move(cell)}] = std::move(text);
  }
  std::string TemplateText(std::string_view cell) override {
    auto found = template_texts_.find({sheet_, std::string(cell)});
    return found != template_texts_.end() ? found->second : std::string();
  }

  bool StopRequested() const override { return stop_after_ > 0 && ++stop_calls_ >= stop_after_; }

  // Folds the progress calls still open into the trace.
  void EndProgressRun() {
    if (!run_) return;
    std::string line = "progress " + std::to_string(run_->first);
    if (run_->calls > 1) line += ".." + std::to_string(run_->last) + " x" + std::to_string(run_->calls);
    trace_.push_back(line);
    run_.reset();
  }

 private:
  struct ProgressRun {
    int first, last, calls;
  };

  std::vector<std::uint8_t> source_;
  std::string version_;
  std::string model_;
  std::string reading_time_;
  LocalDateTime request_time_ = Now();
  char separator_;
  std::vector<std::string> lines_;
  int line_index_ = 2;
  int sheet_ = 1;
  int refused_sheet_ = 0;
  int stop_after_ = 0;
  mutable int stop_calls_ = 0;
  std::optional<ProgressRun> run_;
  std::vector<std::string> trace_;
  std::vector<RecordedWrite> writes_;
  std::map<std::pair<int, std::string>, std::string> template_texts_;
};

}  // namespace zorvel::testing
