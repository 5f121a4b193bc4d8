// Waits on the register's database are bounded: a PostgreSQL server that
// stops answering fails each call at its deadline and serves again once it
// goes on; the limits the session gives the server are kept by the server;
// an SQLite writer waits for another's lock only as long as it is told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "register/dump_import.h"
#include "register/open_register.h"
#include "register/postgres_connection.h"
#include "register/sqlite_connection.h"
#include "register_fixture.h"
#include "sample_dumps.h"

namespace zorvel::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kNoAnswer = "не отвечает";

// How long `call` took, beside what it gave.
template <typename T>
std::pair<T, Clock::duration> Timed(const std::function<T()>& call) {
  const Clock::time_point start = Clock::now();
  T outcome = call();
  return {std::move(outcome), Clock::now() - start};
}

std::string Seconds(Clock::duration span) { return std::to_string(std::chrono::duration<double>(span).count()) + " s"; }

// The shared server stopped for the guard's life, resumed whatever the test
// does meanwhile.
class StoppedServer {
 public:
  StoppedServer() : stopped_(SharedPostgres()->Pause()) {}
  ~StoppedServer() { Resume(); }
  StoppedServer(const StoppedServer&) = delete;
  StoppedServer& operator=(const StoppedServer&) = delete;
  bool stopped() const { return stopped_; }
  void Resume() {
    if (stopped_) SharedPostgres()->Resume();
    stopped_ = false;
  }

 private:
  bool stopped_;
};

class PostgresDeadlineTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SharedPostgresRunning()) << "PostgreSQL did not start:\n" << SharedPostgres()->log();
    target_ = NewPostgresDatabase();
  }

  // Short enough for a test, long enough for a loaded machine to meet them.
  static RegisterDeadlines Short() {
    RegisterDeadlines limits;
    limits.connect = 1s;
    limits.statement = 500ms;
    limits.grace = 500ms;
    limits.lock_wait = 2500ms;
    limits.idle_in_transaction = 1s;
    return limits;
  }

  std::unique_ptr<SqlConnection> Connect(const RegisterDeadlines& limits) {
    Result<std::unique_ptr<SqlConnection>> opened = OpenPostgresConnection(target_, limits);
    EXPECT_TRUE(opened.ok()) << opened.error().message;
    return opened.ok() ? std::move(*opened) : nullptr;
  }

  std::string target_;
};

TEST_F(PostgresDeadlineTest, AStoppedServerFailsEachCallAtItsDeadlineAndServesAgainOnceResumed) {
  const RegisterDeadlines limits = Short();
  Result<std::unique_ptr<DumpRegister>> reg = OpenRegister(target_, RegisterAccess::kCreateIfMissing, limits);
  ASSERT_TRUE(reg.ok()) << reg.error().message;
  ASSERT_TRUE((*reg)->Cranes().ok());
  std::unique_ptr<SqlConnection> sender = Connect(limits);
  ASSERT_TRUE(sender);
  {
    StoppedServer stopped;
    ASSERT_TRUE(stopped.stopped()) << SharedPostgres()->log();

    // A query on a connection already open: no answer comes.
    auto [cranes, waited] = Timed<Result<std::vector<CraneSummary>>>([&] { return (*reg)->Cranes(); });
    ASSERT_FALSE(cranes.ok());
    EXPECT_THAT(cranes.error().message, HasSubstr(kNoAnswer));
    EXPECT_GE(waited, limits.answer()) << Seconds(waited);
    EXPECT_LT(waited, limits.answer() + 2s) << Seconds(waited);
    // The connection is dropped: the next call says so at once.
    auto [again, waited_again] = Timed<Result<std::vector<CraneSummary>>>([&] { return (*reg)->Cranes(); });
    ASSERT_FALSE(again.ok());
    EXPECT_THAT(again.error().message, HasSubstr(kNoAnswer));
    EXPECT_LT(waited_again, 200ms) << Seconds(waited_again);

    // A parameter larger than the socket takes: the send itself stalls.
    const std::string big(8 << 20, 'x');
    const SqlValue blob = SqlBlob{big};
    auto [sent, waited_sending] = Timed<Result<std::vector<SqlRow>>>([&] {
      return sender->Query("SELECT octet_length(?)", {&blob, 1});
    });
    ASSERT_FALSE(sent.ok());
    EXPECT_THAT(sent.error().message, HasSubstr(kNoAnswer));
    EXPECT_LT(waited_sending, limits.answer() + 2s) << Seconds(waited_sending);

    // A new connection: refused at the connect deadline.
    auto [fresh, waited_connecting] = Timed<Result<std::unique_ptr<DumpRegister>>>(
        [&] { return OpenRegister(target_, RegisterAccess::kExisting, limits); });
    ASSERT_FALSE(fresh.ok());
    EXPECT_THAT(fresh.error().message, HasSubstr(kNoAnswer));
    EXPECT_GE(waited_connecting, limits.connect) << Seconds(waited_connecting);
    EXPECT_LT(waited_connecting, limits.connect + 2s) << Seconds(waited_connecting);
  }
  // Resumed: the register opened anew serves, nothing else done.
  Result<std::unique_ptr<DumpRegister>> resumed = OpenRegister(target_, RegisterAccess::kExisting, limits);
  ASSERT_TRUE(resumed.ok()) << resumed.error().message;
  Result<std::vector<CraneSummary>> cranes = (*resumed)->Cranes();
  EXPECT_TRUE(cranes.ok()) << cranes.error().message;
}

