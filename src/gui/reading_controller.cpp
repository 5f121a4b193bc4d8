#include "gui/reading_controller.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/port_list.h"
#include "acquisition/probe_answer_text.h"
#include "acquisition/reader_protocol.h"
#include "acquisition/reader_session.h"
#include "acquisition/reading_report.h"
#include "app/register_in_passing.h"
#include "app/save_reading.h"
#include "app/stored_reading.h"
#include "base/local_time.h"
#include "base/output_target.h"
#include "base/utf8_path.h"
#include "browser/folder_path.h"
#include "gui/browser_panel.h"
#include "gui/desktop.h"
#include "gui/passport_panel.h"
#include "gui/port_controller.h"
#include "gui/reading_worker.h"
#include "gui/widgets/file_list_view.h"
#include "gui/window_frame.h"
#include "report/program_folder_files.h"
#include "workspace/unsaved_passport.h"
#include "workspace/working_copy.h"

namespace zorvel {
namespace {

// What the status tooltip adds to "ПКД-8 не подключено.": the reasons the
// session gave per port, the ports asked, the devices that answered the probe
// otherwise than the reader, and what to try: on a permission error how a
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
  for (const ProbeAnswer& answer : report.other_answers) lines << QString::fromStdString(ProbeAnswerText(answer));
  if (report.access_denied) {
    lines << QString::fromUtf8(
        "Нет доступа к порту: добавьте пользователя в группу dialout (sudo usermod -aG dialout $USER) и войдите в "
        "систему заново.");
  } else if (!report.other_answers.empty()) {
    lines << QString::fromUtf8(kOtherDeviceAdvice);
  } else {
    lines << QString::fromUtf8(
        "Проверьте, что ПКД-8 подключено к компьютеру и включено, и повторите чтение (Ctrl+R); если порт ПКД-8 "
        "известен, выберите его в списке портов.");
  }
  return lines.join('\n');
}

}  // namespace

ReadingController::ReadingController(WindowFrame& frame, const DataLocations& locations, Desktop& desktop,
                                     BrowserPanel& browser, PassportPanel& passport, const PortController& ports,
                                     SerialPortOpener* opener, const ReaderTiming* timing,
                                     RegisterInPassing& in_passing, QObject* parent)
    : QObject(parent),
      frame_(frame),
      locations_(locations),
      desktop_(desktop),
      browser_(browser),
      passport_(passport),
      ports_(ports),
      opener_(opener),
      timing_(timing),
      in_passing_(in_passing) {
  connect(&passport_, &PassportPanel::passportChanged, this, &ReadingController::keepPassport);
}

void ReadingController::keepPassport() {
  if (!HoldsUnsavedReading(frame_.state())) return;
  const PassportFields shown = passport_.shownFields();
  // Only what a crash would lose is at stake; the reading itself is on screen.
  (void)KeepUnsavedPassport(locations_.working_copy_folder,
                            {std::vector<std::string>(shown.begin(), shown.end()), passport_.damaged()});
}

void ReadingController::clearUnsavedMark() {
  ClearUnsavedMark(locations_.working_copy_folder);
  ClearUnsavedPassport(locations_.working_copy_folder);
}

ReadingController::~ReadingController() { stop(); }

bool ReadingController::running() const { return worker_ && worker_->running(); }

void ReadingController::stop() {
  if (!worker_) return;
  worker_->requestStop();
  worker_->wait();
}

Result<FinishedReading> ReadingController::finishStoredReading(const NowFn& now) const {
  return FinishStoredReading(locations_.working_copy_folder, now);
}

void ReadingController::onReported(const ReadingReport& report) {
  frame_.showStatus(QString::fromStdString(report.status_text));
  frame_.showProgress(report.progress);
  const bool final_report = report.image_stored || report.release_controls;
  if (!final_report) return;
  if (!report.reader_port.empty()) emit readerFound(QString::fromStdString(report.reader_port));
  if (report.image_stored) {
    onImageStored(report.release_controls);
  } else {
    onEndedWithoutImage(NotConnectedDetails(report), report.access_denied);
    // The image came but could not be kept: the reader has to be read again
    // once the folder is writable, which the user must see to, not glance past.
    const QString text = QString::fromStdString(report.status_text);
    if (text.startsWith(QString::fromUtf8(kStatusCannotStore))) {
      desktop_.showError(frame_.frameWidget(), text, QString::fromUtf8("ПКД-8"));
    }
  }
}

void ReadingController::readClicked() {
  if (ControlsIn(frame_.state()).read_stops) {
    stopClicked();
    return;
  }
  if (!ControlsIn(frame_.state()).read) {
    // The button is off then; a shortcut still gets an answer.
    frame_.showStatus(QString::fromUtf8("Чтение сейчас невозможно: окно закрывается."));
    return;
  }
  if (!settleUnsavedReading(QString::fromUtf8("Чтение ПКД-8 не сохранено. Сохранить его перед новым чтением?"))) {
    return;
  }
  start();
}

