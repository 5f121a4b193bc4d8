#pragma once
// The register as the window reaches it: every query runs on one thread of
// its own, in the order asked, so the window never waits on a database. The
// register is opened on that thread at the first job and kept open; a job
// that fails closes it, so the next one opens it anew (a server back after
// a restart, or after it stopped answering, is found again).
//
// The window never waits for this thread either: a worker that is replaced
// or closed lets go of its thread, which ends by itself once the job under
// way returns (no later than the register's deadlines allow).
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "base/result.h"
#include "register/dump_register.h"
#include "register/open_register.h"
#include "register/register_deadlines.h"

namespace zorvel {

class RegisterWorker {
 public:
  // The register opened, or why it could not be; the job reports its own
  // outcome, and returns false when the register failed under it.
  using Job = std::function<bool(Result<DumpRegister*> opened)>;

  // `target`: a file path or a connection string (open_register.h).
  explicit RegisterWorker(std::string target, const RegisterDeadlines& deadlines = {},
                          const PostgresRegisterPlace& place = {});
  // Jobs not yet begun are dropped; the one running is not waited for.
  ~RegisterWorker();
  RegisterWorker(const RegisterWorker&) = delete;
  RegisterWorker& operator=(const RegisterWorker&) = delete;

  const std::string& target() const;

  // `access` says whether the job may create a missing register file. When
  // `wanted` says no as the job's turn comes, the register is not even
  // opened for it: `dropped` is called instead, on the worker's thread.
  void post(RegisterAccess access, Job job, std::function<bool()> wanted = {}, std::function<void()> dropped = {});

  // At the program's end: waits up to `limit` for the threads of every
  // worker let go to end; false when one is still waiting on its register.
  static bool WaitForThreadsLetGo(std::chrono::milliseconds limit);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace zorvel
