// Opening a register: the schema brought forward, a newer one refused, a
// database or file that is not a register left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "command_run.h"
#include "register/postgres_connection.h"
#include "register/register_schema.h"
#include "register/sqlite_connection.h"
#include "register_fixture.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;

class SchemaTest : public RegisterTest {
 protected:
  std::unique_ptr<SqlConnection> Raw() {
    Result<std::unique_ptr<SqlConnection>> raw =
        GetParam() == SqlEngine::kSqlite ? OpenSqliteConnection(target_, true) : OpenPostgresConnection(target_);
    EXPECT_TRUE(raw.ok()) << raw.error().message;
    return raw.ok() ? std::move(*raw) : nullptr;
  }
};

TEST_P(SchemaTest, AnOlderRegisterIsBroughtForwardKeepingItsData) {
  {
    auto raw = Raw();
    ASSERT_TRUE(raw);
    ASSERT_TRUE(CreateSchemaAtVersion(*raw, 1).ok());
    ASSERT_TRUE(raw->Execute("INSERT INTO cranes (model, serial, registration) VALUES ('КС-1', '1', '')").ok());
    EXPECT_EQ(RegisterSchemaVersion(*raw).value(), 1);
  }
  ASSERT_TRUE(Open());
  auto raw = Raw();
  EXPECT_EQ(RegisterSchemaVersion(*raw).value(), kRegisterSchemaVersion);
  EXPECT_EQ(raw->Query("SELECT model FROM cranes").value().size(), 1u);
  // Opened again: nothing more to do.
  ASSERT_TRUE(Open());
  EXPECT_EQ(RegisterSchemaVersion(*Raw()).value(), kRegisterSchemaVersion);
}

TEST_P(SchemaTest, ARegisterOfANewerProgramIsRefusedAndLeftAlone) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Raw()->WriteSchemaMark(kRegisterSchemaVersion + 1).ok());
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target_, RegisterAccess::kCreateIfMissing);
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().message.find("более новой версией ZORVEL"), std::string::npos) << opened.error().message;
  EXPECT_EQ(RegisterSchemaVersion(*Raw()).value(), kRegisterSchemaVersion + 1);
}

TEST_P(SchemaTest, ADatabaseOfAnotherProgramIsNoRegister) {
  ASSERT_TRUE(Raw()->ExecuteScript("CREATE TABLE invoices (number INTEGER); INSERT INTO invoices VALUES (7);").ok());
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target_, RegisterAccess::kCreateIfMissing);
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().message.find("не реестр ZORVEL"), std::string::npos) << opened.error().message;
  auto raw = Raw();
  EXPECT_EQ(CellInteger(raw->Query("SELECT number FROM invoices").value().at(0).at(0)), 7);
  EXPECT_FALSE(RegisterSchemaVersion(*raw).ok());
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres), EngineName);

TEST(SqliteRegister, AFileThatIsNoDatabaseIsRefusedUnchanged) {
  TestFolder folder;
  const fs::path file = folder.path() / "notes.sqlite";
  const std::string text = "Это не база данных, а заметки о кранах.\n";
  std::ofstream(file, std::ios::binary) << text;
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(file.string(), RegisterAccess::kCreateIfMissing);
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().message.find("не реестр ZORVEL"), std::string::npos) << opened.error().message;
  EXPECT_NE(opened.error().message.find("notes.sqlite"), std::string::npos);
  EXPECT_EQ(ReadText(file), text);
  EXPECT_FALSE(fs::exists(folder.path() / "notes.sqlite-wal"));
}

TEST(SqliteRegister, IsKeptInWalModeAndMissingOnlyWhenAskedToExist) {
  TestFolder folder;
  const fs::path file = folder.path() / "deeper" / "register.sqlite";
  Result<std::unique_ptr<DumpRegister>> missing = OpenRegister(file.string(), RegisterAccess::kExisting);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("не найден"), std::string::npos);
  EXPECT_FALSE(fs::exists(file));
  ASSERT_TRUE(OpenRegister(file.string(), RegisterAccess::kCreateIfMissing).ok());
  auto raw = OpenSqliteConnection(file, false).value();
  EXPECT_EQ(CellText(raw->Query("PRAGMA journal_mode").value().at(0).at(0)), "wal");
  EXPECT_EQ(CellInteger(raw->Query("PRAGMA application_id").value().at(0).at(0)), kRegisterApplicationId);
}

TEST(PostgresRegister, AFailingConnectionOrAPasswordInTheStringIsAClearRefusal) {
  ASSERT_TRUE(SharedPostgresRunning()) << SharedPostgres()->log();
  struct Case {
    std::string target;
    std::string message;
  };
  const Case cases[] = {
      {"host=" + (SharedPostgres()->folder() / "no-socket-here").string() + " dbname=x", "Не удалось подключиться"},
      {SharedPostgres()->ConnectionString("no_such_database"), "Не удалось подключиться"},
      {"postgresql://zorvel:secret@localhost/register", "содержит пароль"},
      {SharedPostgres()->ConnectionString("postgres") + " password=secret", "содержит пароль"},
      {"host=/tmp dbname='unclosed", "неверна"},
  };
  for (const Case& c : cases) {
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(c.target, RegisterAccess::kCreateIfMissing);
    ASSERT_FALSE(opened.ok()) << c.target;
    EXPECT_NE(opened.error().message.find(c.message), std::string::npos) << opened.error().message;
    EXPECT_EQ(opened.error().message.find("secret"), std::string::npos) << "the password is never repeated";
  }
}

TEST(RegisterTarget, ConnectionStringsAndPathsAreToldApart) {
  EXPECT_TRUE(IsConnectionString("postgresql://team@db.example/register?sslmode=verify-full"));
  EXPECT_TRUE(IsConnectionString("postgres:///register"));
  EXPECT_TRUE(IsConnectionString("host=db.example dbname=register"));
  EXPECT_TRUE(IsConnectionString("service=zorvel"));
  EXPECT_FALSE(IsConnectionString("/home/user/register.sqlite"));
  EXPECT_FALSE(IsConnectionString("registers/a=b.sqlite"));
  EXPECT_FALSE(IsConnectionString("hosts=1.sqlite"));

  DataLocations installed;
  installed.user_data = "/home/u/.local/share/zorvel";
  installed.settings_folder = "/home/u/.config/zorvel";
  EXPECT_EQ(DefaultRegisterFile(installed), fs::path("/home/u/.local/share/zorvel/register.sqlite"));
  const DataLocations portable = LocationsInOneFolder("/opt/zorvel");
  EXPECT_EQ(DefaultRegisterFile(portable), fs::path("/opt/zorvel/register.sqlite"));
  Settings settings;
  settings.register_target = "team.sqlite";
  EXPECT_EQ(RegisterTargetOf(settings, installed), "/home/u/.config/zorvel/team.sqlite");
  settings.register_target = "service=zorvel";
  EXPECT_EQ(RegisterTargetOf(settings, installed), "service=zorvel");
}

}  // namespace
}  // namespace zorvel::test
