// What the buttons and the panels' events do, by the window mode: starting a
// reading and taking its image in, saving it, and asking for a report.
#include <QLineEdit>
#include <QPushButton>

#include "base/output_target.h"
#include "browser/folder_path.h"
#include "dump/dump_format.h"
#include "gui/browser_panel.h"
#include "gui/main_window.h"
#include "gui/passport_panel.h"
#include "gui/reading_controller.h"
#include "gui/report_controller.h"
#include "gui/system_decimal_separator.h"
#include "gui/widgets/clickable_picture.h"
#include "workspace/working_copy.h"

namespace zorvel {

void MainWindow::connectPanels() {
  connect(browser_, &BrowserPanel::entrySelectionChanged, this, &MainWindow::onEntrySelectionChanged);
  connect(browser_, &BrowserPanel::dumpActivated, this, &MainWindow::onDumpActivated);
  connect(browser_, &BrowserPanel::statusMessage, this, &MainWindow::showStatus);
  connectLogs();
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
  connect(reading_.get(), &ReadingController::endedWithoutImage, this, &MainWindow::onReadingEndedWithoutImage);
  connect(reading_.get(), &ReadingController::readerFound, this, &MainWindow::onReaderFound);

  connect(report_.get(), &ReportController::statusChanged, this, &MainWindow::showStatus);
  connect(report_.get(), &ReportController::progressChanged, this, &MainWindow::showProgress);
  connect(report_.get(), &ReportController::reportSaved, this, &MainWindow::onReportSaved);
}

void MainWindow::onEntrySelectionChanged(const FileListItem& item) {
  // Outside browsing the panel belongs to the new reading; a double click on a
  // dump takes its passport over.
  if (!ControlsIn(state_).selection_shows_passport) return;
  // What the status said belonged to the entry before.
  showStatus(QString());
  showLogsOf(item);
  if (item.image != FileListImage::kDumpFile) {
    passport_->clear();
    return;
  }
  passport_->showDump(item.caption, JoinPath(browser_->workFolder(), item.caption));
}

void MainWindow::onDumpActivated(const std::string& path) {
  // While browsing the selection has shown the dump already.
  if (ControlsIn(state_).double_click_takes_over) passport_->takeOverPassport(path);
}

void MainWindow::onModelPictureClicked(DeviceModel model) {
  if (!ControlsIn(state_).pictures_choose_model) return;
  passport_->chooseModel(model, WorkingCopyPath(locations_.working_copy_folder));
}

void MainWindow::onReportClicked() {
  if (!ControlsIn(state_).report) {
    // The button is off then; a shortcut still gets an answer.
    showStatus(QString::fromUtf8("Отчет создается из выбранного дампа: сначала сохраните или отмените чтение."));
    return;
  }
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
  ProtectedFiles untouchable = untouchableFiles();
  untouchable.Add(JoinPath(browser_->workFolder(), file_name), "исходный дамп");
  report_->start(request, reportsFolder(), untouchable);
}

}  // namespace zorvel
