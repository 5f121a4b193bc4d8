#include "gui/report_controller.h"

#include <QUrl>
#include <system_error>

#include "base/output_target.h"
#include "gui/desktop.h"
#include "gui/report_output_path.h"
#include "gui/report_worker.h"
#include "workspace/data_locations.h"

namespace zorvel {

ReportController::ReportController(Desktop& desktop, QObject* parent) : QObject(parent), desktop_(desktop) {}

ReportController::~ReportController() { wait(); }

bool ReportController::running() const { return worker_ && worker_->running(); }

void ReportController::wait() {
  if (worker_) worker_->wait();
}

void ReportController::start(const ReportRequest& request, const std::filesystem::path& folder,
                             const ProtectedFiles& untouchable) {
  Result<PreparedReport> prepared = PrepareReport(request);
  if (!prepared) {
    emit statusChanged(QString::fromStdString(prepared.error().message));
    return;
  }
  layout_lines_ = prepared->layout_lines;

  if (Result<void> created = CreateFolderOnFirstUse(folder, "отчетов"); !created) {
    emit statusChanged(QString::fromStdString(created.error().message));
    return;
  }
  const std::filesystem::path output = ReportOutputPath(folder, request.file_name);
  if (Result<void> allowed = untouchable.Check(output); !allowed) {
    emit statusChanged(QString::fromStdString(allowed.error().message + ". Отчет не создан."));
    return;
  }
  worker_.reset();
  end_shown_ = false;
  worker_ = std::make_unique<ReportWorker>(std::move(*prepared), output);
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
  const QString path = QString::fromStdString(worker_->output().string());
  emit reportSaved(path, desktop_.openUrl(QUrl::fromLocalFile(path)));
}

}  // namespace zorvel
