#include "acquisition/reader_session.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <thread>

#include "acquisition/line_drain.h"
#include "base/file_io.h"
#include "base/system_error_text.h"
#include "dump/transfer_checksum.h"
#include "workspace/working_copy.h"

namespace zorvel {
namespace {

// Bytes taken per read during the transfer: below one percent of the image,
// so the progress never skips a value, and large enough to keep system calls few.
constexpr std::size_t kTransferChunk = 1024;

constexpr std::string_view kTraceCategory = "reader";

using Clock = std::chrono::steady_clock;

int Percent(std::size_t position, std::size_t total) { return static_cast<int>(position * 100 / total); }

std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string Ms(Clock::duration duration) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()) + " мс";
}

const char* OpenFailureName(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::kAbsent:
      return "нет такого устройства";
    case OpenFailure::kBusy:
      return "занят";
    case OpenFailure::kNoAccess:
      return "нет доступа";
    case OpenFailure::kOther:
    case OpenFailure::kNone:
      break;
  }
  return "ошибка";
}

}  // namespace

std::string SearchStatus(const std::string& device) { return "Поиск ПКД-8 (" + device + ")..."; }

std::string DrainStatus(const std::string& device) { return "Ожидание окончания передачи ПКД-8 (" + device + ")..."; }

ReaderSession::ReaderSession(ReadingOptions options, ReportFn report)
    : options_(std::move(options)),
      trace_(options_.trace ? *options_.trace : ProcessTrace()),
      report_fn_(std::move(report)) {}

bool ReaderSession::StopRequested() const { return options_.stop && options_.stop->load(std::memory_order_relaxed); }

bool ReaderSession::Pause(std::chrono::milliseconds duration) const {
  // In short slices, so that a stop does not wait for the whole delay.
  constexpr std::chrono::milliseconds kSlice{20};
  const auto end = std::chrono::steady_clock::now() + duration;
  while (!StopRequested()) {
    auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kSlice));
  }
  return false;
}

void ReaderSession::Report() {
  if (report_fn_) report_fn_(state_);
}

ReadingEnd ReaderSession::Final(ReadingEnd end, std::string text) {
  const std::string line = "итог: " + text;
  if (end == ReadingEnd::kCompleted || end == ReadingEnd::kStopped) {
    Trace(trace_, kTraceCategory, line);
  } else {
    TraceError(trace_, kTraceCategory, line);
  }
  state_.status_text = std::move(text);
  state_.progress = 0;
  if (end != ReadingEnd::kCompleted) state_.release_controls = true;
  Report();
  return end;
}

ReadingEnd ReaderSession::Stopped(SerialLink* port) {
  if (port) {
    port->RestoreOwnSettings();
    port->Close();
  }
  state_.image_stored = false;
  return Final(ReadingEnd::kStopped, kStatusStopped);
}

bool ReaderSession::DrainLeftovers(SerialLink& port, const std::string& device, std::vector<std::string>& port_hints) {
  bool shown = false;
  DrainCallbacks callbacks;
  callbacks.stop_requested = [this] { return StopRequested(); };
  callbacks.progress = [&](std::size_t drained) {
    // The rest of an image is at most a whole one: the bar moves as it comes.
    const int percent = static_cast<int>(std::min<std::size_t>(99, drained * 100 / kDumpImageSize));
    if (shown && percent == state_.progress) return;
    shown = true;
    state_.status_text = DrainStatus(device);
    state_.progress = percent;
    Report();
  };
  const DrainOutcome drained = DrainLine(port, {options_.timing.drain_quiet, options_.timing.drain_limit}, callbacks);
  if (drained.bytes > 0) {
    Trace(trace_, kTraceCategory,
          device + ": до запроса с линии снято " + std::to_string(drained.bytes) + " байт прежней передачи" +
              (drained.end == DrainEnd::kStillSending ? ", линия так и не замолчала" : ""));
  }
  if (drained.end == DrainEnd::kStopped) return false;
  if (drained.end == DrainEnd::kStillSending) {
    port_hints.push_back("Порт " + Quoted(device) + " передает данные без остановки");
  }
  return true;
}

bool ReaderSession::Probe(SerialLink& port, const std::string& device, std::vector<std::string>& port_hints) {
  port.Purge();
  if (!DrainLeftovers(port, device, port_hints)) return false;
  const bool sent = port.WriteByte(kPresenceProbe);
  const auto asked = Clock::now();
  std::uint8_t reply = 0;
  const bool answered = port.Read(std::span<std::uint8_t>(&reply, 1)) == 1;
  const std::string probe = device + ": запрос присутствия " + Hex(kPresenceProbe, 2) + (sent ? "" : " не отправлен");
  if (!answered) {
    Trace(trace_, kTraceCategory, probe + ", ответа нет за " + Ms(Clock::now() - asked));
  } else {
    Trace(trace_, kTraceCategory,
          probe + ", ответ " + Hex(reply, 2) + " через " + Ms(Clock::now() - asked) +
              (reply == kPresenceReply ? ": это ПКД-8" : ": не ПКД-8"));
    // Not the reader, but something is there: the user may have chosen the
    // wrong port, which a plain "not connected" would not tell.
    if (reply != kPresenceReply) state_.other_answers.push_back({device, reply});
  }
  return answered && reply == kPresenceReply;
}