TEST_F(PostgresDeadlineTest, AStatementPastItsLimitIsEndedByTheServerAndTheConnectionStays) {
  RegisterDeadlines limits = Short();
  limits.grace = 2s;  // the server's own error comes well before the client would give up
  std::unique_ptr<SqlConnection> connection = Connect(limits);
  ASSERT_TRUE(connection);
  auto [slept, waited] =
      Timed<Result<std::vector<SqlRow>>>([&] { return connection->Query("SELECT pg_catalog.pg_sleep(5)"); });
  ASSERT_FALSE(slept.ok());
  EXPECT_THAT(slept.error().message, HasSubstr("statement timeout"));
  EXPECT_THAT(slept.error().message, Not(HasSubstr(kNoAnswer)));
  EXPECT_LT(waited, limits.answer()) << Seconds(waited);
  Result<std::vector<SqlRow>> after = connection->Query("SELECT 1");
  ASSERT_TRUE(after.ok()) << after.error().message;

  // A step of the schema may take longer; the statements after it may not.
  ASSERT_TRUE(connection->BeginWrite().ok());
  Result<void> step = connection->ExecuteScript("SELECT pg_catalog.pg_sleep(1.5)");
  EXPECT_TRUE(step.ok()) << step.error().message;
  Result<std::vector<SqlRow>> next = connection->Query("SELECT pg_catalog.pg_sleep(1.5)");
  ASSERT_FALSE(next.ok());
  EXPECT_THAT(next.error().message, HasSubstr("statement timeout"));
  connection->Rollback();
}

TEST_F(PostgresDeadlineTest, AWriterWaitsForAnotherWritersLockBeyondAStatementsLimitButNotBeyondLockWait) {
  RegisterDeadlines limits = Short();
  limits.idle_in_transaction = 10s;  // the holder is idle on purpose
  std::unique_ptr<SqlConnection> first = Connect(limits);
  std::unique_ptr<SqlConnection> second = Connect(limits);
  ASSERT_TRUE(first && second);

  // Held past the statement's limit and the client's silence: still a wait.
  ASSERT_TRUE(first->BeginWrite().ok());
  std::thread releases([&] {
    std::this_thread::sleep_for(limits.answer() + 300ms);
    EXPECT_TRUE(first->Commit().ok());
  });
  auto [begun, waited] = Timed<Result<void>>([&] { return second->BeginWrite(); });
  releases.join();
  ASSERT_TRUE(begun.ok()) << begun.error().message;
  EXPECT_GE(waited, limits.answer()) << Seconds(waited);
  ASSERT_TRUE(second->Commit().ok());

  // Held past lock_wait: the server's own refusal, and the session goes on.
  ASSERT_TRUE(first->BeginWrite().ok());
  auto [refused, waited_refused] = Timed<Result<void>>([&] { return second->BeginWrite(); });
  ASSERT_FALSE(refused.ok());
  EXPECT_THAT(refused.error().message, HasSubstr("lock timeout"));
  EXPECT_GE(waited_refused, limits.lock_wait) << Seconds(waited_refused);
  EXPECT_LT(waited_refused, limits.lockAnswer()) << Seconds(waited_refused);
  first->Rollback();
  // Outside the write, a statement's own limit holds again.
  Result<std::vector<SqlRow>> slept = second->Query("SELECT pg_catalog.pg_sleep(1.5)");
  ASSERT_FALSE(slept.ok());
  EXPECT_THAT(slept.error().message, HasSubstr("statement timeout"));
}

