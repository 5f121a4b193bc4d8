#pragma once
// The progress bar of long commands: drawn on stderr in place when stderr is a
// terminal, and nothing at all otherwise, so that logs and pipes get only the
// status lines.
namespace zorvel::cli {

class TerminalProgressBar {
 public:
  TerminalProgressBar();
  ~TerminalProgressBar() { Clear(); }
  TerminalProgressBar(const TerminalProgressBar&) = delete;
  TerminalProgressBar& operator=(const TerminalProgressBar&) = delete;

  // Redraws only when the percentage moved.
  void Show(int percent);
  // Takes the bar off its line, so that a status line can be printed there.
  void Clear();

 private:
  bool terminal_;
  bool drawn_ = false;
  int shown_ = -1;
};

}  // namespace zorvel::cli
