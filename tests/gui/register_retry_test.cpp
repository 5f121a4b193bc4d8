// The team's register server stopped and started again under the "Краны"
// view: the view says in its own words what failed, in which register and
// what to do, tries the server again by itself less and less often, and
// shows the cranes once the server is back, without F5 or a restart.
#include <gtest/gtest.h>

#include <QAction>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "gui/register/register_panel.h"
#include "gui/register_controller.h"
#include "register/open_register.h"
#include "team_register_fixture.h"

namespace zorvel {
namespace {

using namespace std::chrono_literals;

constexpr auto kFirstWait = 150ms;
constexpr auto kLongestWait = 600ms;

class RegisterRetryTest : public TeamRegisterTest {
 protected:
  void SetUp() override {
    StartTeamRegister({kEarlierSample, kLaterSample});
    if (HasFatalFailure()) return;
    WriteSettings({{kKeyRegister, target_}});
    MainWindowOptions options;
    options.register_deadlines.connect = 3s;
    options.register_retry.first = kFirstWait;
    options.register_retry.longest = kLongestWait;
    Open(options);
    Activate();
  }

  RegisterPanel& Panel() const { return *Find<RegisterPanel>(*window_, "Panel_Register"); }
  RegisterController& Controller() const { return window_->registerView(); }
  QString Message() const { return Panel().message()->isHidden() ? QString() : Panel().message()->text(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }
  bool CranesShown() const {
    return !Controller().busy() && Panel().cranes().rowCount() == 1 && Panel().message()->isHidden();
  }
  // The server refused: the view has said why and waits to try again.
  bool WaitingToRetry() const { return !Controller().busy() && Controller().retryDelay().has_value(); }
};

TEST_F(RegisterRetryTest, AStoppedServerIsNamedInRussianAndItsCranesComeBackByThemselvesOnceItStartsAgain) {
  Key(Qt::Key_2, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return CranesShown(); })) << Message().toStdString();
  ASSERT_TRUE(Panel().chooseCrane(0));
  ASSERT_TRUE(WaitUntil([&] { return !Controller().busy() && Panel().readings().rowCount() == 2; }));

  // The connection the view held is lost first; the next try finds no server.
  server_.Stop();
  Key(Qt::Key_F5);
  ASSERT_TRUE(WaitUntil([&] { return WaitingToRetry(); })) << Message().toStdString();
  EXPECT_TRUE(Message().contains(QString::fromUtf8("соединение с сервером потеряно"))) << Message().toStdString();
  ASSERT_TRUE(WaitUntil([&] { return WaitingToRetry() && Message().contains(QString::fromUtf8("недоступен")); }))
      << Message().toStdString();
  const QString said = Message();
  EXPECT_TRUE(said.contains(QString::fromUtf8("недоступен: сервер не запущен"))) << said.toStdString();
  EXPECT_TRUE(said.contains(Q(ShownRegisterTarget(target_)))) << "which register";
  EXPECT_TRUE(said.contains(QString::fromUtf8("Проверьте, что сервер запущен"))) << "what to do";
  EXPECT_EQ(said.count(Q(ShownRegisterTarget(target_))), 1) << said.toStdString();
  for (const char* libpq : {"failed", "No such file", "Is the server", "socket"}) {
    EXPECT_FALSE(said.contains(QString::fromUtf8(libpq))) << said.toStdString();
  }
  EXPECT_TRUE(Panel().message()->toolTip().contains("socket")) << "libpq's words stay in the details";
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("недоступен"))) << StatusLine()->text().toStdString();

  // Tried again by itself, each wait longer than the one before, to the longest.
  std::vector<std::chrono::milliseconds> waits;
  ASSERT_TRUE(WaitUntil([&] {
    if (const auto wait = Controller().retryDelay(); wait && (waits.empty() || waits.back() != *wait)) {
      waits.push_back(*wait);
    }
    return !waits.empty() && waits.back() == kLongestWait;
  })) << Message().toStdString();
  EXPECT_TRUE(std::is_sorted(waits.begin(), waits.end()));
  EXPECT_GE(waits.size(), 2u);
  EXPECT_TRUE(Message().contains(QString::fromUtf8("Следующая попытка через"))) << Message().toStdString();
  // F5 tries at once and starts the waits again from the shortest.
  Key(Qt::Key_F5);
  ASSERT_TRUE(WaitUntil([&] { return WaitingToRetry() && Controller().retryDelay() == kFirstWait; }));

  // Behind the files nothing is tried; back in front, at once.
  Key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_FALSE(Controller().retryDelay().has_value());
  Key(Qt::Key_2, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return WaitingToRetry(); }));

  ASSERT_TRUE(server_.Restart()) << server_.log();
  ASSERT_TRUE(WaitUntil([&] { return CranesShown(); }, 30000)) << Message().toStdString();
  EXPECT_FALSE(Controller().retryDelay().has_value());
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("Кранов в реестре: 1"))) << StatusLine()->text().toStdString();
  // The crane chosen before is chosen again, with its readings.
  EXPECT_EQ(Panel().chosenCrane(), std::optional<int>(0));
  ASSERT_TRUE(WaitUntil([&] { return !Controller().busy() && Panel().readings().rowCount() == 2; }));
}

}  // namespace
}  // namespace zorvel
