// Reports made while the team's server is stopped: the status line says in
// the window's own words that the server is out of reach and how many
// readings wait in the outbox; libpq's text is only in the tooltip. Once the
// server is back the next report sends what waited.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>

#include "gui/register_in_passing_status.h"
#include "register/open_register.h"
#include "team_register_fixture.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(ZORVEL_SOURCE_DIR) / "samples";

class RegisterInPassingOutboxTest : public TeamRegisterTest {
 protected:
  void SetUp() override {
    StartTeamRegister();
    if (HasFatalFailure()) return;
    for (const char* name : {kEarlierSample, kLaterSample}) fs::copy(kSamples / name, work() / name);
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
  Report(kEarlierSample);
  if (HasFatalFailure()) return;
  QString status = StatusLine()->text();
  EXPECT_TRUE(status.startsWith(QString::fromUtf8("Отчет создан: "))) << status.toStdString();
  EXPECT_TRUE(status.contains(QString::fromUtf8("недоступен: сервер не запущен"))) << status.toStdString();
  EXPECT_TRUE(status.contains(QString::fromUtf8("ждут отправки: 1."))) << status.toStdString();
  EXPECT_FALSE(status.contains(libpq_words)) << status.toStdString();
  EXPECT_TRUE(StatusLine()->toolTip().contains(libpq_words)) << StatusLine()->toolTip().toStdString();

  // The earlier reading still waits: the count is of the outbox, not of this report.
  Report(kLaterSample);
  if (HasFatalFailure()) return;
  status = StatusLine()->text();
  EXPECT_TRUE(status.contains(QString::fromUtf8("ждут отправки: 2."))) << status.toStdString();
  EXPECT_EQ(status.count(QString::fromUtf8(kRegisterProblemStart)), 1) << status.toStdString();

  ASSERT_TRUE(server_.Restart()) << server_.log();
  Report(kEarlierSample);
  if (HasFatalFailure()) return;
  status = StatusLine()->text();
  EXPECT_FALSE(status.contains(QString::fromUtf8(kRegisterProblemStart))) << status.toStdString();
  EXPECT_EQ(TeamDumps(), 2u);
}

}  // namespace
}  // namespace zorvel
