#include "gui/reading_controller.h"

#include <QStringList>

#include "acquisition/port_list.h"
#include "acquisition/reader_session.h"
#include "acquisition/reading_report.h"
#include "gui/reading_worker.h"
#include "workspace/data_locations.h"

namespace zorvel {
namespace {

// What the status tooltip adds to "ПКД-8 не подключено.": the reasons the
// session gave per port, the ports asked, and on a permission error how a
// Linux user gets access to serial devices.
QString NotConnectedDetails(const ReadingReport& report) {
  const QString no_reader = QString::fromUtf8(kStatusNoReader);
  const QString text = QString::fromStdString(report.status_text);
  if (!text.startsWith(no_reader)) return {};
  QStringList lines;
  if (text.size() > no_reader.size()) lines << text.mid(no_reader.size()).trimmed();
  if (report.tried_ports.empty()) {
    lines << QString::fromUtf8("Последовательных портов не найдено.");
  } else {
    QStringList ports;
    for (const std::string& port : report.tried_ports) ports << QString::fromStdString(port);
    lines << QString::fromUtf8("Опрошены порты: %1.").arg(ports.join(", "));
  }
  if (report.access_denied) {
    lines << QString::fromUtf8(
        "Нет доступа к порту: добавьте пользователя в группу dialout (sudo usermod -aG dialout $USER) и войдите в "
        "систему заново.");
  }
  return lines.join('\n');
}

}  // namespace

ReadingController::ReadingController(std::filesystem::path program_folder, SerialPortOpener* opener,
                                     const ReaderTiming* timing, QObject* parent)
    : QObject(parent), program_folder_(std::move(program_folder)), opener_(opener), timing_(timing) {}

ReadingController::~ReadingController() { stop(); }

bool ReadingController::running() const { return worker_ && worker_->running(); }

void ReadingController::start(const std::vector<std::string>& chosen_ports) {
  worker_.reset();
  // An installed program's state folder may not exist yet; if it cannot be
  // made, the reading says so when it stores the image.
  (void)CreateFolderOnFirstUse(program_folder_, "рабочей копии");
  ReadingOptions options;
  options.program_folder = program_folder_;
  options.ports = CandidatePorts({}, chosen_ports);
  // A port the user chose is explained whatever kept it from answering.
  options.explain_every_port = !chosen_ports.empty();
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

Result<FinishedReading> ReadingController::finishStoredReading(const NowFn& now) const {
  return FinishStoredReading(program_folder_, now);
}

void ReadingController::onReported(const ReadingReport& report) {
  emit statusChanged(QString::fromStdString(report.status_text));
  emit progressChanged(report.progress);
  const bool final_report = report.image_stored || report.release_controls;
  if (!final_report) return;
  if (!report.reader_port.empty()) emit readerFound(QString::fromStdString(report.reader_port));
  if (report.image_stored) {
    emit imageStored(report.release_controls);
  } else {
    emit endedWithoutImage(NotConnectedDetails(report));
  }
}

}  // namespace zorvel
