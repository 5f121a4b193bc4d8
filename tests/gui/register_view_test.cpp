// The "Краны" view: the register's cranes beside the folder browser, a
// crane's readings, and a past reading shown, compared, reported and saved
// from the register alone, its file gone.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/compare/comparison_dialog.h"
#include "gui/logs/logs_panel.h"
#include "gui/register/counter_chart.h"
#include "gui/register/register_panel.h"
#include "gui/register/register_settings_dialog.h"
#include "gui/register_controller.h"
#include "later_visits.h"
#include "register/dump_import.h"
#include "register/open_register.h"
#include "sample_dumps.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

const fs::path kSamples = fs::path(ZORVEL_SOURCE_DIR) / "samples";
const fs::path kHistoryStart = kSamples / "КС-45717 №00001096 06.05.2023 08-31.rpk";
const fs::path kOtherOwner = kSamples / "КС-35714 №17986 29.09.2023 16-05.rpk";

// Days from `first` (dd.mm.yyyy) to `days_ago` days before today.
int DaysUntilAgo(year_month_day first, int days_ago) {
  const sys_days today = floor<days>(system_clock::now());
  return static_cast<int>((today - days{days_ago} - sys_days{first}).count());
}

class RegisterViewTest : public WindowTest {
 protected:
  void SetUp() override {
    InstallProgramData();
    if (HasFatalFailure()) return;
    // The crane of five readings over three years, last read 14 months ago:
    // due. The other owner's crane read a month ago: not due.
    const fs::path later = work() / "later";
    fs::create_directories(later);
    const int last_gap = DaysUntilAgo(year{2025} / 5 / 5, 425);
    ASSERT_GT(last_gap, 0) << "the test's dates assume a clock after mid-2026";
    later_ = test::WriteLaterVisits(kHistoryStart, {365, 365, last_gap}, later);
    ASSERT_EQ(later_.size(), 3u);
    const std::vector<fs::path> fresh =
        test::WriteLaterVisits(kOtherOwner, {DaysUntilAgo(year{2023} / 9 / 29, 30)}, later);
    ASSERT_EQ(fresh.size(), 1u);

    register_file_ = program() / "cranes.sqlite";
    Result<std::unique_ptr<DumpRegister>> reg = OpenRegister(register_file_.string(), RegisterAccess::kCreateIfMissing);
    ASSERT_TRUE(reg.ok()) << reg.error().message;
    const fs::path paths[] = {kSamples, later};
    Result<ImportSummary> imported = ImportDumps(**reg, paths, LocationsInOneFolder(program()));
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    ASSERT_TRUE(imported->refused.empty());
    // The later readings are of cranes the samples hold already.
    Result<std::vector<CraneSummary>> cranes = (*reg)->Cranes();
    ASSERT_TRUE(cranes.ok()) << cranes.error().message;
    sample_cranes_ = static_cast<int>(cranes->size());
    ASSERT_GT(sample_cranes_, 1);
    // The register is all that is left of the later readings.
    for (const fs::path& path : later_) later_bytes_.push_back(ReadBytes(path));
    fs::remove_all(later);
    WriteSettings({{kKeyRegister, register_file_.string()}, {kKeyReportsFolder, (work() / "reports").string()}});
  }

