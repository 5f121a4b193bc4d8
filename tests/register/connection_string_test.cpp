// Which register texts are connection strings is libpq's own decision, and
// no message, JSON or trace line shows a password, however the string fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "command_run.h"
#include "process_variables.h"
#include "register/open_register.h"
#include "register/postgres_connection.h"
#include "register_fixture.h"
#include "test_folder.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;

TEST(ConnectionString, LibpqDecidesWhatIsAConnectionAndAnythingElseIsAPath) {
  struct Case {
    std::string text;
    bool connection;
  };
  const Case cases[] = {
      {"postgresql://team@db.example/register?sslmode=verify-full", true},
      {"postgres:///register", true},
      {"host=db.example dbname=register", true},
      {"service=zorvel", true},
      // Keywords no list of the program's own named.
      {"gssencmode=disable host=db.example", true},
      {"  sslrootcert = /etc/ssl/team.crt dbname=register", true},
      {"password=secret", true},
      // libpq's keyword, but not a string it takes: a broken connection
      // string, not a file to make.
      {"host=/tmp dbname='unclosed", true},
      {"/home/user/register.sqlite", false},
      {"registers/a=b.sqlite", false},
      {"hosts=1.sqlite", false},
      {"register.sqlite", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsConnectionString(c.text), c.connection) << c.text;
}

// Each way a string holding a password can fail, on its own and through
// zorvel-cli: refused, and the password is nowhere.
TEST(ConnectionString, APasswordIsNeverShownWhateverFails) {
  ASSERT_TRUE(SharedPostgresRunning()) << SharedPostgres()->log();
  const std::string secret = "Sekret42";
  const std::string server = SharedPostgres()->ConnectionString("postgres");
  const std::vector<std::string> strings = {
      "postgresql://zorvel:" + secret + "@localhost/register",
      "postgresql://zorvel:" + secret + "@localhost/register?bogus=1",
      "postgresql://zorvel:" + secret + "@[::1/register",
      "postgresql://zorvel@localhost/register?password=" + secret,
      server + " password=" + secret,
      "password=" + secret,
      "password=" + secret + " host=/tmp",
      "sslpassword=" + secret + " " + server,
      "host=/tmp password='" + secret,
      "host=/tmp dbname='unclosed password=" + secret,
      "host=/tmp password=" + secret + " " + secret,
      "gssencmode=disable password=" + secret,
      server + " sslmode=bogus password=" + secret,
  };
  for (const std::string& text : strings) {
    SCOPED_TRACE(text);
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(text, RegisterAccess::kCreateIfMissing);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message.find(secret), std::string::npos) << opened.error().message;
    EXPECT_EQ(ShownRegisterTarget(text).find(secret), std::string::npos) << ShownRegisterTarget(text);

    TestFolder scratch;
    // The command's own folders, its trace among them, all in the scratch.
    SetProcessVariable("XDG_STATE_HOME", PathToUtf8(scratch.path() / "state"));
    SetProcessVariable("XDG_DATA_HOME", PathToUtf8(scratch.path() / "data"));
    SetProcessVariable("XDG_CONFIG_HOME", PathToUtf8(scratch.path() / "config"));
    const fs::path dump = scratch.path() / "one.rpk";
    std::ofstream(dump) << "not a dump";
    const fs::path here = fs::current_path();
    fs::current_path(scratch.path());
    const std::vector<std::vector<std::string>> commands = {
        {"register", "cranes", "--register", text},
        {"register", "cranes", "--json", "--register", text},
        {"register", "add", "--register", text, PathToUtf8(dump)},
        {"register", "add", "--json", "--verbose", "--register", text, PathToUtf8(dump)},
    };
    for (const std::vector<std::string>& args : commands) {
      const CliRun run = RunCli(scratch.path(), args);
      EXPECT_NE(run.exit_code, 0) << run.out << run.err;
      EXPECT_EQ(run.out.find(secret), std::string::npos) << run.out;
      EXPECT_EQ(run.err.find(secret), std::string::npos) << run.err;
    }
    fs::current_path(here);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch.path())) {
      EXPECT_EQ(PathToUtf8(entry.path()).find(secret), std::string::npos) << "a file named after the string";
      if (entry.is_regular_file()) {
        EXPECT_EQ(ReadText(entry.path()).find(secret), std::string::npos) << entry.path();
      }
    }
    UnsetProcessVariable("XDG_STATE_HOME");
    UnsetProcessVariable("XDG_DATA_HOME");
    UnsetProcessVariable("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace zorvel::test
