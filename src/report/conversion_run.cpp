#include "report/conversion_run.h"


#include "base/file_io.h"
#include "report/data_file_lookup.h"
#include "report/field_dispatch.h"
#include "report/layout_line.h"
#include "report/oper_exporters.h"
#include "workspace/program_folder_path.h"

namespace zorvel {
namespace {

// Messages are joined into one status sentence; drop their own final stop.
std::string_view WithoutFinalStop(std::string_view text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

// Turns "Нет листа." into "Нет листа. Отчет не создан.", with a single stop between the sentences.
std::string NotCreated(std::string_view what) { return std::string(WithoutFinalStop(what)) + ". Отчет не создан."; }

}  // namespace

ConversionRun::ConversionRun(PreparedReport report, WorkbookSink& sink, ProgressCallback progress, StopToken stop)
    : report_(std::move(report)), sink_(sink), progress_callback_(std::move(progress)), stop_(stop) {}

// A repeated number does no work, so handlers can call this before each write. On a change the old
// sheet is released before the new one is selected.
Result<void> ConversionRun::UseSheet(int number) {
  if (number == sheet_number_) return Ok();
  sink_.ReleaseSheet();
  sheet_number_ = number;
  return sink_.SelectSheet(number);
}

void ConversionRun::ShowProgress(int progress) {
  progress_ = progress;
  if (progress_callback_) progress_callback_(status_, progress_);
}

Result<void> ConversionRun::WriteValue(std::string_view first, std::string_view last, const CellValue& value) {
  return sink_.WriteValue(first, last, value);
}

Result<void> ConversionRun::WriteArray(std::string_view first, std::string_view last, const CellArray& values) {
  return sink_.WriteArray(first, last, values);
}

bool ConversionRun::StopRequested() const { return stop_.requested(); }

std::string ConversionRun::LayoutErrorStatus(int line_index, std::string_view what) const {
  return "Ошибка в файле описания отчета " + Quoted(report_.layout_path) + ", строка " +
         std::to_string(line_index + 1) + " (счет строк с 1): " + NotCreated(what);
}

Result<void> ConversionRun::Abort(std::string status) {
  status_ = std::move(status);
  progress_ = 0;
  sink_.Abort();
  if (progress_callback_) progress_callback_(status_, 0);
  return Error{status_};
}

Result<void> ConversionRun::OpenTemplate() {
  status_ = kStartingStatus;
  ShowProgress(0);
  const std::string no_line;
  LayoutLine header(report_.layout_lines.empty() ? no_line : report_.layout_lines[0]);
  Result<std::string_view> name = header.Text(1, "имя шаблона отчета");
  if (!name.ok()) return Abort(LayoutErrorStatus(0, name.error().message));
  Result<std::filesystem::path> path =
      FindDataFile(report_.user_data_folder, report_.program_folder, *name, "шаблона отчета");
  if (!path.ok()) return Abort(LayoutErrorStatus(0, path.error().message));
  // What is wrong with the template itself is no fault of the layout line
  // that names it; the sink's message names the template.
  sink_.SetDecimalSeparator(report_.decimal_separator);
  if (Result<void> opened = sink_.OpenTemplate(*path); !opened.ok()) return Abort(NotCreated(opened.error().message));
  return Ok();
}

Result<void> ConversionRun::LoadSource() {
  // A foreign dump comes as the run's own copy in .rpk layout, made in memory
  // by the request.
  if (report_.working_copy) {
    source_.assign(report_.working_copy->begin(), report_.working_copy->end());
    return Ok();
  }
  // Read whole at the start: a dump is small, and a file changed or removed
  // during the run cannot disturb it.
  ReadOutcome read = ReadWholeFile(report_.source_path, kMaxSourceBytes);
  if (!read.ok) {
    if (read.error.kind == ReadFailure::kCannotOpen) return Abort(std::string(kSourceMissingStatus));
    return Abort(NotCreated(read.error.message));
  }
  source_.assign(read.bytes.begin(), read.bytes.end());
  return Ok();
}

Result<void> ConversionRun::Walk() {
  const auto count = static_cast<std::int64_t>(report_.layout_lines.size());
  while (line_index_ < count) {
    if (StopRequested()) return Abort(std::string(kReportStoppedText));
    // Stays below 100, as the index is below the count: index 2 of 8 lines gives 25.
    ShowProgress(static_cast<int>(std::int64_t{line_index_} * 100 / count));
    const int remembered = line_index_;
    Result<void> handled = HandleFieldLine(*this);
    if (!handled.ok()) {
      // A handler interrupted by a stop also returns an error, which without this check would be
      // reported as a fault of the layout.
      if (StopRequested()) return Abort(std::string(kReportStoppedText));
      // A handler that fails inside its own lines (a table's field lines)
      // leaves the line index at the line it could not read.
      return Abort(LayoutErrorStatus(line_index_, handled.error().message));
    }
    // A handler that used several lines has moved the index itself; one that left it alone has
    // used a single line.
    if (line_index_ == remembered) ++line_index_;
  }
  return Ok();
}

Result<void> ConversionRun::Run() {
  line_index_ = 2;
  sheet_number_ = 0;
  if (Result<void> opened = OpenTemplate(); !opened.ok()) return opened;
  sheet_number_ = 1;
  if (Result<void> selected = sink_.SelectSheet(1); !selected.ok()) return Abort(NotCreated(selected.error().message));
  if (StopRequested()) return Abort(std::string(kReportStoppedText));
  if (Result<void> loaded = LoadSource(); !loaded.ok()) return loaded;
  status_ = kLoadingStatus;
  ShowProgress(0);
  if (Result<void> walked = Walk(); !walked.ok()) return walked;

  sheet_number_ = 1;
  if (Result<void> selected = sink_.SelectSheet(1); !selected.ok()) {
    return Abort(NotCreated(selected.error().message));
  }
  sink_.ReleaseSheet();
  if (Result<void> finished = sink_.Finish(stop_); !finished.ok()) {
    if (StopRequested()) return Abort(std::string(kReportStoppedText));
    return Abort(NotCreated(finished.error().message));
  }
  // Success is told by this status and not by 100: progress goes back to 0, as it does in Abort.
  status_ = kReportDoneStatus;
  ShowProgress(0);
  return Ok();
}

}  // namespace zorvel
