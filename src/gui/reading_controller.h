#pragma once
// The readings from the ПКД-8 reader that the window starts: one at a time, on
// a worker thread, with the serial ports and waits the window was built with.
// Each report of a reading is passed on as signals, in this order: the status
// and the progress, then, for its final report, either imageStored when
// "default.tmp" holds a new image or endedWithoutImage.
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/finish_reading.h"
#include "base/result.h"

namespace zorvel {

class ReadingWorker;
class SerialPortOpener;
struct ReaderTiming;
struct ReadingReport;

class ReadingController : public QObject {
  Q_OBJECT
 public:
  // `opener` and `timing`: the system's serial ports and the reader's own
  // timing when null.
  ReadingController(std::filesystem::path program_folder, SerialPortOpener* opener, const ReaderTiming* timing,
                    QObject* parent = nullptr);
  ~ReadingController() override;

  bool running() const;
  // Starts a reading that looks for the reader on `chosen_ports` (the user's
  // choice; the system's ports when empty). The previous one has ended.
  void start(const std::vector<std::string>& chosen_ports);
  // Asks the reading to stop and waits for it.
  void stop();

  // The finishing steps on the stored image: date of reading, model, decoded
  // passport, proposed name.
  Result<FinishedReading> finishStoredReading(const NowFn& now = Now) const;

 signals:
  void statusChanged(const QString& text);
  void progressChanged(int progress);
  // `checksum_failed`: stored all the same, but the transfer was damaged.
  void imageStored(bool checksum_failed);
  // Nothing stored: no reader, a failed transfer, no working copy, stopped.
  // `details` explains a "not connected" (the ports tried and what kept them
  // from answering); empty otherwise.
  void endedWithoutImage(const QString& details);
  // The reader answered on `port`.
  void readerFound(const QString& port);

 private:
  void onReported(const ReadingReport& report);

  std::filesystem::path program_folder_;
  SerialPortOpener* opener_;
  const ReaderTiming* timing_;
  std::unique_ptr<ReadingWorker> worker_;
};

}  // namespace zorvel
