// What the buttons and the panels' events do, by the window mode: starting a
// reading and taking its image in, saving it, and asking for a report.
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "base/local_time.h"
#include "browser/folder_path.h"
#include "dump/dump_format.h"
#include "gui/browser_panel.h"
#include "gui/main_window.h"
#include "gui/passport_panel.h"
#include "gui/reading_controller.h"
#include "gui/report_controller.h"
#include "gui/widgets/clickable_picture.h"
#include "workspace/working_copy.h"

namespace zorvel {
namespace {

// The system's decimal separator for "Float" scale columns; "," or ".".
char SystemDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point == "." ? '.' : ',';
}

}  // namespace

void MainWindow::connectPanels() {
  connect(browser_, &BrowserPanel::entrySelectionChanged, this, &MainWindow::onEntrySelectionChanged);
  connect(browser_, &BrowserPanel::dumpActivated, this, &MainWindow::onDumpActivated);
  connect(browser_, &BrowserPanel::statusMessage, this, &MainWindow::showStatus);
  connect(browser_->driverButton(), &QPushButton::clicked, this, &MainWindow::onDriverClicked);
  connect(browser_->reportButton(), &QPushButton::clicked, this, &MainWindow::onReportClicked);

  connect(passport_, &PassportPanel::modelPictureClicked, this, &MainWindow::onModelPictureClicked);
  connect(passport_, &PassportPanel::statusMessage, this, &MainWindow::showStatus);
  connect(passport_->readButton(), &QPushButton::clicked, this, &MainWindow::onReadClicked);
  connect(passport_->saveButton(), &QPushButton::clicked, this, &MainWindow::onSaveClicked);
  connect(passport_->mailLink(), &ClickablePicture::clicked, this, &MainWindow::onMailClicked);
  connect(passport_->webLink(), &ClickablePicture::clicked, this, &MainWindow::onWebPageClicked);

  connect(reading_.get(), &ReadingController::statusChanged, this, &MainWindow::showStatus);
  connect(reading_.get(), &ReadingController::progressChanged, this, &MainWindow::showProgress);
  connect(reading_.get(), &ReadingController::imageStored, this, &MainWindow::onImageStored);
  connect(reading_.get(), &ReadingController::controlsReleased, this, &MainWindow::onControlsReleased);

  connect(report_.get(), &ReportController::statusChanged, this, &MainWindow::showStatus);
  connect(report_.get(), &ReportController::progressChanged, this, &MainWindow::showProgress);
}

void MainWindow::onEntrySelectionChanged(const FileListItem& item) {
  // Outside browsing the panel belongs to the new reading; a double click on a
  // dump takes its passport over.
  if (mode_ != WindowMode::kBrowsing) return;
  // What the status said belonged to the entry before.
  showStatus(QString());
  if (item.image != FileListImage::kDumpFile) {
    passport_->clear();
    return;
  }
  passport_->showDump(item.caption, JoinPath(browser_->workFolder(), item.caption));
}

void MainWindow::onDumpActivated(const std::string& path) {
  // While browsing the selection has shown the dump already.
  if (mode_ != WindowMode::kBrowsing) passport_->takeOverPassport(path);
}

void MainWindow::onModelPictureClicked(DeviceModel model) {
  if (mode_ == WindowMode::kBrowsing) return;
  passport_->chooseModel(model, WorkingCopyPath(locations_.working_copy_folder));
}

void MainWindow::onReadClicked() {
  if (reading_->running()) return;
  setMode(WindowMode::kNewReading);
  passport_->readButton()->setEnabled(false);
  passport_->clearFields();
  passport_->clear();
  reading_->start(settings_.ports);
}

void MainWindow::onImageStored() {
  // The core does the steps (date of reading, ВИТ-5С decoding, model
  // detection, proposed name); the panel shows their outcome.
  Result<FinishedReading> finished = reading_->finishStoredReading();
  passport_->saveButton()->setEnabled(true);
  if (!finished) {
    // Saving will say the same; the reading date is still stamped.
    passport_->showReadingDate(FormatDateTime(Now()));
    showStatus(QString::fromStdString(finished.error().message));
    return;
  }
  passport_->showFinishedReading(
      *finished, mode_ == WindowMode::kBrowsing ? EmptyFields::kPlain : EmptyFields::kMarkedToFill);
}

void MainWindow::onControlsReleased() {
  browser_->driverButton()->setEnabled(true);
  passport_->readButton()->setEnabled(true);
  showProgress(0);
}

void MainWindow::onSaveClicked() {
  const std::optional<std::string> saved =
      passport_->saveReading(browser_->workFolder(), WorkingCopyPath(locations_.working_copy_folder), desktop());
  if (!saved) return;
  passport_->clear();
  browser_->refreshFileList();
  passport_->saveButton()->setEnabled(false);
  passport_->readButton()->setEnabled(true);
  setMode(WindowMode::kBrowsing);
  // Back to browsing: no edit stays marked as one to fill in.
  passport_->unmarkEdits();
  // The new dump is the one the engineer goes on with: selected, its passport shown.
  browser_->selectEntry(*saved);
  showStatus(QString::fromUtf8("Файл \"%1\" сохранен.").arg(QString::fromStdString(*saved)));
}

void MainWindow::onReportClicked() {
  if (report_->running()) {
    // One run at a time: a second one would share the layout and the working copy.
    showStatus(QString::fromUtf8("Отчет еще создается. Дождитесь его окончания."));
    return;
  }
  const std::string file_name = passport_->fileNameEdit()->text().toStdString();
  // A foreign dump is reported with the passport as the edits show it.
  const DumpKind kind = KindOfFile(file_name);
  if (kind == DumpKind::kSai || kind == DumpKind::kPkd) passport_->takeFieldsFromEdits();
  ReportRequest request;
  UseLocations(request, locations_);
  request.work_folder = browser_->workFolder();
  request.file_name = file_name;
  request.passport = passport_->fields();
  request.decimal_separator = SystemDecimalSeparator();
  report_->start(request, settings_.reports_folder);
}

}  // namespace zorvel