  QAction* Action(const char* name) const { return Find<QAction>(*window_, name); }
  RegisterPanel& Panel() const { return *Find<RegisterPanel>(*window_, "Panel_Register"); }
  QTabWidget* LeftTabs() const { return Find<QTabWidget>(*window_, "TabWidget_Left"); }
  RegisterController& Controller() const { return window_->registerView(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }
  bool Settled() const { return !Controller().busy(); }
  int CraneRowOf(const std::string& serial) const {
    for (int row = 0; row < Panel().cranes().rowCount(); ++row) {
      if (Panel().cranes().row(row).crane.serial == serial) return row;
    }
    ADD_FAILURE() << "no crane " << serial;
    return -1;
  }

  std::vector<fs::path> later_;
  std::vector<std::string> later_bytes_;
  fs::path register_file_;
  int sample_cranes_ = 0;  // the cranes of the dumps in samples/
};

TEST_F(RegisterViewTest, TheKeyboardAloneReachesADueCraneItsReadingsTheirComparisonAndAReport) {
  Open();
  Activate();
  // Ctrl+2: the cranes, the search field ready for typing.
  Key(Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(LeftTabs()->currentWidget(), &Panel());
  ASSERT_TRUE(WaitUntil([&] { return Settled() && Panel().cranes().rowCount() > 0; }));
  EXPECT_EQ(QApplication::focusWidget(), Panel().filterEdit());
  const int all = Panel().shownCount();
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Кранов в реестре: %1, пора посетить: %2").arg(all).arg(all - 1));

  // Tab to "Пора посетить", Space: only the cranes due for a visit.
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Panel().dueOnlyBox());
  Key(Qt::Key_Space);
  EXPECT_EQ(Panel().shownCount(), all - 1);
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("Показано кранов: %1").arg(all - 1)));
  Key(Qt::Key_Backtab);
  QTest::keyClicks(Panel().filterEdit(), "00001096");
  EXPECT_EQ(Panel().shownCount(), 1);
  // The words of its file name, "KC" in Latin letters: the same crane alone.
  Panel().filterEdit()->setText(QString::fromUtf8("kc-45717 №00001096"));
  EXPECT_EQ(Panel().shownCount(), 1);
  Panel().filterEdit()->setText(QString::fromUtf8("КС-45717"));
  EXPECT_EQ(Panel().shownCount(), 2);
  Panel().filterEdit()->setText(QString::fromUtf8("00001096"));
  // Enter: the crane; Enter again, even before its readings came: the
  // readings, the latest chosen.
  Key(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Panel().craneTable());
  ASSERT_TRUE(Panel().chosenCrane());
  const CraneRow& crane = Panel().cranes().row(*Panel().chosenCrane());
  EXPECT_TRUE(crane.due);
  EXPECT_EQ(crane.crane.readings, 5);
  Key(Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return Settled() && Panel().readings().rowCount() == 5; }));
  EXPECT_EQ(Panel().chart()->pointCount(), 5);
  EXPECT_EQ(QApplication::focusWidget(), Panel().readingTable());
  ASSERT_EQ(Panel().chosenReading(), 4);
  // Its passport and logs, from the register: the file is gone.
  ASSERT_TRUE(WaitUntil([&] { return Settled() && !Controller().shownDump().empty(); }));
  EXPECT_FALSE(fs::exists(later_.back()));
  EXPECT_EQ(Controller().shownDump().filename(), later_.back().filename());
  EXPECT_EQ(ReadBytes(Controller().shownDump()), later_bytes_.back());
  EXPECT_EQ(Edit("Edit_FileName")->text(), Q(later_.back().filename().string()));
  EXPECT_EQ(Fields()[6], "00001096");
  EXPECT_EQ(window_->logs().dump(), Controller().shownDump());
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Показано кранов: 1 из %1, пора посетить: 1").arg(all));

  // Ctrl+D: the last two readings compared.
  Key(Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return window_->findChild<ComparisonDialog*>("Dialog_Compare") != nullptr; }));
  auto* dialog = window_->findChild<ComparisonDialog*>("Dialog_Compare");
  ASSERT_TRUE(WaitUntil([&] { return !dialog->running(); }));
  ASSERT_NE(dialog->comparison(), nullptr);
  EXPECT_EQ(dialog->comparison()->new_dump.filename(), later_[2].filename());
  EXPECT_EQ(dialog->comparison()->old_dump.filename(), later_[1].filename());
  EXPECT_TRUE(dialog->comparison()->same_recorder);
  EXPECT_FALSE(dialog->comparison()->logs.empty());
  // Esc closes it; the readings have the keys again.
  QTest::keyClick(dialog, Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return window_->findChild<ComparisonDialog*>("Dialog_Compare") == nullptr; }));
  Activate();
  EXPECT_EQ(QApplication::focusWidget(), Panel().readingTable());

  // Ctrl+Home, Ctrl+E: the report of the first reading.
  Key(Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(Panel().chosenReading(), 0);
  ASSERT_TRUE(WaitUntil(
      [&] { return Settled() && Controller().shownDump().filename() == "КС-45717 №00001096 06.04.2023 08-31.rpk"; }));
  Key(Qt::Key_E, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return !desktop_.opened.empty(); }, 60000)) << StatusLine()->text().toStdString();
  const fs::path report = desktop_.opened.back().toLocalFile().toStdString();
  EXPECT_EQ(report.parent_path(), work() / "reports");
  EXPECT_EQ(report.extension(), ".xlsx");
  EXPECT_NE(report.filename().string().find("06.04.2023"), std::string::npos) << report;

  // Ctrl+1: back to the files.
  Key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(LeftTabs()->currentWidget(), &window_->browser());
  EXPECT_EQ(QApplication::focusWidget(), FileList());
}

