#pragma once
// One reading from the ПКД-8 reader: find it among the serial ports, receive
// the recorder image, verify its transfer checksum and store it as
// "default.tmp" in the program folder. Runs synchronously on the caller's
// thread (the window puts it on a worker) and tells everything through the
// report callback; it ends after exactly one final report.
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/reader_protocol.h"
#include "acquisition/reading_report.h"
#include "acquisition/serial_link.h"
#include "base/trace_log.h"
#include "dump/dump_format.h"

namespace zorvel {

struct ReadingOptions {
  std::filesystem::path program_folder;
  std::vector<std::string> ports;  // devices to try, in order (CandidatePorts)
  // The user named the ports (command line, settings): every one that cannot
  // be opened gets its reason in the final report. Otherwise only those that
  // might be the reader (no access, held by another program) do; the others
  // of the system's list are simply not it.
  bool explain_every_port = false;
  SerialPortOpener* opener = nullptr;  // null: the system's serial ports
  ReaderTiming timing;
  // Set from any thread (or a signal handler) to stop the reading; it is
  // looked at between bytes and during the waits. May be null.
  const std::atomic<bool>* stop = nullptr;
  // Where the exchange is traced: ports tried, replies, sizes, timings and
  // the checksum, never a byte of the image. Null: the process's trace.
  TraceSink* trace = nullptr;
};

class ReaderSession {
 public:
  using ReportFn = std::function<void(const ReadingReport&)>;

  ReaderSession(ReadingOptions options, ReportFn report);

  // The whole reading. Final reports:
  //   kNoReader           "ПКД-8 не подключено."  (+ a hint per port that exists but could not
  //                       be opened: no access, or held by another program; with
  //                       explain_every_port, the reason for every port that could not be opened)
  //   kIncompleteTransfer "Ошибка загрузки данных из ПКД-8."
  //   kCannotStore        "Невозможно создать файл. Доступ к диску запрещен." (+ the file and the reason)
  //   kChecksumFailed     "Ошибка контрольной суммы передачи."  image_stored, release_controls
  //   kCompleted          "Чтение данных завершено."            image_stored
  //   kStopped            "Чтение прервано."
  // While the reader still sends the rest of a stopped reading, the reports say
  // "Ожидание окончания передачи ПКД-8 (DEVICE)..." with the bytes read off as
  // the share of a whole image.
  // All with progress 0; all but kCompleted with release_controls.
  ReadingEnd Run();

 private:
  std::unique_ptr<SerialLink> FindReader(std::vector<std::string>& port_hints);
  // False when the port is not the reader or a stop was asked for.
  bool Probe(SerialLink& port, const std::string& device, std::vector<std::string>& port_hints);
  // Reads off what the reader still sends; false when a stop was asked for.
  bool DrainLeftovers(SerialLink& port, const std::string& device, std::vector<std::string>& port_hints);
  std::size_t Transfer(SerialLink& port);
  bool ChecksumCorrect();
  bool StopRequested() const;
  bool Pause(std::chrono::milliseconds duration) const;
  void Report();
  ReadingEnd Stopped(SerialLink* port);
  ReadingEnd Final(ReadingEnd end, std::string text);

  ReadingOptions options_;
  TraceSink& trace_;
  ReportFn report_fn_;
  DumpImage image_;
  ReadingReport state_;
  bool stopped_ = false;
};

}  // namespace zorvel
