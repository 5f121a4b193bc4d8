#pragma once
// What the caller of a register hears of its waits and how it ends them. A
// writer may wait a minute for another writer's lock, and a silent server up
// to a statement's deadline; Ctrl+C in the middle of either must end the wait
// at once, not after it, with nothing of the interrupted transaction kept.
#include <chrono>
#include <functional>
#include <string>

#include "base/result.h"
#include "base/stop_token.h"

namespace zorvel {

struct RegisterWaits {
  // Asked throughout every wait on the database: a wait it ends fails the
  // call, and the transaction it was part of is rolled back.
  StopToken stop;
  // Told once at the start of each wait for another writer's lock, in words
  // for the engineer: who holds the lock, as far as the database tells, and
  // how long this one waits.
  std::function<void(const std::string&)> lock_wait;
};

// A wait shorter than this is no wait to the engineer: a stop asked during
// it lets the call finish, so an answer already on its way is not thrown
// away (a batch described before Ctrl+C is still written).
inline constexpr std::chrono::milliseconds kStopLooksAfter{100};

// The error of a call a stop ended.
inline Error StoppedWork(const std::string& register_name) {
  return Error{"Работа с реестром " + register_name + " прервана; незавершенная запись отменена"};
}

// "Реестр ... занят: в него пишет <holder>; ждем до 60 с (Ctrl+C - прервать)".
std::string LockWaitText(const std::string& register_name, const std::string& holder,
                         std::chrono::milliseconds limit);

}  // namespace zorvel
