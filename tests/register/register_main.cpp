// The test program's main: one private PostgreSQL server for every test.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "register/postgres_connection.h"
#include "register_fixture.h"

namespace zorvel::test {
namespace {

std::unique_ptr<PrivatePostgres> server;
bool running = false;

class PostgresEnvironment : public testing::Environment {
 public:
  // A failed start is only recorded, not asserted, so the SQLite tests still run; the object stays
  // alive for its log.
  void SetUp() override {
    server = std::make_unique<PrivatePostgres>();
    running = server->Start();
  }
  void TearDown() override { server.reset(); }
};

}  // namespace

PrivatePostgres* SharedPostgres() { return server.get(); }
bool SharedPostgresRunning() { return running; }

// Names run register_1, register_2 and so on. The connection goes to the postgres database because
// the new one does not exist yet. After a failure the string is still returned, with the test
// already marked failed.
std::string NewPostgresDatabase() {
  static std::atomic<int> databases = 0;
  const std::string name = "register_" + std::to_string(++databases);
  Result<std::unique_ptr<SqlConnection>> admin = OpenPostgresConnection(server->ConnectionString("postgres"));
  EXPECT_TRUE(admin.ok()) << admin.error().message;
  if (!admin.ok()) return server->ConnectionString(name);
  // The name is the test's own counter, not outside input.
  Result<void> made = (*admin)->ExecuteScript("CREATE DATABASE " + name);
  EXPECT_TRUE(made.ok()) << made.error().message;
  return server->ConnectionString(name);
}

}  // namespace zorvel::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // GoogleTest takes ownership of the environment and deletes it, so it must come from new.
  testing::AddGlobalTestEnvironment(new zorvel::test::PostgresEnvironment);
  return RUN_ALL_TESTS();
}
