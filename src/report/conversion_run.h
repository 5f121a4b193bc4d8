#pragma once
// ConversionRun turns one dump into one report workbook.
// It opens the template named by the layout, walks the field lines from line 2
// on, hands each to the handler of its type keyword and finally hands the
// workbook over. It runs synchronously; the window runs it on a worker thread
// and marshals the progress callback, the command line calls it directly.
//
// Unlike the recorder tool's own program, an error that ends a run is reported:
// a fault of the layout names the layout file, the line (counted from 1, as an
// editor shows it) and what was wrong; a fault of the template names the
// template and what is wrong with it. The workbook is closed unsaved, so no
// half-filled report ever reaches the user, and a stop is honoured until the
// workbook has reached the user.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/progress_callback.h"
#include "base/stop_token.h"
#include "report/report_context.h"
#include "report/report_request.h"
#include "spreadsheet/workbook_sink.h"

namespace zorvel {

// No spreadsheet application is started: the report is built from its template.
inline constexpr std::string_view kStartingStatus = "Создание отчета...";
inline constexpr std::string_view kLoadingStatus = "Загрузка данных из файла...";
inline constexpr std::string_view kSourceMissingStatus = "Файл не найден.";
inline constexpr std::string_view kReportDoneStatus = "Отчет создан.";

// A dump is 271067 bytes; the bound only keeps a wrong file out of memory.
inline constexpr std::uint64_t kMaxSourceBytes = 16u << 20;

class ConversionRun final : public ReportContext {
 public:
  // `stop` is looked at between layout lines, by long handlers and while the
  // sink finishes the workbook.
  ConversionRun(PreparedReport report, WorkbookSink& sink, ProgressCallback progress, StopToken stop = {});

  // Runs the whole conversion once. Ok when the workbook was handed over
  // ("Отчет создан."); otherwise the error is the final status text.
  Result<void> Run();
  const std::string& StatusText() const { return status_; }

  // ReportContext
  std::span<const std::uint8_t> Source() const override { return source_; }
  const std::string& RecorderVersion() const override { return report_.recorder_version; }
  const std::string& ModelDesignation() const override { return report_.model_designation; }
  const std::string& ReadingTime() const override { return report_.reading_time; }
  const LocalDateTime& RequestTime() const override { return report_.request_time; }
  char DecimalSeparator() const override { return report_.decimal_separator; }
  const std::vector<std::string>& Lines() const override { return report_.layout_lines; }
  int LineIndex() const override { return line_index_; }
  void SetLineIndex(int index) override { line_index_ = index; }
  Result<void> UseSheet(int number) override;
  int SheetNumber() const override { return sheet_number_; }
  void SetStatus(std::string_view text) override { status_ = text; }
  void ShowProgress(int progress) override;
  Result<void> WriteValue(std::string_view first, std::string_view last, const CellValue& value) override;
  Result<void> WriteArray(std::string_view first, std::string_view last, const CellArray& values) override;
  std::string TemplateText(std::string_view cell) override { return sink_.TemplateText(cell); }
  bool StopRequested() const override;

 private:
  Result<void> OpenTemplate();
  Result<void> LoadSource();
  Result<void> Walk();
  // AbortReport: the status goes to the user, the workbook is closed unsaved.
  Result<void> Abort(std::string status);
  // The status for an error at layout line `line_index` (0-based).
  std::string LayoutErrorStatus(int line_index, std::string_view what) const;

  PreparedReport report_;
  WorkbookSink& sink_;
  ProgressCallback progress_callback_;
  StopToken stop_;

  std::vector<std::uint8_t> source_;
  int line_index_ = 2;
  int sheet_number_ = 0;
  int progress_ = 0;
  std::string status_;
};

}  // namespace zorvel
