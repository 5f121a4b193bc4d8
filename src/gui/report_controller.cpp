/*
 * Takes a request for a report from a click or a given dump to a saved workbook, one run at a
 * time. Both entries refuse in the wrong window state or during a run, then meet in reportOf,
 * which gathers the request and the files that must not be overwritten. start prepares the
 * request, picks the output path and gives both to a new ReportWorker. The worker's signals come
 * back queued, so progress and the end are shown on this object's thread. onEnded shows a run's
 * end at most once, guarded by end_shown_.
 */
#include "gui/report_controller.h"

#include <QDir>
#include <QLineEdit>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "base/output_target.h"
#include "base/utf8_path.h"
#include "browser/folder_path.h"
#include "dump/dump_format.h"
#include "gui/browser_panel.h"
#include "gui/desktop.h"
#include "gui/passport_panel.h"
#include "gui/report_output_path.h"
#include "gui/report_worker.h"
#include "gui/system_decimal_separator.h"
#include "gui/window_frame.h"
#include "report/conversion_run.h"
#include "report/program_folder_files.h"
#include "workspace/process_environment.h"
#include "workspace/reports_folder.h"

namespace zorvel {
namespace {

QString MissingDumpStatus(const std::string& dump) {
  return QString::fromUtf8("Файл \"%1\" не найден.").arg(QString::fromStdString(dump));
}

}  // namespace

ReportController::ReportController(WindowFrame& frame, const DataLocations& locations, const Settings& settings,
                                   Desktop& desktop, BrowserPanel& browser, PassportPanel& passport,
                                   RegisterInPassing& in_passing, QObject* parent)
    : QObject(parent),
      frame_(frame),
      locations_(locations),
      settings_(settings),
      desktop_(desktop),
      browser_(browser),
      passport_(passport),
      in_passing_(in_passing) {}

// Only lets the run finish; its end is not shown here, which is what finishNow is for.
ReportController::~ReportController() { wait(); }

// worker_ is kept after its run until the next start, so a worker that exists does not by itself
// mean a run.
bool ReportController::running() const { return worker_ && worker_->running(); }

void ReportController::wait() {
  if (worker_) worker_->wait();
}

void ReportController::reportClicked() {
  if (!ControlsIn(frame_.state()).report) {
    // The button is off then; a shortcut still gets an answer.
    frame_.showStatus(QString::fromUtf8("Отчет создается из выбранного дампа: сначала сохраните или отмените чтение."));
    return;
  }
  if (running()) {
    // One run at a time: a second one would share the layout and the working copy.
    frame_.showStatus(QString::fromUtf8("Отчет еще создается. Дождитесь его окончания."));
    return;
  }
  const std::string file_name = passport_.fileNameEdit()->text().toStdString();
  if (file_name.empty()) {
    // Not a missing layout: there is simply nothing to report yet.
    frame_.showStatus(QString::fromUtf8("Дамп не выбран: выберите в списке файл регистратора для отчета."));
    return;
  }
  reportOf(browser_.workFolder(), file_name);
}

void ReportController::reportDump(const std::filesystem::path& dump) {
  if (!ControlsIn(frame_.state()).report) {
    frame_.showStatus(QString::fromUtf8("Отчет создается из выбранного дампа: сначала сохраните или отмените чтение."));
    return;
  }
  if (running()) {
    frame_.showStatus(QString::fromUtf8("Отчет еще создается. Дождитесь его окончания."));
    return;
  }
  // Split in two because reportOf joins the parts again and tells the dump's kind from the name
  // alone.
  reportOf(PathToUtf8(dump.parent_path()), PathToUtf8(dump.filename()));
}

void ReportController::reportOf(const std::string& folder, const std::string& file_name) {
  const std::string dump = JoinPath(folder, file_name);
  if (std::error_code ec; !std::filesystem::exists(PathFromUtf8(dump), ec)) {
    frame_.showStatus(MissingDumpStatus(dump));
    return;
  }
  // A foreign dump is reported with the passport as the edits show it.
  const DumpKind kind = KindOfFile(file_name);
  // Must come before fields() is read below, or the request would miss what was typed into the
  // edits. For the other kinds the panel's fields go in as they are.
  if (kind == DumpKind::kSai || kind == DumpKind::kPkd) passport_.takeFieldsFromEdits();
  ReportRequest request;
  UseLocations(request, locations_);
  request.work_folder = PathFromUtf8(folder);
  request.file_name = file_name;
  request.passport = passport_.fields();
  request.decimal_separator = SystemDecimalSeparator();
  // The program's own files and the source dump; start checks the output against them, and the
  // worker gets the same list for its run.
  ProtectedFiles untouchable = ProgramFiles(locations_);
  untouchable.Add(dump, "исходный дамп");
  start(request, reportsFolder(), untouchable);
}

std::filesystem::path ReportController::reportsFolder() const {
  if (std::filesystem::path folder = ReportsFolder(settings_, locations_, ProcessEnvironment()); !folder.empty()) {
    return folder;
  }
  // No home to hold a documents folder: the reports still go somewhere.
  return PathFromUtf8(QDir::tempPath().toStdString()) / kReportsFolderName;
}

void ReportController::openReportsFolder() {
  const std::filesystem::path folder = reportsFolder();
  // Created before it is shown, as on a first use there may be no folder yet to open.
  if (Result<void> created = CreateFolderOnFirstUse(folder, "отчетов"); !created) {
    frame_.showStatus(QString::fromStdString(created.error().message));
    return;
  }
  const QString shown = QString::fromStdString(PathToUtf8(folder));
  if (!desktop_.openUrl(QUrl::fromLocalFile(shown))) {
    frame_.showStatus(QString::fromUtf8("Нет программы, чтобы показать папку отчетов %1.").arg(shown));
  }
}

void ReportController::start(const ReportRequest& request, const std::filesystem::path& folder,
                             const ProtectedFiles& untouchable) {
  // Comes before any other step, so a request that cannot be prepared creates no folder and leaves
  // the last worker in place.
  Result<PreparedReport> prepared = PrepareReport(request);
  if (!prepared) {
    frame_.showStatus(QString::fromStdString(prepared.error().message));
    return;
  }
  // Copied while `prepared` still holds them, since it is moved into the worker below; they stay
  // even if a later step refuses the run.
  layout_lines_ = prepared->layout_lines;

  if (Result<void> created = CreateFolderOnFirstUse(folder, "отчетов"); !created) {
    frame_.showStatus(QString::fromStdString(created.error().message));
    return;
  }
  // With "X.xlsx" already in the folder, "X.rpk" gives "X (2).xlsx", so an earlier report is kept.
  const std::filesystem::path output = ReportOutputPath(folder, request.file_name);
  // The run checks its output too; refused here, no worker starts at all.
  if (Result<void> allowed = untouchable.Check(output); !allowed) {
    frame_.showStatus(QString::fromStdString(allowed.error().message + ". Отчет не создан."));
    return;
  }
  worker_.reset();
  // Lets onEnded act again for the new run.
  end_shown_ = false;
  reported_dump_ = JoinPath(PathToUtf8(request.work_folder), request.file_name);
  worker_ = std::make_unique<ReportWorker>(std::move(*prepared), output, untouchable);
  // Both connections are made before the thread starts, so no signal is missed. The state is taken
  // when the call is delivered, not when it was emitted.
  connect(
      worker_.get(), &ReportWorker::progressChanged, this, [this] { showProgress(worker_->takeProgress()); },
      Qt::QueuedConnection);
  connect(worker_.get(), &ReportWorker::ended, this, &ReportController::onEnded, Qt::QueuedConnection);
  worker_->start();
}

void ReportController::showProgress(const ReportProgress& progress) {
  frame_.showProgress(progress.progress);
  frame_.showStatus(progress.status);
}

// The wait blocks this thread, so the queued end cannot be delivered meanwhile and is shown by a
// direct call. When the queued one arrives later, onEnded drops it.
void ReportController::finishNow() {
  wait();
  onEnded();
}

void ReportController::onEnded() {
  // Drops an end already shown by finishNow, and one queued by an earlier worker that arrives
  // while a newer one runs.
  if (!worker_ || end_shown_ || worker_->running()) return;
  // Set before anything is shown, so a repeated call during the steps below returns at once.
  end_shown_ = true;
  // outcome() reads without the lock, so the thread is joined first.
  worker_->wait();
  // The last progress may still wait behind its queued signal, so it is taken here before the bar
  // is reset.
  showProgress(worker_->takeProgress());
  frame_.showProgress(0);
  // A missing dump is recognised by the exact text of the message. A failed run returns here, so
  // it hands no dumps to the register.
  if (const Result<void>& outcome = worker_->outcome(); !outcome) {
    // The run says only that its dump is gone; the window knows which one.
    const bool dump_gone = outcome.error().message == kSourceMissingStatus && !reported_dump_.empty();
    frame_.showStatus(dump_gone ? MissingDumpStatus(reported_dump_)
                                : QString::fromStdString(outcome.error().message));
    return;
  }
  const QString path = QString::fromStdString(PathToUtf8(worker_->output()));
  onSaved(path, desktop_.openUrl(QUrl::fromLocalFile(path)));
  // After the report's own words, so that what the register says follows them.
  in_passing_.Add(worker_->takeReportedDumps());
}

void ReportController::onSaved(const QString& path, bool opened) {
  if (opened) {
    frame_.showStatus(QString::fromUtf8("Отчет создан: %1").arg(path));
    return;
  }
  const QString text =
      QString::fromUtf8("Отчет создан: %1. Открыть его не удалось: нет программы для файлов .xlsx.").arg(path);
  frame_.showStatus(text);
  // No question while the window is taken down; the status has said it.
  if (frame_.state() == WindowState::kClosing) return;
  if (desktop_.askYesNo(frame_.frameWidget(), text + QString::fromUtf8("\nПоказать папку отчетов?"),
                        QString::fromUtf8("Отчет"))) {
    openReportsFolder();
  }
}

}  // namespace zorvel
