#include "terminal_progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "console.h"

namespace zorvel::cli {

TerminalProgressBar::TerminalProgressBar() : terminal_(StandardErrorIsTerminal()) {}

namespace {
constexpr int kWidth = 40;
// "[", the bar, "] " and "100%".
constexpr int kLineLength = kWidth + 7;
}  // namespace

void TerminalProgressBar::Show(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (!terminal_ || (drawn_ && percent == shown_)) return;
  const int filled = percent * kWidth / 100;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kWidth - filled), '.');
  std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), percent);
  std::fflush(stderr);
  drawn_ = true;
  shown_ = percent;
}

void TerminalProgressBar::Clear() {
  if (!drawn_) return;
  // Blanks rather than an erase sequence: the Windows console shows escape
  // sequences as text unless the program turns their processing on.
  std::fprintf(stderr, "\r%*s\r", kLineLength, "");
  std::fflush(stderr);
  drawn_ = false;
  shown_ = -1;
}

}  // namespace zorvel::cli