std::unique_ptr<SerialLink> ReaderSession::FindReader(std::vector<std::string>& port_hints) {
  SerialPortOpener* opener = options_.opener;
  std::unique_ptr<SerialPortOpener> system_ports;
  if (!opener) {
    system_ports = SystemPortOpener(&trace_);
    opener = system_ports.get();
  }

  for (std::size_t n = 0; n < options_.ports.size(); ++n) {
    if (StopRequested()) break;
    const std::string& device = options_.ports[n];
    state_.status_text = SearchStatus(device);
    state_.progress = static_cast<int>(n * 100 / 20);
    Report();

    state_.tried_ports.push_back(device);
    OpenedLink opened = opener->Open(device);
    if (!opened.link) {
      Trace(trace_, kTraceCategory,
            device + ": не открыт (" + OpenFailureName(opened.failure) + "): " + opened.message);
      if (opened.failure == OpenFailure::kNoAccess) state_.access_denied = true;
      // A port we may not open, or that another program holds, might be the
      // reader; say so instead of leaving the user with a bare "not connected".
      if (options_.explain_every_port || opened.failure == OpenFailure::kNoAccess ||
          opened.failure == OpenFailure::kBusy) {
        port_hints.push_back(opened.message);
      }
      continue;
    }
    SerialLink& port = *opened.link;
    TraceVerbose(trace_, kTraceCategory, [&] { return device + ": открыт"; });
    port.SaveOwnSettings();
    port.ApplyLine(kReaderLine);
    port.SetTimeouts({options_.timing.search_read, options_.timing.write});
    if (Pause(options_.timing.settle) && Probe(port, device, port_hints)) {
      state_.reader_port = device;
      return std::move(opened.link);
    }
    port.RestoreOwnSettings();
    port.Close();
  }
  stopped_ = StopRequested();
  return nullptr;
}

std::size_t ReaderSession::Transfer(SerialLink& port) {
  port.Purge();
  port.SetTimeouts({options_.timing.transfer_silence, options_.timing.write});
  if (!Pause(options_.timing.before_request)) {
    stopped_ = true;
    return 0;
  }
  const bool sent = port.WriteByte(kImageRequest);
  Trace(trace_, kTraceCategory,
        state_.reader_port + ": запрос образа " + Hex(kImageRequest, 2) + (sent ? " отправлен" : " не отправлен"));
  state_.status_text = kStatusLoading;

  const std::size_t total = image_.size();
  std::size_t count = 0;
  bool loading_shown = false;
  const auto requested = Clock::now();
  auto last_bytes = requested;
  Clock::duration first_byte{}, longest_gap{};
  // Sizes and times only: the bytes are the recorder's memory, passport and all.
  auto traced = [&](std::size_t received, const char* how) {
    const auto now = Clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(last_bytes - requested).count();
    const long long rate = ms > 0 ? static_cast<long long>(received) * 1000 / ms : 0;
    Trace(trace_, kTraceCategory,
          "передача " + std::string(how) + ": принято " + std::to_string(received) + " байт из " +
              std::to_string(total) + " за " + Ms(last_bytes - requested) + " (" + std::to_string(rate) +
              " байт/с), первый байт через " + Ms(first_byte) + ", самая долгая пауза " + Ms(longest_gap) +
              ", тишина в конце " + Ms(now - last_bytes));
    return received;
  };
  for (;;) {
    if (StopRequested()) {
      stopped_ = true;
      return traced(count, "прервана");
    }
    if (count == total) {
      // Anything beyond the image makes the transfer wrong; no need to wait for
      // the end of a stream that may never end.
      std::uint8_t extra = 0;
      if (port.Read(std::span<std::uint8_t>(&extra, 1)) == 0) {
        state_.progress = Percent(count, total);
        Report();
        return traced(count, "окончена");
      }
      return traced(count + 1, "окончена, после образа пришли лишние байты");
    }
    std::size_t want = std::min(kTransferChunk, total - count);
    std::size_t got = port.Read(std::span<std::uint8_t>(image_.data() + count, want));
    if (got > 0) {
      const auto now = Clock::now();
      if (count == 0) first_byte = now - requested;
      longest_gap = std::max(longest_gap, now - last_bytes);
      TraceVerbose(trace_, kTraceCategory, [&] {
        return "блок: " + std::to_string(got) + " байт с позиции " + std::to_string(count) + " через " +
               Ms(now - last_bytes);
      });
      last_bytes = now;
    }
    // The position of the last read decides the bar: the byte just read, or the
    // one that did not come.
    int percent = got ? Percent(count + got - 1, total) : Percent(count, total);
    count += got;
    // The first report of the transfer carries its status even when the value
    // has not changed (the reader was found on the first port).
    if (percent != state_.progress || !loading_shown) {
      state_.progress = percent;
      loading_shown = true;
      Report();
    }
    if (got == 0) return traced(count, count ? "окончена" : "не началась");
  }
}

