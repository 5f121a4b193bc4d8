#include "gui/report_controller.h"

#include <QDir>
#include <QUrl>
#include <system_error>

#include "gui/desktop.h"
#include "gui/report_output_path.h"
#include "gui/report_worker.h"

namespace zorvel {

ReportController::ReportController(Desktop& desktop, QObject* parent) : QObject(parent), desktop_(desktop) {}

ReportController::~ReportController() { wait(); }

bool ReportController::running() const { return worker_ && worker_->running(); }

void ReportController::wait() {
  if (worker_) worker_->wait();
}

void ReportController::start(const ReportRequest& request, const std::string& reports_folder) {
  Result<PreparedReport> prepared = PrepareReport(request);
  if (!prepared) {
    emit statusChanged(QString::fromStdString(prepared.error().message));
    return;
  }
  layout_lines_ = prepared->layout_lines;

  // Like the working folder, a relative reports folder lies below the program
  // folder; none at all means the system's temporary folder.
  const std::filesystem::path folder = reports_folder.empty()
                                           ? std::filesystem::path(QDir::tempPath().toStdString())
                                           : request.program_folder / reports_folder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) {
    emit statusChanged(QString::fromUtf8("Нет папки отчетов \"%1\".").arg(QString::fromStdString(folder.string())));
    return;
  }
  worker_.reset();
  end_shown_ = false;
  worker_ = std::make_unique<ReportWorker>(std::move(*prepared), ReportOutputPath(folder, request.file_name));
  connect(worker_.get(), &ReportWorker::progressChanged, this, [this] { showProgress(worker_->takeProgress()); },
          Qt::QueuedConnection);
  connect(worker_.get(), &ReportWorker::ended, this, &ReportController::onEnded, Qt::QueuedConnection);
  worker_->start();
}

void ReportController::showProgress(const ReportProgress& progress) {
  emit progressChanged(progress.progress);
  emit statusChanged(progress.status);
}

void ReportController::finishNow() {
  wait();
  onEnded();
}

void ReportController::onEnded() {
  if (!worker_ || end_shown_ || worker_->running()) return;
  end_shown_ = true;
  worker_->wait();
  showProgress(worker_->takeProgress());
  emit progressChanged(0);
  if (const Result<void>& outcome = worker_->outcome(); !outcome) {
    emit statusChanged(QString::fromStdString(outcome.error().message));
    return;
  }
  emit statusChanged(QString::fromUtf8("Отчет создан."));
  desktop_.openUrl(QUrl::fromLocalFile(QString::fromStdString(worker_->output().string())));
}

}  // namespace zorvel
