/*
 * Formats an event as one line and appends it to a log file under two guards: a mutex for the
 * threads of this process and a lock on the file for other processes. Trace calls go to a given
 * sink or to the one held in an atomic process-wide pointer. TraceFile::Write then filters by
 * level, opens the file if needed, locks it, rotates it when full and appends. The methods ending
 * in Locked expect the caller to hold mutex_, which guards the descriptor, the path and the
 * failure flags.
 */
#include "base/trace_log.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "base/file_io.h"
#include "base/shared_append_file.h"
#include "base/system_error_text.h"

namespace zorvel {
namespace {

const char* LevelName(TraceLevel level) {
  switch (level) {
    case TraceLevel::kError:
      return "ERROR";
    case TraceLevel::kNormal:
      return "INFO";
    case TraceLevel::kVerbose:
      return "DETAIL";
  }
  return "INFO";
}

void AppendPrintable(std::string& line, std::string_view text) {
  for (char c : text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xD0 would be negative there and
    // come out as hex instead of passing unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      line += c;
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      line += hex;
    }
  }
}

std::filesystem::path Numbered(const std::filesystem::path& path, int n) {
  std::filesystem::path numbered = path;
  // += extends the file name itself, where /= would add a path component.
  numbered += "." + std::to_string(n);
  return numbered;
}

std::atomic<TraceSink*> process_trace{nullptr};

}  // namespace

std::string TraceLine(TraceLevel level, std::string_view category, std::string_view text) {
  std::string line = LocalTimeStamp();
  line += " [" + std::to_string(CurrentProcessId()) + "] ";
  line += LevelName(level);
  line += ' ';
  AppendPrintable(line, category);
  line += ": ";
  AppendPrintable(line, text);
  return line;
}

// level_ is read from options_, not from the moved parameter, so options_ must stay declared
// before level_ in the class.
TraceFile::TraceFile(TraceFileOptions options) : options_(std::move(options)), level_(options_.level) {}

TraceFile::~TraceFile() {
  std::lock_guard<std::mutex> lock(mutex_);
  CloseLocked();
}

bool TraceFile::Wants(TraceLevel level) const { return level <= level_.load(std::memory_order_relaxed); }

void TraceFile::SetLevel(TraceLevel level) { level_.store(level, std::memory_order_relaxed); }

// Only closes the old file; the next Write opens the new one. Naming the current path again
// changes nothing, so a failed_ set for it stays.
void TraceFile::Reopen(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (path == options_.path) return;
  CloseLocked();
  options_.path = path;
  failed_ = false;
}

std::filesystem::path TraceFile::path() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return options_.path;
}

// The callback runs with mutex_ held, so it must not write to this same sink: std::mutex cannot be
// locked twice by one thread.
void TraceFile::FailLocked(const std::string& what, int error_number) {
  if (told_) return;
  told_ = true;
  if (options_.on_failure) {
    options_.on_failure("Журнал работы не ведется: не удалось " + what + " " + Quoted(options_.path) + ": " +
                        SystemErrorText(error_number));
  }
}

bool TraceFile::OpenLocked() {
  // An installed program's state folder does not exist before its first use.
  std::error_code ec;
  std::filesystem::create_directories(options_.path.parent_path(), ec);
  int error = 0;
  fd_ = OpenSharedAppendFile(options_.path, error);
  if (fd_ < 0) {
    failed_ = true;
    FailLocked("открыть файл", error);
    return false;
  }
  return true;
}

void TraceFile::CloseLocked() {
  if (fd_ >= 0) CloseSharedAppendFile(fd_);
  fd_ = -1;
}

void TraceFile::RotateLocked() {
  const std::filesystem::path& path = options_.path;
  std::error_code ec;
  if (options_.kept_files <= 0) {
    std::filesystem::remove(path, ec);
  } else {
    // Highest number first, or a rename would overwrite a file not yet moved: with kept_files 3,
    // .2 goes to .3, .1 to .2, then the log itself to .1. Errors are ignored, since a young log
    // has no numbered files yet.
    for (int n = options_.kept_files; n > 1; --n) std::filesystem::rename(Numbered(path, n - 1), Numbered(path, n), ec);
    std::filesystem::rename(path, Numbered(path, 1), ec);
  }
  // OpenLocked overwrites fd_, so the old descriptor is kept aside and closed even when the new
  // file cannot be opened.
  const int old = fd_;
  if (OpenLocked()) LockWholeFile(fd_);
  CloseSharedAppendFile(old);  // releases its lock; another process waiting on it finds the new file
}

void TraceFile::Write(TraceLevel level, std::string_view category, std::string_view text) {
  if (!Wants(level)) return;
  std::string line = TraceLine(level, category, text) + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  if (options_.path.empty() || failed_) return;
  if (fd_ < 0 && !OpenLocked()) return;
  LockWholeFile(fd_);
  // Another process may have moved the file aside since it was opened here.
  for (int attempt = 0; attempt < 3 && !IsFileAt(fd_, options_.path); ++attempt) {
    // The lock was won on a file that no longer has this name, so the path is opened and locked
    // afresh, then checked again.
    CloseLocked();
    if (!OpenLocked()) return;
    LockWholeFile(fd_);
  }
  if (!introduced_ && !options_.first_line.empty()) {
    line = TraceLine(TraceLevel::kNormal, "start", options_.first_line) + "\n" + line;
  }
  introduced_ = true;
  const std::optional<std::uint64_t> size = OpenFileSize(fd_);
  // An empty file is not rotated, so a line longer than max_size is still written. With a limit of
  // 1048576 and 1048500 bytes in the file, a line of 76 bytes fits and one of 77 rotates.
  if (size && *size > 0 && *size + line.size() > options_.max_size) {
    RotateLocked();
    if (fd_ < 0) return;
  }
  std::string_view rest = line;
  while (!rest.empty()) {
    const std::int64_t n = AppendToFile(fd_, rest.data(), rest.size());
    if (n <= 0) {
      // A full disk may clear; the next line tries again, silently.
      FailLocked("записать в файл", n < 0 ? errno : ENOSPC);
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  UnlockWholeFile(fd_);
}

TraceSink& ProcessTrace() {
  static NoTrace none;
  // Acquire pairs with the release in InstallProcessTrace, so a thread that sees the pointer also
  // sees the sink fully built.
  TraceSink* sink = process_trace.load(std::memory_order_acquire);
  return sink ? *sink : none;
}

TraceSink* InstallProcessTrace(TraceSink* sink) { return process_trace.exchange(sink, std::memory_order_acq_rel); }

void TraceError(TraceSink& sink, std::string_view category, std::string_view text) {
  sink.Write(TraceLevel::kError, category, text);
}

void Trace(TraceSink& sink, std::string_view category, std::string_view text) {
  if (sink.Wants(TraceLevel::kNormal)) sink.Write(TraceLevel::kNormal, category, text);
}

void TraceVerbose(TraceSink& sink, std::string_view category, const std::function<std::string()>& text) {
  if (sink.Wants(TraceLevel::kVerbose)) sink.Write(TraceLevel::kVerbose, category, text());
}

void TraceError(std::string_view category, std::string_view text) { TraceError(ProcessTrace(), category, text); }

void Trace(std::string_view category, std::string_view text) { Trace(ProcessTrace(), category, text); }

void TraceVerbose(std::string_view category, const std::function<std::string()>& text) {
  TraceVerbose(ProcessTrace(), category, text);
}

}  // namespace zorvel
