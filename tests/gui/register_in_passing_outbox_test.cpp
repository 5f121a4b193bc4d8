// Reports made while the team's server is stopped: the status line says in
// the window's own words that the server is out of reach and how many
// readings wait in the outbox; libpq's text is only in the tooltip. Once the
// server is back the next report sends what waited.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>

#include "gui/register_in_passing_status.h"
#include "private_postgres.h"
#include "register/open_register.h"
#include "register/postgres_connection.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(ZORVEL_SOURCE_DIR) / "samples";
const char* const kFirst = "КС-35714 №17986 14.09.2023 16-05.rpk";
const char* const kSecond = "КС-35714 №17986 29.09.2023 16-05.rpk";

class RegisterInPassingOutboxTest : public WindowTest {
 protected:
  void SetUp() override {
    InstallProgramData();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(server_.Start()) << server_.log();
    Result<std::unique_ptr<SqlConnection>> admin = OpenPostgresConnection(server_.ConnectionString("postgres"));
    ASSERT_TRUE(admin.ok()) << admin.error().message;
    ASSERT_TRUE((*admin)->ExecuteScript("CREATE DATABASE team").ok());
    target_ = server_.ConnectionString("team");
    ASSERT_TRUE(OpenRegister(target_, RegisterAccess::kCreateIfMissing).ok());
    for (const char* name : {kFirst, kSecond}) fs::copy(kSamples / name, work() / name);
    WriteSettings({{kKeyRegister, target_}, {kKeyReportsFolder, reports_.path().string()}});
  }

  void Report(const char* name) {
    const std::size_t before = desktop_.opened.size();
    Select(name);
    QTest::keyClick(window_.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return desktop_.opened.size() > before; })) << StatusLine()->text().toStdString();
    ASSERT_TRUE(window_->registerInPassing().waitUntilIdle(15000));
    QCoreApplication::processEvents();
  }

  std::size_t TeamDumps() const {
    Result<std::unique_ptr<DumpRegister>> team = OpenRegister(target_, RegisterAccess::kExisting);
    if (!team) {
      ADD_FAILURE() << team.error().message;
      return 0;
    }
    Result<std::vector<std::string>> digests = (*team)->Digests();
    return digests ? digests->size() : 0;
  }

  test::PrivatePostgres server_;
  std::string target_;
  TestFolder reports_;
};

TEST_F(RegisterInPassingOutboxTest, AStoppedServerIsNamedInRussianWithTheReadingsWaitingAndTheyGoOnceItIsBack) {
  server_.Stop();
  // libpq's own words for the stopped server, as the register hands them on.
  Result<std::unique_ptr<DumpRegister>> refused = OpenRegister(target_, RegisterAccess::kExisting);
  ASSERT_FALSE(refused.ok());
  const std::string raw = refused.error().message;
  const QString libpq_words = QString::fromStdString(raw.substr(raw.rfind(':') + 1)).trimmed();
  ASSERT_FALSE(libpq_words.isEmpty()) << raw;

  Open();
  Activate();
  Report(kFirst);
  if (HasFatalFailure()) return;
  QString status = StatusLine()->text();
  EXPECT_TRUE(status.startsWith(QString::fromUtf8("Отчет создан: "))) << status.toStdString();
  EXPECT_TRUE(status.contains(QString::fromUtf8("недоступен: сервер не запущен"))) << status.toStdString();
  EXPECT_TRUE(status.contains(QString::fromUtf8("ждут отправки: 1."))) << status.toStdString();
  EXPECT_FALSE(status.contains(libpq_words)) << status.toStdString();
  EXPECT_TRUE(StatusLine()->toolTip().contains(libpq_words)) << StatusLine()->toolTip().toStdString();

  // The earlier reading still waits: the count is of the outbox, not of this report.
  Report(kSecond);
  if (HasFatalFailure()) return;
  status = StatusLine()->text();
  EXPECT_TRUE(status.contains(QString::fromUtf8("ждут отправки: 2."))) << status.toStdString();
  EXPECT_EQ(status.count(QString::fromUtf8(kRegisterProblemStart)), 1) << status.toStdString();

  ASSERT_TRUE(server_.Restart()) << server_.log();
  Report(kFirst);
  if (HasFatalFailure()) return;
  status = StatusLine()->text();
  EXPECT_FALSE(status.contains(QString::fromUtf8(kRegisterProblemStart))) << status.toStdString();
  EXPECT_EQ(TeamDumps(), 2u);
}

}  // namespace
}  // namespace zorvel