bool ReaderSession::ChecksumCorrect() {
  state_.status_text = kStatusChecking;
  state_.progress = 0;
  Report();
  // Byte l moves the bar to l × 100 / length; summing percent by percent gives
  // the same reports as byte by byte.
  const std::size_t length = kChecksummedLength;
  std::uint32_t sum = 0;
  for (int percent = 0; percent < 100; ++percent) {
    if (StopRequested()) {
      stopped_ = true;
      return false;
    }
    std::size_t begin = (static_cast<std::size_t>(percent) * length + 99) / 100;
    std::size_t end = (static_cast<std::size_t>(percent + 1) * length + 99) / 100;
    if (percent != state_.progress) {
      state_.progress = percent;
      Report();
    }
    sum += ByteSum(std::span<const std::uint8_t>(image_).subspan(begin, end - begin));
  }
  const std::uint32_t stored = StoredTransferChecksum(image_);
  Trace(trace_, kTraceCategory,
        "контрольная сумма: в образе " + Hex(stored, 8) + ", подсчитана " + Hex(sum, 8) +
            (sum == stored ? ", совпадает" : ", не совпадает"));
  return sum == stored;
}

namespace {

// The reader's own words for a failed store say access was refused; a full
// disk is said as such.
std::string CannotStoreText(int error_number) {
  if (IsOutOfRoom(error_number)) {
    return "Невозможно создать файл. Нет места на диске.";
  }
  return kStatusCannotStore;
}

}  // namespace

ReadingEnd ReaderSession::Run() {
  image_.assign(kDumpImageSize, 0);
  state_ = {};
  stopped_ = false;
  const auto started = Clock::now();
  {
    std::string ports;
    for (const std::string& device : options_.ports) ports += (ports.empty() ? "" : ", ") + device;
    Trace(trace_, kTraceCategory, "чтение: порты по порядку (" + std::to_string(options_.ports.size()) + "): " + ports);
  }

  std::vector<std::string> port_hints;
  std::unique_ptr<SerialLink> port = FindReader(port_hints);
  if (stopped_) return Stopped(nullptr);
  if (!port) {
    std::string text = kStatusNoReader;
    for (const std::string& hint : port_hints) {
      text += " " + hint;
      if (!hint.empty() && hint.back() != '.') text += '.';  // one sentence per port
    }
    return Final(ReadingEnd::kNoReader, text);
  }

  Trace(trace_, kTraceCategory, "ПКД-8 найден на " + state_.reader_port + " за " + Ms(Clock::now() - started));
  std::size_t count = Transfer(*port);
  if (stopped_) return Stopped(port.get());
  // The reader's port keeps the reader's line: it is closed without restoring.
  port->Close();
  if (count != image_.size()) return Final(ReadingEnd::kIncompleteTransfer, kStatusLoadFailed);

  bool checksum_correct = ChecksumCorrect();
  if (stopped_) return Stopped(nullptr);
  if (!checksum_correct) state_.release_controls = true;

  // An unsaved earlier reading is kept under a name of its own; its mark
  // goes only once the new image is safely stored, so a failure leaves
  // everything as it was.
  const std::filesystem::path& folder = options_.program_folder;
  Result<std::optional<std::filesystem::path>> kept = SetAsideUnsavedReading(folder);
  if (!kept) return Final(ReadingEnd::kCannotStore, std::string(kStatusCannotStore) + " " + kept.error().message);
  std::string_view bytes(reinterpret_cast<const char*>(image_.data()), image_.size());
  AtomicFileWriter writer;
  Result<void> stored = writer.Open(WorkingCopyPath(folder));
  if (stored) stored = writer.Write(bytes);
  if (stored) stored = writer.Commit();
  if (!stored) {
    if (*kept) PutBackUnsavedReading(folder, **kept);
    return Final(ReadingEnd::kCannotStore, CannotStoreText(writer.error_number()) + " " + stored.error().message);
  }
  ClearUnsavedMark(folder);
  Trace(trace_, kTraceCategory,
        "образ записан в " + Quoted(WorkingCopyPath(folder)) + ", чтение заняло " + Ms(Clock::now() - started));
  state_.image_stored = true;
  std::string text = checksum_correct ? kStatusCompleted : kStatusChecksumFailed;
  if (*kept) {
    text += " Прежнее несохраненное считывание оставлено в файле " + Quoted(**kept) + ".";
  }
  return Final(checksum_correct ? ReadingEnd::kCompleted : ReadingEnd::kChecksumFailed, std::move(text));
}

}  // namespace zorvel
