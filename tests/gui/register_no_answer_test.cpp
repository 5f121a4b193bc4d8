// A team register on a PostgreSQL server that stops answering: the window
// goes on (tabs, reports, another register chosen, closing), the "Краны" view
// says the server does not answer, and once the server goes on the next
// refresh reads the register again.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>
#include <string>

#include "gui/register/register_panel.h"
#include "gui/register/register_settings_dialog.h"
#include "gui/register_controller.h"
#include "gui/register_in_passing_status.h"
#include "register/dump_import.h"
#include "register/open_register.h"
#include "register/sqlite_connection.h"
#include "team_register_fixture.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSamples = fs::path(ZORVEL_SOURCE_DIR) / "samples";
const QString kNoAnswer = QString::fromUtf8("не отвечает");

class RegisterNoAnswerTest : public TeamRegisterTest {
 protected:
  void SetUp() override {
    StartTeamRegister({kEarlierSample, kLaterSample});
    if (HasFatalFailure()) return;
    WriteSettings({{kKeyRegister, target_}, {kKeyReportsFolder, (work() / "reports").string()}});
  }
  void TearDown() override {
    Resume();
    WindowTest::TearDown();
  }

  MainWindow& OpenWithShortDeadlines() {
    MainWindowOptions options;
    options.register_deadlines.connect = 3s;
    options.register_deadlines.statement = 1500ms;
    options.register_deadlines.grace = 1500ms;
    return Open(options);
  }
  void Pause() {
    ASSERT_TRUE(server_.Pause()) << server_.log();
    paused_ = true;
  }
  void Resume() {
    if (paused_) server_.Resume();
    paused_ = false;
  }

  QAction* Action(const char* name) const { return Find<QAction>(*window_, name); }
  RegisterPanel& Panel() const { return *Find<RegisterPanel>(*window_, "Panel_Register"); }
  QTabWidget* LeftTabs() const { return Find<QTabWidget>(*window_, "TabWidget_Left"); }
  RegisterController& Controller() const { return window_->registerView(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }
  bool Settled() const { return !Controller().busy(); }
  bool SaysNoAnswer() const { return !Panel().message()->isHidden() && Panel().message()->text().contains(kNoAnswer); }
  // The cranes read, the crane's latest reading chosen and shown.
  void ShowTheLatestReading() {
    ASSERT_TRUE(WaitUntil([&] { return Settled() && Panel().cranes().rowCount() == 1; }));
    ASSERT_TRUE(Panel().chooseCrane(0));
    ASSERT_TRUE(WaitUntil([&] { return Settled() && Panel().readings().rowCount() == 2; }));
    Panel().chooseReading(1);
    ASSERT_TRUE(WaitUntil([&] { return Settled() && !Controller().shownDump().empty(); }));
  }

  bool paused_ = false;
};

TEST_F(RegisterNoAnswerTest, TheWindowGoesOnWhileTheServerIsStoppedAndReadsItAgainOnceItGoesOn) {
  OpenWithShortDeadlines();
  Activate();
  Key(Qt::Key_2, Qt::ControlModifier);
  ShowTheLatestReading();
  if (HasFatalFailure()) return;

  Pause();
  QElapsedTimer asked;
  asked.start();
  Action("Action_Refresh")->trigger();
  EXPECT_FALSE(Settled());
  // Meanwhile the files, the cranes again, and a report of the reading shown.
  Key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(LeftTabs()->currentWidget(), &window_->browser());
  Key(Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(LeftTabs()->currentWidget(), &Panel());
  Key(Qt::Key_E, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return !desktop_.opened.empty(); }, 60000)) << StatusLine()->text().toStdString();
  EXPECT_EQ(desktop_.opened.back().toLocalFile().toStdString().rfind((work() / "reports").string(), 0), 0u);
  // The report's dump goes to the stopped register in passing and fails at
  // its own deadline; on a slow build that came after the server went on
  // again and said "не отвечает" last. It is let end while the server is stopped.
  ASSERT_TRUE(window_->registerInPassing().waitUntilIdle(60000));
  QCoreApplication::processEvents();

