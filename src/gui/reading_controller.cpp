#include "gui/reading_controller.h"

#include "acquisition/port_list.h"
#include "acquisition/reader_session.h"
#include "gui/reading_worker.h"
#include "workspace/data_locations.h"

namespace zorvel {

ReadingController::ReadingController(std::filesystem::path program_folder, SerialPortOpener* opener,
                                     const ReaderTiming* timing, QObject* parent)
    : QObject(parent), program_folder_(std::move(program_folder)), opener_(opener), timing_(timing) {}

ReadingController::~ReadingController() { stop(); }

bool ReadingController::running() const { return worker_ && worker_->running(); }

void ReadingController::start(const std::vector<std::string>& configured_ports) {
  worker_.reset();
  // An installed program's state folder may not exist yet; if it cannot be
  // made, the reading says so when it stores the image.
  (void)CreateFolderOnFirstUse(program_folder_, "рабочей копии");
  ReadingOptions options;
  options.program_folder = program_folder_;
  options.ports = CandidatePorts({}, configured_ports);
  options.opener = opener_;
  if (timing_) options.timing = *timing_;
  worker_ = std::make_unique<ReadingWorker>(std::move(options));
  connect(worker_.get(), &ReadingWorker::reported, this, &ReadingController::onReported, Qt::QueuedConnection);
  worker_->start();
}

void ReadingController::stop() {
  if (!worker_) return;
  worker_->requestStop();
  worker_->wait();
}

Result<FinishedReading> ReadingController::finishStoredReading() const { return FinishStoredReading(program_folder_); }

void ReadingController::onReported(const ReadingReport& report) {
  emit statusChanged(QString::fromStdString(report.status_text));
  emit progressChanged(report.progress);
  if (report.image_stored) emit imageStored();
  if (report.release_controls) emit controlsReleased();
}

}  // namespace zorvel
