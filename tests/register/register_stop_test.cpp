// A stop ends every wait on the register's database at once, with nothing of
// the interrupted transaction kept; a wait for another writer names it; an
// import ended by an error says what it had stored before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "register/dump_import.h"
#include "register/open_register.h"
#include "register/postgres_connection.h"
#include "register/sqlite_connection.h"
#include "register_fixture.h"
#include "sample_dumps.h"
#include "simulator/simulator.h"

namespace zorvel::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::HasSubstr;

// The waits of a test: a stop flag it sets, and what it was told.
struct HeardWaits {
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::vector<std::string> said;

  RegisterWaits waits() {
    RegisterWaits w;
    w.stop = &stop;
    w.lock_wait = [this](const std::string& text) {
      std::lock_guard<std::mutex> guard(lock);
      said.push_back(text);
    };
    return w;
  }
  std::string first_said() {
    std::lock_guard<std::mutex> guard(lock);
    return said.empty() ? std::string() : said.front();
  }
};

// Sets the flag once `after` has passed, unless the test ends before.
class StopLater {
 public:
  StopLater(std::atomic<bool>& flag, Clock::duration after)
      : thread_([&flag, after] {
          std::this_thread::sleep_for(after);
          flag = true;
        }) {}

 private:
  std::jthread thread_;
};

class StopTest : public RegisterTest {
 protected:
  RegisterDeadlines Limits() const {
    RegisterDeadlines limits;
    limits.lock_wait = 30s;  // far longer than any stop below takes
    return limits;
  }

  std::unique_ptr<SqlConnection> Connect(const RegisterWaits& waits = {}) {
    Result<std::unique_ptr<SqlConnection>> raw =
        GetParam() == SqlEngine::kSqlite ? OpenSqliteConnection(target_, true, Limits().lock_wait, false, waits)
                                         : OpenPostgresConnection(target_, Limits(), {}, waits);
    EXPECT_TRUE(raw.ok()) << raw.error().message;
    return raw.ok() ? std::move(*raw) : nullptr;
  }

  std::int64_t StoredDumps() {
    std::unique_ptr<DumpRegister> reg = Open();
    Result<std::vector<std::string>> digests = reg->Digests();
    EXPECT_TRUE(digests.ok()) << digests.error().message;
    return digests.ok() ? static_cast<std::int64_t>(digests->size()) : -1;
  }

  // What the engine tells of the holder: its process, as the system or the
  // server knows it.
  std::string HolderPid(SqlConnection& holder) {
    if (GetParam() == SqlEngine::kSqlite) return std::to_string(::getpid());
    Result<std::vector<SqlRow>> pid = holder.Query("SELECT pg_catalog.pg_backend_pid()");
    EXPECT_TRUE(pid.ok()) << pid.error().message;
    return pid.ok() ? CellText((*pid)[0][0]) : std::string();
  }
};

TEST_P(StopTest, AWaitForAnotherWriterNamesItAndEndsOnAStopWithNothingBegun) {
  ASSERT_TRUE(Open());  // the schema, made before anyone waits
  std::unique_ptr<SqlConnection> holder = Connect();
  HeardWaits heard;
  std::unique_ptr<SqlConnection> waiter = Connect(heard.waits());
  ASSERT_TRUE(holder && waiter);
  ASSERT_TRUE(holder->BeginWrite().ok());
  const std::string pid = HolderPid(*holder);

  const Clock::time_point start = Clock::now();
  Result<void> begun = [&] {
    StopLater stop(heard.stop, 1500ms);
    return waiter->BeginWrite();
  }();
  const Clock::duration waited = Clock::now() - start;
  ASSERT_FALSE(begun.ok());
  EXPECT_THAT(begun.error().message, HasSubstr("прервана"));
  // Well short of the 30 s the wait would last unstopped; a slow machine
  // (sanitizers on two cores) may take seconds to get there and back.
  EXPECT_LT(waited, 15s);
  // Said once the wait went on past a second: who holds it, how long this waits.
  const std::string said = heard.first_said();
  EXPECT_THAT(said, HasSubstr("занят"));
  EXPECT_THAT(said, HasSubstr("pid " + pid));
  EXPECT_THAT(said, HasSubstr(GetParam() == SqlEngine::kSqlite ? "test_register" : "программа zorvel"));
  EXPECT_THAT(said, HasSubstr("до 30 с"));

  // The holder goes on and commits what it wrote; the stopped writer added nothing.
  ASSERT_TRUE(holder->Commit().ok());
  EXPECT_EQ(StoredDumps(), 0);
}

