// A reading from the ПКД-8 reader as the window runs it: the button starts the
// reading on a worker, its reports arrive through SyncReport, and a stored
// image is turned into a proposed new dump by the finishing steps.
#include "acquisition/finish_reading.h"
#include "acquisition/port_list.h"
#include "gui/reading_worker.h"
#include "gui/main_window.h"
#include "gui/widgets/clickable_picture.h"
#include "base/local_time.h"
#include "gui/widgets/field_look.h"

namespace zorvel {

void TForm_main::BitBtn_Read_PKD8Click() {
  if (ReadingRunning()) return;
  SetEditsReadOnly(false);
  BitBtn_SendToXcl->setEnabled(false);
  BitBtn_Read_PKD8->setEnabled(false);
  for (DeviceModel model : kAllModels) ModelPicture(static_cast<int>(model))->setCursor(Qt::PointingHandCursor);
  PassportFields = {};
  ClearPassportPanel();

  reading_.reset();  // the previous reading has ended: its button was disabled until then
  ReadingOptions options;
  options.program_folder = ProgramFolder;
  options.ports = CandidatePorts({}, settings.ports);
  options.opener = options_.serial_opener;
  if (options_.reader_timing) options.timing = *options_.reader_timing;
  reading_ = std::make_unique<ReadingWorker>(std::move(options));
  connect(reading_.get(), &ReadingWorker::SyncReport, this, &TForm_main::SyncReport, Qt::QueuedConnection);
  reading_->Start();
}

void TForm_main::SyncReport(const ReadingReport& report) {
  SetStatusText(QString::fromStdString(report.StatusText));
  // Positions above 100 (the later ports of the search) show a full bar.
  ProgressBar_Main->setValue(std::clamp(report.Progress, 0, ProgressBar_Main->maximum()));
  if (report.ImageStored) FinishReading();
  if (report.ReleaseControls) {
    BitBtn_DrvPKD1->setEnabled(true);
    BitBtn_Read_PKD8->setEnabled(true);
    ProgressBar_Main->setValue(0);
  }
}

void TForm_main::FinishReading() {
  // The core does the steps (date of reading, ВИТ-5С decoding, model
  // detection, proposed name); the window shows their outcome.
  Result<FinishedReading> finished = FinishStoredReading(ProgramFolder);
  BitBtn_Save->setEnabled(true);
  if (!finished) {
    // Saving will say the same; the reading date is still stamped.
    PassportFields[16] = FormatDateTime(Now());
    Edit_CO_DataSchit->setText(QString::fromStdString(PassportFields[16]));
    SetStatusText(QString::fromStdString(finished.error().message));
    return;
  }
  PassportFields = finished->fields;
  Edit_CO_DataSchit->setText(QString::fromStdString(PassportFields[16]));
  if (finished->model) HighlightModelPicture(ModelPicture(static_cast<int>(*finished->model)));
  ShowPassport();
  SetEditLook(Edit_CO_DataSchit, BevelKind::bkFlat);
  Edit_FileName->setText(QString::fromStdString(finished->proposed_name));
  Panel_Type->setFocus();
}

bool TForm_main::ReadingRunning() const { return reading_ && reading_->Running(); }

void TForm_main::WaitForReading() {
  if (reading_) reading_->Wait();
}

void TForm_main::StopReading() {
  if (!reading_) return;
  reading_->RequestStop();
  reading_->Wait();
}

}  // namespace zorvel
