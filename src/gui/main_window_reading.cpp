// A reading from the ПКД-8 through the window: starting and stopping it,
// taking its image in, saving it, and never losing a stored reading that is
// not saved yet: leaving it asks first, and one left by a program that ended
// anyway is offered again at the next start.
#include <QLineEdit>
#include <QPushButton>

#include "acquisition/reading_report.h"
#include "base/local_time.h"
#include "base/output_target.h"
#include "browser/folder_path.h"
#include "gui/browser_panel.h"
#include "gui/desktop.h"
#include "gui/main_window.h"
#include "gui/passport_panel.h"
#include "gui/reading_controller.h"
#include "gui/widgets/file_list_view.h"
#include "report/program_folder_files.h"
#include "workspace/working_copy.h"

namespace zorvel {

void MainWindow::onReadClicked() {
  if (ControlsIn(state_).read_stops) {
    onStopClicked();
    return;
  }
  if (!ControlsIn(state_).read) {
    // The button is off then; a shortcut still gets an answer.
    showStatus(QString::fromUtf8("Чтение сейчас невозможно: окно закрывается."));
    return;
  }
  if (!settleUnsavedReading(QString::fromUtf8("Чтение ПКД-8 не сохранено. Сохранить его перед новым чтением?"))) {
    return;
  }
  startReading();
}

void MainWindow::startReading() {
  // The previous reading has sent its final report; its thread may still be
  // returning.
  reading_->stop();
  applyEvent(WindowEvent::kReadingStarted);
  passport_->clearFields();
  passport_->clear();
  passport_->unmarkEdits();
  reading_->start(chosenPorts());
}

void MainWindow::onStopClicked() {
  if (state_ == WindowState::kReading) {
    // The session looks at the stop between bytes and in short slices of its
    // waits, so this returns within one read timeout. Its final report
    // ("Чтение прервано.") follows and brings the window back to browsing.
    reading_->stop();
    return;
  }
  if (HoldsUnsavedReading(state_) &&
      settleUnsavedReading(QString::fromUtf8("Чтение ПКД-8 не сохранено. Сохранить его?"))) {
    showSelectedDump();
  }
}

void MainWindow::onImageStored(bool checksum_failed) {
  if (state_ != WindowState::kReading) return;
  applyEvent(checksum_failed ? WindowEvent::kDamagedImageStored : WindowEvent::kImageStored);
  // The core does the steps (date of reading, ВИТ-5С decoding, model
  // detection, proposed name); the panel shows their outcome.
  Result<FinishedReading> finished = reading_->finishStoredReading();
  std::string reading_date;
  if (!finished) {
    // Saving will say the same; the reading date is still stamped.
    reading_date = FormatDateTime(Now());
    passport_->showReadingDate(reading_date);
    showStatus(QString::fromStdString(finished.error().message));
  } else {
    reading_date = finished->fields[kReadingDateEntry];
    passport_->showFinishedReading(*finished, EmptyFields::kMarkedToFill);
  }
  if (Result<void> marked = MarkReadingUnsaved(locations_.working_copy_folder, reading_date); !marked) {
    // Only the offer after a crash is lost; the reading itself is in the window.
    showStatus(QString::fromStdString(marked.error().message));
  }
}

void MainWindow::onReadingEndedWithoutImage(const QString& details) {
  applyEvent(WindowEvent::kReadingEndedWithoutImage);
  showProgress(0);
  showSelectedDump();
  // The reading's own status stays; a "not connected" gets its reasons in
  // the tooltip.
  if (!details.isEmpty()) {
    const QString no_reader = QString::fromUtf8(kStatusNoReader);
    showStatusWithDetails(no_reader, no_reader + "\n" + details);
  }
}

bool MainWindow::saveReading() {
  const std::optional<std::string> saved = passport_->saveReading(
      browser_->workFolder(), WorkingCopyPath(locations_.working_copy_folder), desktop(), untouchableFiles());
  if (!saved) return false;
  ClearUnsavedMark(locations_.working_copy_folder);
  passport_->clear();
  browser_->refreshFileList();
  applyEvent(WindowEvent::kReadingSaved);
  // Back to browsing: no edit stays marked as one to fill in.
  passport_->unmarkEdits();
  // The new dump is the one the engineer goes on with: selected, its passport
  // shown (which clears the status, so the saving is said after).
  browser_->selectEntry(*saved);
  showStatus(QString::fromUtf8("Файл \"%1\" сохранен.").arg(QString::fromStdString(*saved)));
  return true;
}

void MainWindow::onSaveClicked() {
  if (!ControlsIn(state_).save) {
    showStatus(QString::fromUtf8("Сохранять нечего: сначала прочитайте ПКД-8."));
    return;
  }
  saveReading();
}

bool MainWindow::settleUnsavedReading(const QString& question) {
  if (!HoldsUnsavedReading(state_)) return true;
  switch (desktop().askSaveDiscardCancel(this, question, QString::fromUtf8("Несохраненное чтение"))) {
    case SaveChoice::kSave: return saveReading();
    case SaveChoice::kDiscard: discardReading(); return true;
    case SaveChoice::kCancel: return false;
  }
  return false;
}

void MainWindow::discardReading() {
  // The image stays in the working copy until the next reading; only the
  // offer to take it up goes.
  ClearUnsavedMark(locations_.working_copy_folder);
  passport_->clearFields();
  passport_->clear();
  passport_->unmarkEdits();
  applyEvent(WindowEvent::kReadingDiscarded);
  showStatus(QString::fromUtf8("Чтение не сохранено."));
}

void MainWindow::offerUnsavedReading() {
  if (state_ != WindowState::kBrowsing) return;
  const std::optional<std::string> date = UnsavedReadingDate(locations_.working_copy_folder);
  if (!date) {
    // A mark without its working copy has nothing to offer.
    ClearUnsavedMark(locations_.working_copy_folder);
    return;
  }
  const QString when = date->empty() ? QString() : QString::fromUtf8(" от %1").arg(QString::fromStdString(*date));
  if (!desktop().askYesNo(this,
                          QString::fromUtf8("Чтение ПКД-8%1 не было сохранено: программа завершилась раньше. "
                                            "Продолжить работу с ним?")
                              .arg(when),
                          QString::fromUtf8("Несохраненное чтение"))) {
    ClearUnsavedMark(locations_.working_copy_folder);
    return;
  }
  // The date of reading is the one stamped then, not today's.
  const std::optional<LocalDateTime> stamped = ParseDateTime(*date);
  Result<FinishedReading> finished =
      reading_->finishStoredReading(stamped ? NowFn([t = *stamped] { return t; }) : NowFn(Now));
  if (!finished) {
    showStatus(QString::fromStdString(finished.error().message));
    ClearUnsavedMark(locations_.working_copy_folder);
    return;
  }
  applyEvent(WindowEvent::kUnsavedReadingTakenUp);
  passport_->clearFields();
  passport_->clear();
  passport_->showFinishedReading(*finished, EmptyFields::kMarkedToFill);
  showStatus(QString::fromUtf8("Несохраненное чтение восстановлено. Проверьте паспорт и сохраните его."));
}

void MainWindow::showSelectedDump() {
  if (!ControlsIn(state_).selection_shows_passport) return;
  FileListView* list = browser_->fileList();
  if (list->selectedRow() < 0) return;
  const FileListItem& item = list->item(list->selectedRow());
  if (item.image == FileListImage::kDumpFile) {
    passport_->showDump(item.caption, JoinPath(browser_->workFolder(), item.caption));
  }
}

ProtectedFiles MainWindow::untouchableFiles() const {
  ProtectedFiles files;
  AddProgramFolderFiles(locations_, files);
  return files;
}

}  // namespace zorvel
