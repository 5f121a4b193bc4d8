#pragma once
// The register as the window reaches it: every query runs on one thread of
// its own, in the order asked, so the window never waits on a database (a
// server that stops answering holds up this thread, not the window). The
// register is opened on that thread at the first job and kept open; a job
// that fails closes it, so the next one opens it anew (a server back after
// a restart is found again).
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/result.h"
#include "register/dump_register.h"
#include "register/open_register.h"

namespace zorvel {

class RegisterWorker {
 public:
  // The register opened, or why it could not be; the job reports its own
  // outcome, and returns false when the register failed under it.
  using Job = std::function<bool(Result<DumpRegister*> opened)>;

  // `target`: a file path or a connection string (open_register.h).
  explicit RegisterWorker(std::string target);
  // Jobs not yet begun are dropped; the one running is waited for.
  ~RegisterWorker();
  RegisterWorker(const RegisterWorker&) = delete;
  RegisterWorker& operator=(const RegisterWorker&) = delete;

  const std::string& target() const { return target_; }

  // `access` says whether the job may create a missing register file.
  void post(RegisterAccess access, Job job);

 private:
  void run();

  const std::string target_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<RegisterAccess, Job>> jobs_;
  bool stopping_ = false;
  std::unique_ptr<DumpRegister> register_;  // only touched on the thread
  std::thread thread_;
};

}  // namespace zorvel