TEST_F(RegisterViewTest, SaveAsWritesTheStoredDumpBackByteForByte) {
  Open();
  Activate();
  Action("Action_ShowCranes")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return Settled() && Panel().cranes().rowCount() > 0; }));
  ASSERT_TRUE(Panel().chooseCrane(CraneRowOf("00001096")));
  ASSERT_TRUE(WaitUntil([&] { return Settled() && Panel().readings().rowCount() == 5; }));
  Panel().chooseReading(3);
  ASSERT_TRUE(WaitUntil([&] { return Settled() && !Controller().shownDump().empty(); }));

  desktop_.save_file = Q((work() / "back.rpk").string());
  Action("Action_SaveReadingAs")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return Settled() && fs::exists(work() / "back.rpk"); }));
  EXPECT_EQ(ReadBytes(work() / "back.rpk"), later_bytes_[1]);
  EXPECT_TRUE(desktop_.errors.empty());

  // Never over the register itself.
  desktop_.save_file = Q(register_file_.string());
  const std::string before = ReadBytes(register_file_);
  Action("Action_SaveReadingAs")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return Settled() && !desktop_.errors.empty(); }));
  EXPECT_TRUE(desktop_.errors.back().contains(QString::fromUtf8("файл реестра")))
      << desktop_.errors.back().toStdString();
  EXPECT_EQ(ReadBytes(register_file_), before);
}

TEST_F(RegisterViewTest, AFileThatIsNoRegisterGivesAMessageAndTheWindowGoesOn) {
  WriteBytes(work() / "not-a-register.sqlite", std::string(4096, 'x'));
  WriteSettings({{kKeyRegister, (work() / "not-a-register.sqlite").string()}});
  Open();
  Activate();
  Key(Qt::Key_2, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return Settled() && !Panel().message()->isHidden(); }));
  EXPECT_TRUE(Panel().message()->text().contains(QString::fromUtf8("не прочитан")))
      << Panel().message()->text().toStdString();
  EXPECT_TRUE(Panel().message()->text().contains("not-a-register.sqlite"));
  EXPECT_EQ(Panel().cranes().rowCount(), 0);
  // The files are still there to work with.
  Key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(LeftTabs()->currentWidget(), &window_->browser());
}

TEST_F(RegisterViewTest, AddingAFolderSaysWhatWasAddedAndListsItsCranes) {
  const fs::path fresh = work() / "fresh.sqlite";
  WriteSettings({{kKeyRegister, fresh.string()}});
  Open();
  Activate();
  Key(Qt::Key_2, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return Settled(); }));
  EXPECT_FALSE(Panel().message()->isHidden());  // no register yet
  EXPECT_FALSE(fs::exists(fresh));

  desktop_.chosen_folder = Q(kSamples.string());
  Action("Action_AddFolder")->trigger();
  ASSERT_TRUE(
      WaitUntil([&] { return !Controller().importing() && Settled() && Panel().cranes().rowCount() > 0; }, 60000));
  ASSERT_EQ(desktop_.informations.size(), 1u);
  EXPECT_TRUE(desktop_.informations[0].contains(QString::fromUtf8("Новых дампов: %1").arg(test::SampleDumps().size())))
      << desktop_.informations[0].toStdString();
  EXPECT_EQ(Panel().cranes().rowCount(), sample_cranes_);
}

TEST_F(RegisterViewTest, TheSettingsDialogTestsTheRegisterAndKeepsNoPassword) {
  WriteSettings({{kKeyRegister, (work() / "none.sqlite").string()}});
  Open();
  Activate();
  Key(Qt::Key_2, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return Settled(); }));
  EXPECT_EQ(Panel().cranes().rowCount(), 0);

  Action("Action_RegisterSettings")->trigger();
  auto* dialog = Find<RegisterSettingsDialog>(*window_, "Dialog_RegisterSettings");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->otherFileChoice()->isChecked());
  EXPECT_EQ(dialog->fileEdit()->text(), Q((work() / "none.sqlite").string()));

  // A password in the string is refused, and the test says why a server fails.
  dialog->serverChoice()->setChecked(true);
  dialog->serverEdit()->setText("postgresql://team:secret@127.0.0.1:1/zorvel");
  dialog->accept();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->testResult()->text().contains(QString::fromUtf8("пароль")))
      << dialog->testResult()->text().toStdString();

  // The register file of the samples: the test counts its cranes.
  dialog->otherFileChoice()->setChecked(true);
  dialog->fileEdit()->setText(Q(register_file_.string()));
  dialog->testButton()->click();
  ASSERT_TRUE(WaitUntil([&] { return !dialog->testing(); }));
  EXPECT_EQ(dialog->testResult()->text(), QString::fromUtf8("Подключено: кранов в реестре %1.").arg(sample_cranes_));
  dialog->periodBox()->setValue(60);
  dialog->accept();

  ASSERT_TRUE(WaitUntil([&] { return Settled() && Panel().cranes().rowCount() == sample_cranes_; }));
  EXPECT_EQ(StoredSetting(kKeyRegister), register_file_.string());
  EXPECT_EQ(StoredSetting(kKeyVisitPeriod), "60");
  // A period of five years: only the cranes last read that long ago are due.
  for (int row = 0; row < Panel().cranes().rowCount(); ++row) {
    const CraneRow& crane = Panel().cranes().row(row);
    EXPECT_EQ(crane.due, !crane.months_since || *crane.months_since >= 60) << crane.crane.serial;
  }
}

}  // namespace
}  // namespace zorvel
