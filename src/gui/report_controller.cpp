// The report from the window: the request prepares everything on the GUI
// thread, the run fills the workbook on a worker, and the finished workbook is
// saved in the reports folder and opened in the desktop's spreadsheet
// application.
#include <QDir>
#include <QLocale>
#include <QUrl>
#include <system_error>

#include "gui/desktop.h"
#include "gui/main_window.h"
#include "dump/dump_format.h"
#include "report/report_request.h"
#include "gui/report_output_path.h"
#include "gui/report_worker.h"

namespace zorvel {
namespace {

// The system's decimal separator for "Float" scale columns; "," or ".".
char SystemDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point == "." ? '.' : ',';
}

}  // namespace

void TForm_main::BitBtn_SendToXclClick() {
  if (ReportRunning()) {
    // One run at a time: a second one would share the layout and the working copy.
    SetStatusText(QString::fromUtf8("Отчет еще создается. Дождитесь его окончания."));
    return;
  }
  const std::string file_name = Edit_FileName->text().toStdString();
  const DumpKind kind = KindOfFile(file_name);
  if (kind == DumpKind::kSai || kind == DumpKind::kPkd) {
    for (int tag = 1; tag <= 16; ++tag) PassportFields[static_cast<size_t>(tag)] = PassportEdit(tag)->text().toStdString();
  }
  ReportRequest request;
  request.program_folder = ProgramFolder;
  request.work_folder = WorkFolder;
  request.file_name = file_name;
  request.passport = PassportFields;
  request.decimal_separator = SystemDecimalSeparator();
  Result<PreparedReport> prepared = PrepareReport(request);
  if (!prepared) {
    SetStatusText(QString::fromStdString(prepared.error().message));
    return;
  }
  LayoutLines = prepared->layout_lines;

  // Like the working folder, a relative reports folder lies below the program
  // folder; none at all means the system's temporary folder.
  const std::filesystem::path reports_folder =
      settings.reports_folder.empty() ? std::filesystem::path(QDir::tempPath().toStdString())
                                      : ProgramFolder / settings.reports_folder;
  std::error_code ec;
  std::filesystem::create_directories(reports_folder, ec);
  if (!std::filesystem::is_directory(reports_folder, ec)) {
    SetStatusText(QString::fromUtf8("Нет папки отчетов \"%1\".").arg(QString::fromStdString(reports_folder.string())));
    return;
  }
  report_.reset();
  report_handled_ = false;
  report_ = std::make_unique<ReportWorker>(std::move(*prepared), ReportOutputPath(reports_folder, file_name));
  connect(report_.get(), &ReportWorker::ProgressChanged, this, [this] { ShowProgress(report_->TakeProgress()); },
          Qt::QueuedConnection);
  connect(report_.get(), &ReportWorker::Ended, this, &TForm_main::OnReportEnded, Qt::QueuedConnection);
  report_->Start();
}

void TForm_main::ShowProgress(const ReportProgress& progress) {
  ProgressBar_Main->setValue(std::clamp(progress.progress, 0, ProgressBar_Main->maximum()));
  SetStatusText(progress.status);
}

void TForm_main::OnReportEnded() {
  if (!report_ || report_handled_ || report_->Running()) return;
  report_handled_ = true;
  report_->Wait();
  ShowProgress(report_->TakeProgress());
  ProgressBar_Main->setValue(0);
  if (const Result<void>& outcome = report_->Outcome(); !outcome) {
    SetStatusText(QString::fromStdString(outcome.error().message));
    return;
  }
  FinishReport();
}

void TForm_main::FinishReport() {
  SetStatusText(QString::fromUtf8("Отчет создан."));
  ProgressBar_Main->setValue(0);
  desktop().OpenUrl(QUrl::fromLocalFile(QString::fromStdString(report_->Output().string())));
}

bool TForm_main::ReportRunning() const { return report_ && report_->Running(); }

void TForm_main::WaitForReport() {
  if (report_) report_->Wait();
}

}  // namespace zorvel
