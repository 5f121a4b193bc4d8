#pragma once
// How often the "Краны" view tries a register server out of reach again: soon
// after the first failure, then half as often each time down to a floor, so
// that a team's laptops do not crowd a server that is just starting.
#include <algorithm>
#include <chrono>

namespace zorvel {

struct RegisterRetry {
  std::chrono::milliseconds first = std::chrono::seconds(5);
  std::chrono::milliseconds longest = std::chrono::minutes(1);

  // The wait after `failures` failures in a row (1 or more).
  std::chrono::milliseconds after(int failures) const {
    std::chrono::milliseconds wait = first;
    for (int i = 1; i < failures && wait < longest; ++i) wait *= 2;
    return std::min(wait, longest);
  }
};

}  // namespace zorvel
