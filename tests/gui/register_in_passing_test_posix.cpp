// What the window saves and reports reaches the register of its settings, as
// the command line's reading and report do, under the same setting; a
// register that fails is named and never stops the saving.
#include <QTest>

#include "../acquisition/emulated_reader.h"
#include "gui/register_in_passing_status.h"
#include "register/open_register.h"
#include "sample_dumps.h"
#include "simulator/simulator.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// Drives one window through both ways a dump can reach the register, a saved reading and a report,
// so that each test only chooses the settings and checks what is left in the register file and on
// the status line.
class RegisterInPassingTest : public WindowTest {
 protected:
  // A reading from the emulated reader saved with Ctrl+S, then a report of a
  // sample dump made with Ctrl+E.
  void SaveAReadingAndReportASample(std::vector<std::pair<std::string, std::string>> settings) {
    InstallProgramData();
    fs::copy(sample_, work() / sample_.filename());
    EmulatorSettings emulated;
    emulated.image = Simulate(DeviceModel::kV5B, 21, DumpKind::kOther).image;
    EmulatedReader reader(emulated);
    // The device name exists only once the emulated reader does, so it is added here to the
    // caller's settings, and the file is written before the window opens.
    settings.emplace_back(kKeyPorts, reader.device());
    settings.emplace_back(kKeyReportsFolder, reports_.path().string());
    WriteSettings(settings);
    MainWindowOptions options;
    // The options hold a pointer, so the timing is a fixture member and outlives this function.
    options.reader_timing = &timing_;
    MainWindow& w = Open(options);
    Activate();

    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kReadingStored; }))
        << StatusLine()->text().toStdString();
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(BrowsingMode()) << StatusLine()->text().toStdString();
    // Copied now, because the report made next puts its own text on the same status line.
    saved_status_ = StatusLine()->text();

    Select(sample_.filename().string());
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    // Three waits in order: the report has been opened, the register work has gone idle, and the
    // events still queued in this thread have run. Without the last two a test could read the
    // register or the status line too early.
    ASSERT_TRUE(WaitUntil([&] { return !desktop_.opened.empty(); })) << StatusLine()->text().toStdString();
    ASSERT_TRUE(w.registerInPassing().waitUntilIdle(15000));
    QCoreApplication::processEvents();
  }

  // ASSERT macros cannot be used in a function that returns a value, so a failed opening is
  // recorded with ADD_FAILURE and counted as 0.
  std::size_t StoredDumps(const fs::path& file) const {
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(file.string(), RegisterAccess::kExisting);
    if (!opened) {
      ADD_FAILURE() << opened.error().message;
      return 0;
    }
    Result<std::vector<std::string>> digests = (*opened)->Digests();
    return digests ? digests->size() : 0;
  }

  const fs::path sample_ = test::SampleDumps().at(0);
  ReaderTiming timing_ = FastTiming();
  TestFolder reports_;
  TestFolder registers_;
  QString saved_status_;
};

TEST_F(RegisterInPassingTest, ASavedReadingAndAReportMadeReachTheRegister) {
  const fs::path register_file = registers_.path() / "реестр.sqlite";
  SaveAReadingAndReportASample({{kKeyRegister, register_file.string()}});
  // One digest from the emulated reading and one from the sample; if either path missed the
  // register, the count would be below 2.
  EXPECT_EQ(StoredDumps(register_file), 2u);
}

TEST_F(RegisterInPassingTest, TheSettingStopsBoth) {
  const fs::path register_file = registers_.path() / "реестр.sqlite";
  SaveAReadingAndReportASample({{kKeyRegister, register_file.string()}, {kKeyAddToRegister, "0"}});
  // No file may appear at all, neither at the configured path nor under the default name in the
  // program's folder.
  EXPECT_FALSE(fs::exists(register_file));
  EXPECT_FALSE(fs::exists(program() / kRegisterFileName));
}

TEST_F(RegisterInPassingTest, ARegisterThatFailsIsNamedAndTheDumpsAreSavedAllTheSame) {
  const fs::path not_a_register = registers_.path() / "чужой.sqlite";
  WriteBytes(not_a_register, "не реестр");
  SaveAReadingAndReportASample({{kKeyRegister, not_a_register.string()}});
  EXPECT_TRUE(saved_status_.startsWith(QString::fromUtf8("Файл \""))) << saved_status_.toStdString();
  const QString status = StatusLine()->text();
  // Said after the report's own status, which still names the workbook.
  EXPECT_TRUE(status.startsWith(QString::fromUtf8("Отчет создан: "))) << status.toStdString();
  // The saving and the report both meet the bad register, yet the final status carries the notice
  // once.
  EXPECT_EQ(status.count(QString::fromUtf8("Дамп не добавлен в реестр: ")), 1) << status.toStdString();
  EXPECT_TRUE(status.contains(QString::fromUtf8("чужой.sqlite"))) << status.toStdString();
  // The foreign file must keep its bytes: a failed opening may not overwrite it with a new
  // register.
  EXPECT_EQ(ReadBytes(not_a_register), "не реестр");
}

}  // namespace
}  // namespace zorvel