void ReadingController::start() {
  // The previous reading has sent its final report; its thread may still be
  // returning.
  stop();
  frame_.applyEvent(WindowEvent::kReadingStarted);
  passport_.clearFields();
  passport_.clear();
  passport_.unmarkEdits();
  worker_.reset();
  const std::vector<std::string> chosen_ports = ports_.chosenPorts();
  // An installed program's state folder may not exist yet; if it cannot be
  // made, the reading says so when it stores the image.
  (void)CreateFolderOnFirstUse(locations_.working_copy_folder, "рабочей копии");
  ReadingOptions options;
  options.program_folder = locations_.working_copy_folder;
  options.ports = CandidatePorts({}, chosen_ports);
  // A port the user chose is explained whatever kept it from answering.
  options.explain_every_port = !chosen_ports.empty();
  options.opener = opener_;
  if (timing_) options.timing = *timing_;
  worker_ = std::make_unique<ReadingWorker>(std::move(options));
  connect(worker_.get(), &ReadingWorker::reported, this, &ReadingController::onReported, Qt::QueuedConnection);
  worker_->start();
}

void ReadingController::stopClicked() {
  if (frame_.state() == WindowState::kReading) {
    // The session looks at the stop between bytes and in short slices of its
    // waits, so this returns within one read timeout. Its final report
    // ("Чтение прервано.") follows and brings the window back to browsing.
    stop();
    return;
  }
  if (HoldsUnsavedReading(frame_.state()) &&
      settleUnsavedReading(QString::fromUtf8("Чтение ПКД-8 не сохранено. Сохранить его?"))) {
    showSelectedDump();
  }
}

void ReadingController::onImageStored(bool checksum_failed) {
  if (frame_.state() != WindowState::kReading) return;
  frame_.applyEvent(checksum_failed ? WindowEvent::kDamagedImageStored : WindowEvent::kImageStored);
  // The core does the steps (date of reading, ВИТ-5С decoding, model
  // detection, proposed name); the panel shows their outcome.
  const StoredReading taken = TakeUpStoredReading(locations_.working_copy_folder);
  if (taken.finished) {
    passport_.showFinishedReading(*taken.finished, EmptyFields::kMarkedToFill);
  } else {
    passport_.showReadingDate(taken.reading_date);
  }
  passport_.markDamaged(checksum_failed);
  // Either the image could not be read (saving will say the same) or only
  // the offer after a crash is lost; the reading itself is in the window.
  if (!taken.problem.empty()) frame_.showStatus(QString::fromStdString(taken.problem));
  keepPassport();
}

void ReadingController::onEndedWithoutImage(const QString& details, bool must_act) {
  frame_.applyEvent(WindowEvent::kReadingEndedWithoutImage);
  frame_.showProgress(0);
  showSelectedDump();
  // The reading's own status stays; a "not connected" says why in the
  // status line itself (the tooltip holds it whole), and what the user must
  // do first in a message.
  if (!details.isEmpty()) {
    const QString no_reader = QString::fromUtf8(kStatusNoReader);
    frame_.showStatusWithDetails(no_reader + " " + QString(details).replace('\n', ' '), no_reader + "\n" + details);
    if (must_act) desktop_.showError(frame_.frameWidget(), no_reader + "\n\n" + details, QString::fromUtf8("ПКД-8"));
  }
}

void ReadingController::chooseModel(DeviceModel model) {
  if (!ControlsIn(frame_.state()).pictures_choose_model) return;
  passport_.chooseModel(model, WorkingCopyPath(locations_.working_copy_folder));
}

bool ReadingController::saveReading() {
  ReadingToSave reading;
  reading.working_copy = WorkingCopyPath(locations_.working_copy_folder);
  reading.folder = PathFromUtf8(browser_.workFolder());
  reading.name = passport_.takeReadingToSave();
  reading.fields = passport_.fields();
  reading.damaged = passport_.damaged();
  reading.untouchable = ProgramFiles(locations_);
  SaveQuestions questions;
  questions.save_damaged = [this] {
    return desktop_.confirmWarning(&passport_,
                                   QString::fromUtf8("При чтении ПКД-8 не сошлась контрольная сумма передачи: данные в "
                                                     "файле могут отличаться от памяти регистратора. Лучше прочитать "
                                                     "ПКД-8 еще раз.\n\nСохранить эти данные все равно?"),
                                   QString::fromUtf8("Ошибка контрольной суммы"));
  };
  questions.replace_existing = [this](const std::string& file_name) {
    return desktop_.askYesNo(
        &passport_,
        QString::fromUtf8("Файл \"%1\" уже существует. Заменить его?").arg(QString::fromStdString(file_name)),
        QString::fromUtf8("Сохранение"));
  };
  const SaveOutcome saved = SaveReading(reading, questions, &in_passing_);
  if (saved.end != SaveEnd::kSaved) {
    // The reading stays in the window; nothing is lost.
    if (!saved.message.empty()) frame_.showStatus(QString::fromStdString(saved.message));
    return false;
  }
  clearUnsavedMark();
  passport_.clear();
  browser_.refreshFileList();
  frame_.applyEvent(WindowEvent::kReadingSaved);
  // Back to browsing: no edit stays marked as one to fill in.
  passport_.unmarkEdits();
  // The new dump is the one the engineer goes on with: selected, its passport
  // shown (which clears the status, so the saving is said after).
  browser_.selectEntry(saved.file_name);
  frame_.showStatus(QString::fromUtf8("Файл \"%1\" сохранен.").arg(QString::fromStdString(saved.file_name)));
  return true;
}

