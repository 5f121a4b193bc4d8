#pragma once
// The readings from the ПКД-8 reader through the window: starting and stopping
// one (one at a time, on a worker thread, with the serial ports and waits the
// window was built with), taking its image into the passport, saving it, and
// never losing a stored reading that is not saved yet: leaving it asks first,
// and one left by a program that ended anyway is offered again at the next
// start. The window's mode moves by the events it applies to the frame.
#include <QObject>
#include <QString>
#include <memory>

#include "acquisition/finish_reading.h"
#include "base/result.h"
#include "dump/device_model.h"
#include "workspace/data_locations.h"

namespace zorvel {

class BrowserPanel;
class Desktop;
class PassportPanel;
class PortController;
class RegisterInPassing;
class ReadingWorker;
class SerialPortOpener;
class WindowFrame;
struct ReaderTiming;
struct ReadingReport;

class ReadingController : public QObject {
  Q_OBJECT
 public:
  // `opener` and `timing`: the system's serial ports and the reader's own
  // timing when null. A saved reading goes to `in_passing`. Everything else
  // given outlives the controller.
  ReadingController(WindowFrame& frame, const DataLocations& locations, Desktop& desktop, BrowserPanel& browser,
                    PassportPanel& passport, const PortController& ports, SerialPortOpener* opener,
                    const ReaderTiming* timing, RegisterInPassing& in_passing, QObject* parent = nullptr);
  ~ReadingController() override;

  bool running() const;
  // The reading button: starts a reading; while one runs, stops it.
  void readClicked();
  // Stops a running reading; with a stored reading not yet saved, asks
  // whether to save it and returns to browsing.
  void stopClicked();
  void saveClicked();
  // A model picture of the passport, which chooses the new reading's model.
  void chooseModel(DeviceModel model);
  // With a stored reading not yet saved: asks `question`, and saves or gives
  // the reading up as answered. False when the user cancelled or the saving
  // failed.
  bool settleUnsavedReading(const QString& question);
  // While a reading runs: asks `question` and stops it on "Да"; false when
  // the engineer goes on reading. True when none runs.
  bool stopRunningReadingFirst(const QString& question);
  // At the first start after a program that ended with a reading unsaved.
  void offerUnsavedReading();
  // Asks a running reading to stop and waits for it.
  void stop();

 signals:
  // The reader answered on `port`.
  void readerFound(const QString& port);

 private:
  void start();
  void onReported(const ReadingReport& report);
  // `checksum_failed`: stored all the same, but the transfer was damaged.
  void onImageStored(bool checksum_failed);
  // Nothing stored: no reader, a failed transfer, no working copy, stopped.
  // `details` explains a "not connected"; empty otherwise. `must_act`: the
  // user has to do something first (gain access to the port).
  void onEndedWithoutImage(const QString& details, bool must_act);
  // Saves the stored reading; false when refused or failed (the status says why).
  bool saveReading();
  void discardReading();
  // Keeps the passport of the unsaved reading as it stands beside its marker.
  void keepPassport();
  // Neither the marker nor the passport kept beside it stays.
  void clearUnsavedMark();
  void showSelectedDump();
  // The finishing steps on the stored image: date of reading, model, decoded
  // passport, proposed name.
  Result<FinishedReading> finishStoredReading(const NowFn& now = Now) const;

  WindowFrame& frame_;
  const DataLocations& locations_;
  Desktop& desktop_;
  BrowserPanel& browser_;
  PassportPanel& passport_;
  const PortController& ports_;
  SerialPortOpener* opener_;
  const ReaderTiming* timing_;
  RegisterInPassing& in_passing_;
  std::unique_ptr<ReadingWorker> worker_;
};

}  // namespace zorvel