  // The view says the server does not answer, and so does the status line
  // once nothing else speaks there: on a slow build the report may end after
  // the register's answer and say its own words last, so the register is
  // asked once more.
  ASSERT_TRUE(WaitUntil([&] { return Settled() && SaysNoAnswer(); }, 20000)) << Panel().message()->text().toStdString();
  Action("Action_Refresh")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return Settled() && SaysNoAnswer(); }, 20000)) << Panel().message()->text().toStdString();
  EXPECT_TRUE(StatusLine()->text().contains(kNoAnswer)) << StatusLine()->text().toStdString();

  // Going on, the next refresh reads the register; no restart.
  Resume();
  Action("Action_Refresh")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return Settled() && Panel().cranes().rowCount() == 1; }));
  EXPECT_TRUE(Panel().message()->isHidden()) << Panel().message()->text().toStdString();
  EXPECT_FALSE(StatusLine()->text().contains(kNoAnswer)) << StatusLine()->text().toStdString();
}

TEST_F(RegisterNoAnswerTest, AnotherRegisterIsChosenAndTheWindowClosedWithoutWaitingForTheStoppedServer) {
  const fs::path other = work() / "laptop.sqlite";
  ASSERT_TRUE(OpenRegister(other.string(), RegisterAccess::kCreateIfMissing).ok());
  OpenWithShortDeadlines();
  Activate();
  Key(Qt::Key_2, Qt::ControlModifier);
  ShowTheLatestReading();
  if (HasFatalFailure()) return;

  // The register's thread waits on the stopped server; the laptop's file is
  // read at once beside it.
  Pause();
  Action("Action_Refresh")->trigger();
  QElapsedTimer chosen;
  chosen.start();
  Action("Action_RegisterSettings")->trigger();
  auto* dialog = Find<RegisterSettingsDialog>(*window_, "Dialog_RegisterSettings");
  ASSERT_NE(dialog, nullptr);
  dialog->otherFileChoice()->setChecked(true);
  dialog->fileEdit()->setText(Q(other.string()));
  dialog->accept();
  EXPECT_LT(chosen.elapsed(), 1000);
  ASSERT_TRUE(WaitUntil([&] { return Settled() && Panel().cranes().rowCount() == 0; }, 2000));
  EXPECT_FALSE(SaysNoAnswer());

  // Back on the team's register, still stopped, and the window closed while
  // its thread waits.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Action("Action_RegisterSettings")->trigger();
  dialog = Find<RegisterSettingsDialog>(*window_, "Dialog_RegisterSettings");
  ASSERT_NE(dialog, nullptr);
  dialog->serverChoice()->setChecked(true);
  dialog->serverEdit()->setText(Q(target_));
  dialog->accept();
  EXPECT_FALSE(Settled());
  QElapsedTimer closed;
  closed.start();
  window_.reset();
  EXPECT_LT(closed.elapsed(), 1000);
}

// Another program holding an SQLite register locked: the query waits on the
// register's thread for the lock, never on the window's.
class LockedFileRegisterTest : public WindowTest {};

TEST_F(LockedFileRegisterTest, TheWindowGoesOnWhileAnotherProgramHoldsTheFileAndReadsItOnceFree) {
  InstallProgramData();
  if (HasFatalFailure()) return;
  const fs::path file = work() / "laptop.sqlite";
  {
    Result<std::unique_ptr<DumpRegister>> reg = OpenRegister(file.string(), RegisterAccess::kCreateIfMissing);
    ASSERT_TRUE(reg.ok()) << reg.error().message;
    const fs::path paths[] = {kSamples / kEarlierSample};
    ASSERT_TRUE(ImportDumps(**reg, paths, LocationsInOneFolder(program())).ok());
  }
  WriteSettings({{kKeyRegister, file.string()}});
  Result<std::unique_ptr<SqlConnection>> holder = OpenSqliteConnection(file, false);
  ASSERT_TRUE(holder.ok()) << holder.error().message;
  ASSERT_TRUE((*holder)->ExecuteScript("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;").ok());

  MainWindowOptions options;
  options.register_deadlines.lock_wait = 1500ms;
  Open(options);
  Activate();
  auto* panel = Find<RegisterPanel>(*window_, "Panel_Register");
  auto* tabs = Find<QTabWidget>(*window_, "TabWidget_Left");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
  EXPECT_TRUE(window_->registerView().busy());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentWidget(), &window_->browser());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return !window_->registerView().busy(); }));
  EXPECT_TRUE(panel->message()->text().contains(QString::fromUtf8("не прочитан")))
      << panel->message()->text().toStdString();

  holder->reset();
  Find<QAction>(*window_, "Action_Refresh")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return !window_->registerView().busy() && panel->cranes().rowCount() == 1; }));
}

}  // namespace
}  // namespace zorvel
