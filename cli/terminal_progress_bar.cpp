#include "terminal_progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "console.h"

namespace zorvel::cli {

TerminalProgressBar::TerminalProgressBar() : terminal_(StandardErrorIsTerminal()) {}

void TerminalProgressBar::Show(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (!terminal_ || (drawn_ && percent == shown_)) return;
  constexpr int kWidth = 40;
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
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
  shown_ = -1;
}

}  // namespace zorvel::cli
