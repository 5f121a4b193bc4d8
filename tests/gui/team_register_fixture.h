#pragma once
// The window's test over a team register of its own: the program data
// installed, a private PostgreSQL server started for the test, and on it the
// database "team" holding the register, with the readings a visit before
// left there. The test writes the settings and opens the window itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "private_postgres.h"
#include "register/dump_import.h"
#include "register/open_register.h"
#include "register/postgres_connection.h"
#include "window_fixture.h"

namespace zorvel {

inline const char* const kEarlierSample = "КС-35714 №17986 14.09.2023 16-05.rpk";
inline const char* const kLaterSample = "КС-35714 №17986 29.09.2023 16-05.rpk";

class TeamRegisterTest : public WindowTest {
 protected:
  // `samples`: names of dumps in samples/ put in the register, each new to it.
  // The caller checks HasFatalFailure() after.
  void StartTeamRegister(std::initializer_list<const char*> samples = {}) {
    InstallProgramData();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(server_.Start()) << server_.log();
    Result<std::unique_ptr<SqlConnection>> admin = OpenPostgresConnection(server_.ConnectionString("postgres"));
    ASSERT_TRUE(admin.ok()) << admin.error().message;
    ASSERT_TRUE((*admin)->ExecuteScript("CREATE DATABASE team").ok());
    target_ = server_.ConnectionString("team");
    Result<std::unique_ptr<DumpRegister>> reg = OpenRegister(target_, RegisterAccess::kCreateIfMissing);
    ASSERT_TRUE(reg.ok()) << reg.error().message;
    if (samples.size() == 0) return;
    std::vector<std::filesystem::path> paths;
    for (const char* name : samples) paths.push_back(std::filesystem::path(ZORVEL_SOURCE_DIR) / "samples" / name);
    Result<ImportSummary> imported = ImportDumps(**reg, paths, LocationsInOneFolder(program()));
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    ASSERT_EQ(imported->added, samples.size());
  }

  test::PrivatePostgres server_;
  std::string target_;
};

}  // namespace zorvel