void ReadingController::saveClicked() {
  if (!ControlsIn(frame_.state()).save) {
    frame_.showStatus(QString::fromUtf8("Сохранять нечего: сначала прочитайте ПКД-8."));
    return;
  }
  saveReading();
}

bool ReadingController::settleUnsavedReading(const QString& question) {
  if (!HoldsUnsavedReading(frame_.state())) return true;
  switch (desktop_.askSaveDiscardCancel(frame_.frameWidget(), question, QString::fromUtf8("Несохраненное чтение"))) {
    case SaveChoice::kSave:
      return saveReading();
    case SaveChoice::kDiscard:
      discardReading();
      return true;
    case SaveChoice::kCancel:
      return false;
  }
  return false;
}

bool ReadingController::stopRunningReadingFirst(const QString& question) {
  if (frame_.state() != WindowState::kReading) return true;
  if (!desktop_.askYesNo(frame_.frameWidget(), question, QString::fromUtf8("Идет чтение"))) return false;
  // Its final report may still arrive; the closing state makes it change nothing.
  stop();
  return true;
}

void ReadingController::discardReading() {
  // The image stays in the working copy until the next reading; only the
  // offer to take it up goes.
  clearUnsavedMark();
  passport_.clearFields();
  passport_.clear();
  passport_.unmarkEdits();
  frame_.applyEvent(WindowEvent::kReadingDiscarded);
  frame_.showStatus(QString::fromUtf8("Чтение не сохранено."));
}

void ReadingController::offerUnsavedReading() {
  if (frame_.state() != WindowState::kBrowsing) return;
  const std::optional<std::string> date = UnsavedReadingDate(locations_.working_copy_folder);
  if (!date) {
    // A mark without its working copy has nothing to offer.
    clearUnsavedMark();
    return;
  }
  const QString when = date->empty() ? QString() : QString::fromUtf8(" от %1").arg(QString::fromStdString(*date));
  if (!desktop_.offerYesNo(frame_.frameWidget(),
                           QString::fromUtf8("Чтение ПКД-8%1 не было сохранено: программа завершилась раньше. "
                                             "Продолжить работу с ним?")
                               .arg(when),
                           QString::fromUtf8("Несохраненное чтение"))) {
    clearUnsavedMark();
    return;
  }
  // The date of reading is the one stamped then, not today's.
  const std::optional<LocalDateTime> stamped = ParseDateTime(*date);
  Result<FinishedReading> finished = finishStoredReading(stamped ? NowFn([t = *stamped] { return t; }) : NowFn(Now));
  if (!finished) {
    frame_.showStatus(QString::fromStdString(finished.error().message));
    clearUnsavedMark();
    return;
  }
  frame_.applyEvent(WindowEvent::kUnsavedReadingTakenUp);
  passport_.clearFields();
  passport_.clear();
  passport_.showFinishedReading(*finished, EmptyFields::kMarkedToFill);
  // The entries as they stood before the crash, typed or taken over; without
  // them, what the image decodes to.
  if (std::optional<UnsavedPassport> kept = LoadUnsavedPassport(locations_.working_copy_folder, kPassportFieldCount)) {
    PassportFields fields;
    std::copy(kept->entries.begin(), kept->entries.end(), fields.begin());
    passport_.restoreReading(fields, kept->damaged);
  }
  frame_.showStatus(QString::fromUtf8("Несохраненное чтение восстановлено. Проверьте паспорт и сохраните его."));
}

void ReadingController::showSelectedDump() {
  if (!ControlsIn(frame_.state()).selection_shows_passport) return;
  FileListView* list = browser_.fileList();
  if (list->selectedRow() < 0) return;
  const FileListItem& item = list->item(list->selectedRow());
  if (item.image == FileListImage::kDumpFile) {
    passport_.showDump(item.caption, JoinPath(browser_.workFolder(), item.caption));
  }
}

}  // namespace zorvel
