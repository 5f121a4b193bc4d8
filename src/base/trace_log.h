#pragma once
// The program's own trace: what a support engineer needs when a reader or an
// import misbehaves in the field and the engineer on site can only send a
// file. One line per event, stamped with the local time and the process id
// (the window and the command line may write to the same file at once).
//
// A sink is passed to whoever traces, or taken from the process: main()
// installs one TraceFile for the whole process, once, and a test installs its
// own for the length of a case (ScopedProcessTrace). Without one every line is
// dropped. Tracing never fails the caller: a file that cannot be written is
// named once through the sink's failure callback and the lines are dropped.
//
// What goes in is chosen by the caller, never the sink: the recorder's memory
// and the passport are never traced, only what the exchange did with them.
// File paths may be, so the file is private to the user (mode 0600).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace zorvel {

// Ordered: a sink keeping one level keeps every level before it.
enum class TraceLevel {
  kError,    // something failed; always kept
  kNormal,   // what happened, a few lines per action
  kVerbose,  // the detail of an exchange (every block of a transfer); --verbose
};

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // Whether lines of `level` are kept; a caller asks before building the text
  // of a verbose line nobody keeps.
  virtual bool Wants(TraceLevel level) const = 0;
  // `category` names the part of the program ("reader", "register", "report").
  virtual void Write(TraceLevel level, std::string_view category, std::string_view text) = 0;
  // The file the lines go to, to be named to the user; empty when none.
  virtual std::filesystem::path path() const { return {}; }
};

// Drops everything; what ProcessTrace() gives when nothing is installed.
class NoTrace final : public TraceSink {
 public:
  bool Wants(TraceLevel) const override { return false; }
  void Write(TraceLevel, std::string_view, std::string_view) override {}
};

inline constexpr const char* kTraceFileName = "zorvel.log";

struct TraceFileOptions {
  std::filesystem::path path;  // empty: lines are dropped until Reopen names a file
  TraceLevel level = TraceLevel::kNormal;
  // A line that would take the file past this size first moves it aside:
  // zorvel.log becomes zorvel.log.1, zorvel.log.1 becomes .2, and so on, the
  // oldest beyond `kept_files` dropped.
  std::uintmax_t max_size = 1024 * 1024;
  int kept_files = 3;
  // Written before the first line of this process, to tell runs apart
  // ("ZORVEL 1.0.0, zorvel-cli read"). May be empty.
  std::string first_line;
  // Told once, in Russian with the file's name, when the file cannot be
  // opened or written; the trace goes on without a file. May be null.
  std::function<void(const std::string& message)> on_failure;
};

// A size-rotated file, safe to write from any thread. Several processes may
// share one: each line is appended in one write, and the rotation is done
// under an exclusive lock of the file, by whichever process finds it full.
// The file is opened at the first line, so a run that traces nothing leaves
// no file behind.
class TraceFile final : public TraceSink {
 public:
  explicit TraceFile(TraceFileOptions options);
  ~TraceFile() override;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  bool Wants(TraceLevel level) const override;
  void Write(TraceLevel level, std::string_view category, std::string_view text) override;

  void SetLevel(TraceLevel level);
  // Further lines go to `path` (the folder in use became known later than
  // the process started). A failure of the earlier file is forgotten.
  void Reopen(const std::filesystem::path& path);
  std::filesystem::path path() const override;

 private:
  bool OpenLocked();
  void CloseLocked();
  void RotateLocked();
  void FailLocked(const std::string& what, int error_number);

  mutable std::mutex mutex_;
  TraceFileOptions options_;
  std::atomic<TraceLevel> level_;
  int fd_ = -1;
  bool failed_ = false;      // the current path cannot be written: lines are dropped
  bool told_ = false;        // on_failure has been called
  bool introduced_ = false;  // first_line written
};

// One trace line as the file holds it, without the line end: time stamp,
// process id, level, category and the text, in which line ends, tabs and
// other control characters are written as \n, \t and \xNN so that every
// event stays on one line whatever a file name holds.
std::string TraceLine(TraceLevel level, std::string_view category, std::string_view text);

// The sink main() installed, or a NoTrace.
TraceSink& ProcessTrace();
// Installs `sink` for the whole process (null: none) and returns the one it
// replaces. The sink must outlive its installation.
TraceSink* InstallProcessTrace(TraceSink* sink);

// Installs a sink for its lifetime, then puts the earlier one back.
class ScopedProcessTrace {
 public:
  explicit ScopedProcessTrace(TraceSink& sink) : previous_(InstallProcessTrace(&sink)) {}
  ~ScopedProcessTrace() { InstallProcessTrace(previous_); }
  ScopedProcessTrace(const ScopedProcessTrace&) = delete;
  ScopedProcessTrace& operator=(const ScopedProcessTrace&) = delete;

 private:
  TraceSink* previous_;
};

// The same three on a sink that is passed in ...
void TraceError(TraceSink& sink, std::string_view category, std::string_view text);
void Trace(TraceSink& sink, std::string_view category, std::string_view text);
// `text` is asked for only when the sink keeps verbose lines.
void TraceVerbose(TraceSink& sink, std::string_view category, const std::function<std::string()>& text);

// ... and on the process's sink.
void TraceError(std::string_view category, std::string_view text);
void Trace(std::string_view category, std::string_view text);
void TraceVerbose(std::string_view category, const std::function<std::string()>& text);

}  // namespace zorvel