TEST_P(StopTest, AnImportWaitingForTheLockStopsWithWhatItHadStoredAndLeavesTheRest) {
  ASSERT_TRUE(Open());
  std::unique_ptr<SqlConnection> holder = Connect();
  ASSERT_TRUE(holder);
  ASSERT_TRUE(holder->BeginWrite().ok());
  HeardWaits heard;
  Result<std::unique_ptr<DumpRegister>> reg =
      OpenRegister(target_, RegisterAccess::kCreateIfMissing, Limits(), {}, heard.waits());
  ASSERT_TRUE(reg.ok()) << reg.error().message;
  const Clock::time_point start = Clock::now();
  Result<ImportSummary> imported = [&] {
    StopLater stop(heard.stop, 1200ms);
    return ImportDumps(**reg, SampleDumps(), ProgramLocations(), {}, &heard.stop);
  }();
  // Describing the samples first takes seconds under the sanitizers on two
  // cores; unstopped, the lock wait alone would last 30 s.
  EXPECT_LT(Clock::now() - start, 20s);
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  EXPECT_TRUE(imported->stopped);
  EXPECT_EQ(imported->added, 0u);
  holder->Rollback();
  EXPECT_EQ(StoredDumps(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, StopTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres), EngineName);

class PostgresStopTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SharedPostgresRunning()) << "PostgreSQL did not start:\n" << SharedPostgres()->log();
    target_ = NewPostgresDatabase();
  }
  std::string target_;
  TestFolder folder_;
};

// A server that stops answering is left on a stop, long before its deadline.
TEST_F(PostgresStopTest, AStopEndsTheWaitForASilentServer) {
  HeardWaits heard;
  Result<std::unique_ptr<SqlConnection>> connection = OpenPostgresConnection(target_, {}, {}, heard.waits());
  ASSERT_TRUE(connection.ok()) << connection.error().message;
  ASSERT_TRUE(SharedPostgres()->Pause()) << SharedPostgres()->log();
  const Clock::time_point start = Clock::now();
  Result<std::vector<SqlRow>> answered = [&] {
    StopLater stop(heard.stop, 500ms);
    return (*connection)->Query("SELECT 1");
  }();
  const Clock::duration waited = Clock::now() - start;
  SharedPostgres()->Resume();
  ASSERT_FALSE(answered.ok());
  EXPECT_THAT(answered.error().message, HasSubstr("прервана"));
  EXPECT_LT(waited, 2s);
}

// A session the server ends in the middle of an import (a restart, an
// administrator): the error says what was stored before it.
TEST_F(PostgresStopTest, AnImportEndedByALostConnectionSaysWhatItHadStored) {
  std::vector<std::filesystem::path> files;
  for (std::uint64_t seed = 1; seed <= 3 * kImportBatch; ++seed) {
    const SimulatedDump dump = Simulate(kAllModels[0], seed, DumpKind::kRpk);
    const std::filesystem::path file = folder_.path() / (std::to_string(seed) + ".rpk");
    std::ofstream(file, std::ios::binary) << dump.file_bytes;
    files.push_back(file);
  }
  Result<std::unique_ptr<DumpRegister>> reg = OpenRegister(target_, RegisterAccess::kCreateIfMissing);
  ASSERT_TRUE(reg.ok()) << reg.error().message;
  Result<std::unique_ptr<SqlConnection>> admin = OpenPostgresConnection(target_);
  ASSERT_TRUE(admin.ok()) << admin.error().message;
  // At the third batch the first is written and the second waits for it.
  auto end_session = [&](std::size_t done, std::size_t, const std::filesystem::path&) {
    if (done != 2 * kImportBatch) return;
    ASSERT_TRUE((*admin)
                    ->Execute("SELECT pg_catalog.pg_terminate_backend(pid) FROM pg_catalog.pg_stat_activity WHERE "
                              "datname = pg_catalog.current_database() AND pid <> pg_catalog.pg_backend_pid()")
                    .ok());
  };
  const std::filesystem::path folder[] = {folder_.path()};
  Result<ImportSummary> imported = ImportDumps(**reg, folder, ProgramLocations(), end_session, {}, 1);
  ASSERT_FALSE(imported.ok());
  EXPECT_THAT(imported.error().message, HasSubstr("потеряно"));
  EXPECT_THAT(imported.error().message, HasSubstr("До ошибки сохранено: новых дампов " + std::to_string(kImportBatch)));
}

}  // namespace
}  // namespace zorvel::test
