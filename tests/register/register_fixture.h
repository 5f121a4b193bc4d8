#pragma once
// A fresh register per test, on the engine the test is run for: an SQLite
// file in a test folder, or a new database on the private PostgreSQL server
// that the whole test program shares.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/utf8_path.h"
#include "private_postgres.h"
#include "register/dump_register.h"
#include "register/open_register.h"
#include "register/postgres_connection.h"
#include "register/sql_connection.h"
#include "register/sqlite_connection.h"
#include "test_folder.h"
#include "workspace/data_locations.h"

namespace zorvel::test {

// The server of this test program, started before the first test; null when
// it could not start (the PostgreSQL tests then fail with its log).
PrivatePostgres* SharedPostgres();
bool SharedPostgresRunning();

// A new empty database on the shared server; its connection string.
std::string NewPostgresDatabase();

inline DataLocations ProgramLocations() { return LocationsInOneFolder(ZORVEL_PROGRAM_DIR); }

inline std::string EngineName(const testing::TestParamInfo<SqlEngine>& info) {
  return info.param == SqlEngine::kSqlite ? "Sqlite" : "Postgres";
}

class RegisterTest : public testing::TestWithParam<SqlEngine> {
 protected:
  void SetUp() override {
    if (GetParam() == SqlEngine::kPostgres) {
      ASSERT_TRUE(SharedPostgresRunning()) << "PostgreSQL did not start:\n" << SharedPostgres()->log();
    }
    target_ = NewTarget();
  }

  // Another empty register on the same engine.
  std::string NewTarget() {
    static int files = 0;
    if (GetParam() == SqlEngine::kSqlite)
      return PathToUtf8(folder_.path() / ("register" + std::to_string(++files) + ".sqlite"));
    return NewPostgresDatabase();
  }

  std::unique_ptr<DumpRegister> Open(const std::string& target) {
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target, RegisterAccess::kCreateIfMissing);
    EXPECT_TRUE(opened.ok()) << opened.error().message;
    return opened.ok() ? std::move(*opened) : nullptr;
  }
  std::unique_ptr<DumpRegister> Open() { return Open(target_); }

  // The register's database itself, past DumpRegister: to look at or damage
  // what it stores.
  std::unique_ptr<SqlConnection> Raw() {
    Result<std::unique_ptr<SqlConnection>> raw =
        GetParam() == SqlEngine::kSqlite ? OpenSqliteConnection(target_, true) : OpenPostgresConnection(target_);
    EXPECT_TRUE(raw.ok()) << raw.error().message;
    return raw.ok() ? std::move(*raw) : nullptr;
  }

  // The same as an older program saw it: on PostgreSQL, the tables of
  // register versions up to 6 were made in public.
  std::unique_ptr<SqlConnection> RawOfAnOlderProgram() {
    if (GetParam() == SqlEngine::kSqlite) return Raw();
    Result<std::unique_ptr<SqlConnection>> raw = OpenPostgresConnection(target_, {}, {.schema = "public", .group = ""});
    EXPECT_TRUE(raw.ok()) << raw.error().message;
    return raw.ok() ? std::move(*raw) : nullptr;
  }

  TestFolder folder_;
  std::string target_;
};

// A portable program folder with the shipped data: its register is
// register.sqlite beside the settings.
inline std::filesystem::path ProgramFolderCopy(const std::filesystem::path& where) {
  namespace fs = std::filesystem;
  const fs::path folder = where / "program";
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(ZORVEL_PROGRAM_DIR)) {
    // Not the executables, and not a register that other tests' reports left
    // in the shared program folder, nor an outbox: a test counts what its own
    // reports add.
    const std::string name = PathToUtf8(entry.path().filename());
    if (entry.is_regular_file() && name.rfind("zorvel", 0) != 0 && name.rfind("register.sqlite", 0) != 0 &&
        name.rfind("outbox.sqlite", 0) != 0) {
      fs::copy_file(entry.path(), folder / entry.path().filename());
    }
  }
  return folder;
}

}  // namespace zorvel::test