TEST_F(PostgresDeadlineTest, ASessionLeftIdleInsideItsWriteReleasesTheLock) {
  const RegisterDeadlines limits = Short();
  std::unique_ptr<SqlConnection> suspended = Connect(limits);
  std::unique_ptr<SqlConnection> other = Connect(limits);
  ASSERT_TRUE(suspended && other);
  ASSERT_TRUE(suspended->BeginWrite().ok());
  // The server ends the idle session, and the lock with it, before lock_wait.
  auto [begun, waited] = Timed<Result<void>>([&] { return other->BeginWrite(); });
  ASSERT_TRUE(begun.ok()) << begun.error().message;
  EXPECT_GE(waited, limits.idle_in_transaction - 200ms) << Seconds(waited);
  EXPECT_LT(waited, limits.lock_wait) << Seconds(waited);
  ASSERT_TRUE(other->Commit().ok());
  Result<std::vector<SqlRow>> after = suspended->Query("SELECT 1");
  ASSERT_FALSE(after.ok());
  EXPECT_NE(after.error().message.find("Соединение с сервером реестра"), std::string::npos) << after.error().message;
  EXPECT_NE(after.error().message.find("потеряно"), std::string::npos) << after.error().message;
}

// A server that ends the register's session (a restart, an administrator)
// is named as a lost connection, not as damage of what is stored.
TEST_F(PostgresDeadlineTest, ASessionEndedByTheServerIsNamedAsALostConnection) {
  {
    Result<std::unique_ptr<DumpRegister>> made = OpenRegister(target_, RegisterAccess::kCreateIfMissing);
    ASSERT_TRUE(made.ok()) << made.error().message;
    ASSERT_TRUE(ImportDumps(**made, SampleDumps(), ProgramLocations()).ok());
  }
  Result<std::unique_ptr<DumpRegister>> reg = OpenRegister(target_, RegisterAccess::kExisting);
  ASSERT_TRUE(reg.ok()) << reg.error().message;
  std::unique_ptr<SqlConnection> admin = Connect(Short());
  ASSERT_TRUE(admin);
  ASSERT_TRUE(admin
                  ->Execute("SELECT pg_catalog.pg_terminate_backend(pid) FROM pg_catalog.pg_stat_activity WHERE "
                            "datname = pg_catalog.current_database() AND pid <> pg_catalog.pg_backend_pid()")
                  .ok());
  Result<CheckSummary> checked = (*reg)->Check();
  ASSERT_FALSE(checked.ok()) << "damaged: " << (checked.ok() ? checked->damaged.size() : 0);
  EXPECT_NE(checked.error().message.find("потеряно"), std::string::npos) << checked.error().message;
}

TEST(SqliteDeadlineTest, AWriterWaitsForAnotherWritersLockOnlyAsLongAsItIsTold) {
  TestFolder folder;
  const std::filesystem::path file = folder.path() / "register.sqlite";
  Result<std::unique_ptr<SqlConnection>> holder = OpenSqliteConnection(file, true);
  ASSERT_TRUE(holder.ok()) << holder.error().message;
  Result<std::unique_ptr<SqlConnection>> waiter = OpenSqliteConnection(file, false, 300ms);
  ASSERT_TRUE(waiter.ok()) << waiter.error().message;
  ASSERT_TRUE((*holder)->BeginWrite().ok());
  auto [begun, waited] = Timed<Result<void>>([&] { return (*waiter)->BeginWrite(); });
  EXPECT_FALSE(begun.ok());
  EXPECT_GE(waited, 300ms) << Seconds(waited);
  EXPECT_LT(waited, 2s) << Seconds(waited);
  (*holder)->Rollback();
  EXPECT_TRUE((*waiter)->BeginWrite().ok());
  (*waiter)->Rollback();
}

}  // namespace
}  // namespace zorvel::test
