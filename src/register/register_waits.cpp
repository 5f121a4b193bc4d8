/*
 * Words the message shown while another writer holds the register.
 */
#include "register/register_waits.h"

namespace zorvel {

std::string LockWaitText(const std::string& register_name, const std::string& holder,
                         std::chrono::milliseconds limit) {
  // Rounds up to whole seconds: 1500 ms gives 2, 60000 ms gives 60.
  const long long seconds = (limit.count() + 999) / 1000;
  return "Реестр " + register_name + " занят: в него пишет " +
         (holder.empty() ? std::string("другая программа (какая - база не сообщает)") : holder) + "; ждем до " +
         std::to_string(seconds) + " с (Ctrl+C - прервать)";
}

}  // namespace zorvel
