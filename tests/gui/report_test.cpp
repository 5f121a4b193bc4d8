// A report requested from the window: the workbook lands in the reports folder
// and is opened; a request that has no layout file says so.
#include <xlsxwriter.h>

#include <QAbstractItemView>

#include "base/utf8_path.h"
#include "dump/rpk_file.h"
#include "gui/report_worker.h"
#include "report/layout_file.h"
#include "simulator/simulator.h"
#include "base/typed_text.h"
#include "spreadsheet/xlsx_zip.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

class ReportTest : public WindowTest {
 protected:
  // The default ВИТ-5Б layout: a template and field lines the run passes over.
  void InstallLayout(int note_lines = 2) {
    std::string text =
        "Отчет ВИТ-5Б\tШаблон.xlsx\n"
        "Проверка окна\n";
    for (int i = 0; i < note_lines; ++i) text += "Заметка\t0\t0\tNote\n";
    Result<std::string> stored = EncodeLayoutText(text);
    ASSERT_TRUE(stored) << stored.error().message;
    WriteBytes(program() / "rpV5B.dll", *stored);
    lxw_workbook* workbook = workbook_new(PathToUtf8(program() / "Шаблон.xlsx").c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_write_string(sheet, 0, 0, "Паспорт", nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  }
  TestFolder reports_;
};

TEST_F(ReportTest, RightAfterStartUpThereIsNoLayoutFile) {
  InstallLayout();
  MainWindow& w = Open();
  Activate();
  // Ctrl+E with nothing selected says just that, not that a layout is missing.
  QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Дамп не выбран: выберите в списке файл регистратора для отчета."));
  EXPECT_FALSE(w.report().running());
  EXPECT_TRUE(w.report().layoutLines().empty());
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp"));
}

TEST_F(ReportTest, ReportIsSavedInTheReportsFolderAndOpened) {
  InstallLayout();
  WriteBytes(work() / "Кран.rpk", Simulate(DeviceModel::kV5B, 8, DumpKind::kRpk).file_bytes);
  WriteSettings({{kKeyReportsFolder, reports_.path().string()}});
  MainWindow& w = Open();
  Select("Кран.rpk");

  // A second report of the same dump does not overwrite the first.
  for (const char* expected : {"Кран.xlsx", "Кран (2).xlsx"}) {
    SCOPED_TRACE(expected);
    const size_t opened = desktop_.opened.size();
    Button("BitBtn_SendToXcl")->click();
    ASSERT_TRUE(WaitUntil([&] { return desktop_.opened.size() > opened || !w.report().running(); }));
    ASSERT_TRUE(WaitUntil([&] { return desktop_.opened.size() > opened; }, 2000)) << StatusLine()->text().toStdString();
    const std::filesystem::path report = reports_.path() / expected;
    // The status names the workbook, so it can be found again.
    EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Отчет создан: ") + Q(report.string()));
    ASSERT_TRUE(std::filesystem::exists(report));
    EXPECT_EQ(ReadBytes(report).substr(0, 2), "PK");
    ASSERT_FALSE(desktop_.opened.empty());
    EXPECT_EQ(desktop_.opened.back(), QUrl::fromLocalFile(Q(report.string())));
    EXPECT_EQ(ProgressBar()->value(), 0);
    EXPECT_EQ(w.report().layoutLines().size(), 4u);
    // The window mode is the user's, not the report's.
    EXPECT_TRUE(BrowsingMode());
  }
}

TEST_F(ReportTest, AReportNoApplicationOpensSaysSoAndOffersItsFolder) {
  InstallLayout();
  WriteBytes(work() / "Кран.rpk", Simulate(DeviceModel::kV5B, 8, DumpKind::kRpk).file_bytes);
  // Reports go into a folder made on first use.
  const std::filesystem::path folder = reports_.path() / "Отчеты" / "ZORVEL";
  WriteSettings({{kKeyReportsFolder, folder.string()}});
  MainWindow& w = Open();
  EXPECT_EQ(w.report().reportsFolder(), folder);
  Select("Кран.rpk");
  desktop_.open_succeeds = false;
  desktop_.yes_answer = false;
  Button("BitBtn_SendToXcl")->click();
  ASSERT_TRUE(WaitUntil([&] { return !desktop_.questions.empty(); })) << StatusLine()->text().toStdString();
  // Declined: the status keeps saying where the report is.
  EXPECT_TRUE(
      StatusLine()->text().startsWith(QString::fromUtf8("Отчет создан: ") + Q((folder / "Кран.xlsx").string())));
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("Открыть его не удалось")));
  desktop_.questions.clear();
  desktop_.yes_answer = true;
  Button("BitBtn_SendToXcl")->click();
  ASSERT_TRUE(WaitUntil([&] { return !desktop_.questions.empty(); })) << StatusLine()->text().toStdString();
  const std::filesystem::path report = folder / "Кран (2).xlsx";
  EXPECT_TRUE(std::filesystem::exists(report));
  const QString question = desktop_.questions[0];
  EXPECT_TRUE(question.startsWith(QString::fromUtf8("Отчет создан: ") + Q(report.string()))) << question.toStdString();
  EXPECT_TRUE(question.contains(QString::fromUtf8("Открыть его не удалось")));
  // Asked, and answered yes: the folder is shown.
  ASSERT_EQ(desktop_.opened.size(), 3u);
  EXPECT_EQ(desktop_.opened[1], QUrl::fromLocalFile(Q(report.string())));
  EXPECT_EQ(desktop_.opened[2], QUrl::fromLocalFile(Q(folder.string())));

  // The folder on its own, from the window; one no file manager shows says so.
  desktop_.open_succeeds = true;
  std::filesystem::remove_all(folder);
  w.report().openReportsFolder();
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(desktop_.opened.back(), QUrl::fromLocalFile(Q(folder.string())));
  desktop_.open_succeeds = false;
  w.report().openReportsFolder();
  EXPECT_TRUE(StatusLine()->text().contains(Q(folder.string()))) << StatusLine()->text().toStdString();
}

// The second fault found by hand: after "ПКД-8 не подключено." the window was
// stuck out of browsing until a reading was saved. Driven by the keyboard
// alone, as an engineer with gloves on a laptop does it.
TEST_F(ReportTest, AfterNoReaderTheNextDumpIsReportedAndTheStatusNamesTheFile) {
  InstallLayout();
  WriteBytes(work() / "Кран.rpk", Simulate(DeviceModel::kV5B, 8, DumpKind::kRpk).file_bytes);
  WriteSettings({{kKeyReportsFolder, reports_.path().string()}, {kKeyPorts, (work() / "no-reader").string()}});
  MainWindow& w = Open();
  Activate();
  QWidget* list = FileList()->currentView();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kBrowsing && !w.reading().running(); }));
  EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("ПКД-8 не подключено.")))
      << StatusLine()->text().toStdString();
  // The dump is the list's last entry, after "..".
  QTest::keyClick(list, Qt::Key_End);
  ASSERT_EQ(Edit("Edit_FileName")->text(), QString::fromUtf8("Кран.rpk"));
  QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return !desktop_.opened.empty(); })) << StatusLine()->text().toStdString();
  const std::filesystem::path report = reports_.path() / "Кран.xlsx";
  EXPECT_TRUE(std::filesystem::exists(report));
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Отчет создан: ") + Q(report.string()));
}

// Another folder opened by Ctrl+O: nothing of the previous folder stays on
// screen, neither its passport nor what the status said about it; and a
// report of a dump that is gone from disk names the file it looked for.
TEST_F(ReportTest, AnotherFolderLeavesNothingOfThePreviousOneAndAMissingDumpIsNamed) {
  InstallLayout();
  WriteBytes(work() / "Кран.rpk", Simulate(DeviceModel::kV5B, 8, DumpKind::kRpk).file_bytes);
  TestFolder other;
  WriteSettings({{kKeyReportsFolder, reports_.path().string()}});
  MainWindow& w = Open();
  Activate();
  QWidget* list = FileList()->currentView();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_End);
  ASSERT_EQ(Edit("Edit_FileName")->text(), QString::fromUtf8("Кран.rpk"));
  ASSERT_FALSE(Edit("Edit_K_Marka")->text().isEmpty());
  w.showStatus(QString::fromUtf8("Файл \"Кран.rpk\" сохранен."));

  desktop_.chosen_folder = Q(other.path().string());
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(w.browser().workFolder(), NormaliseFolderPath(other.path().string()));
  for (QLineEdit* edit : w.passport().allEdits()) EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
  EXPECT_TRUE(StatusLine()->text().isEmpty()) << StatusLine()->text().toStdString();
  QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Дамп не выбран: выберите в списке файл регистратора для отчета."));

  // Back, the dump selected, then deleted before the list has noticed.
  desktop_.chosen_folder = Q(work().string());
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  Select("Кран.rpk");
  ASSERT_EQ(Edit("Edit_FileName")->text(), QString::fromUtf8("Кран.rpk"));
  std::filesystem::remove(work() / "Кран.rpk");
  w.report().reportClicked();
  ASSERT_TRUE(WaitUntil([&] { return !w.report().running(); }));
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("Кран.rpk"))) << StatusLine()->text().toStdString();
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("не найден"))) << StatusLine()->text().toStdString();
}

TEST_F(ReportTest, SecondRequestIsRefusedAndClosingWaitsForTheRun) {
  InstallLayout(20000);
  WriteBytes(work() / "Кран.rpk", Simulate(DeviceModel::kV5B, 8, DumpKind::kRpk).file_bytes);
  WriteSettings({{kKeyReportsFolder, reports_.path().string()}});
  MainWindow& w = Open();
  Select("Кран.rpk");
  Button("BitBtn_SendToXcl")->click();
  ASSERT_TRUE(w.report().running());
  Button("BitBtn_SendToXcl")->click();
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Отчет еще создается. Дождитесь его окончания."));

  // Closing lets the run finish and still hands the workbook over.
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.report().running());
  EXPECT_TRUE(std::filesystem::exists(reports_.path() / "Кран.xlsx"));
  EXPECT_FALSE(std::filesystem::exists(reports_.path() / "Кран (2).xlsx"));
  ASSERT_EQ(desktop_.opened.size(), 1u);
  EXPECT_EQ(desktop_.opened[0], QUrl::fromLocalFile(Q((reports_.path() / "Кран.xlsx").string())));
}

TEST_F(ReportTest, ProgressOfALongRunReachesTheWindowCoalesced) {
  // 10,000 lines make 10,000 progress reports; a window busy meanwhile gets
  // one event, and then the latest state.
  InstallLayout(10000);
  WriteBytes(work() / "Кран.rpk", Simulate(DeviceModel::kV5B, 8, DumpKind::kRpk).file_bytes);
  ReportRequest request;
  request.program_folder = program();
  request.work_folder = work();
  request.file_name = "Кран.rpk";
  request.passport[kModelEntry] = "ВИТ-5Б";
  Result<PreparedReport> prepared = PrepareReport(request);
  ASSERT_TRUE(prepared) << prepared.error().message;

  ReportWorker worker(std::move(*prepared), reports_.path() / "Кран.xlsx");
  std::atomic<int> posted{0};
  QObject::connect(&worker, &ReportWorker::progressChanged, [&posted] { ++posted; });
  worker.start();
  worker.wait();
  EXPECT_EQ(posted.load(), 1);
  const ReportProgress last = worker.takeProgress();
  EXPECT_EQ(last.status, QString::fromUtf8("Отчет создан."));
  EXPECT_EQ(last.progress, 0);
  EXPECT_TRUE(worker.outcome());
  EXPECT_TRUE(std::filesystem::exists(reports_.path() / "Кран.xlsx"));
}

TEST_F(ReportTest, ForeignDumpIsReportedFromAWorkingCopyOfWhatThePanelShows) {
  InstallProgramData();
  if (HasFatalFailure()) return;
  const std::string sample = "КБ-403 №00011474 17.12.2021 08-33.sai";
  std::filesystem::copy(std::filesystem::path(ZORVEL_SOURCE_DIR) / "samples" / sample, work() / sample);
  WriteSettings({{kKeyReportsFolder, reports_.path().string()}});
  Open();
  Select(sample);
  ASSERT_FALSE(Fields()[0].empty());

  Button("BitBtn_SendToXcl")->click();
  ASSERT_TRUE(WaitUntil([&] { return !desktop_.opened.empty(); })) << StatusLine()->text().toStdString();
  const std::filesystem::path report = reports_.path() / "КБ-403 №00011474 17.12.2021 08-33.xlsx";
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Отчет создан: ") + Q(report.string()));
  ASSERT_TRUE(std::filesystem::exists(report));
  // The working copy is the run's own, in memory: the program folder's
  // "default.tmp" belongs to a reading. The report holds the passport as the
  // edits show it; dates as the day numbers they are stored as, so only the
  // texts that are no date are looked for.
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp"));
  auto package = ZipPackage::Open(report, 64 << 20);
  ASSERT_TRUE(package.ok()) << package.error().message;
  Result<std::string> sheet = (*package)->Read("xl/worksheets/sheet1.xml");
  ASSERT_TRUE(sheet.ok()) << sheet.error().message;
  int found = 0;
  for (int tag = 1; tag <= 16; ++tag) {
    const std::string text = PassportEdit(tag)->text().toStdString();
    if (text.empty() || text.find_first_of("&<>\"'") != std::string::npos) continue;
    const TypedKind kind = ReadTypedText(text, ',').kind;
    if (kind != TypedKind::kText && kind != TypedKind::kNumber) continue;
    EXPECT_NE(sheet->find(">" + text + "<"), std::string::npos) << tag << ": " << text;
    ++found;
  }
  EXPECT_GE(found, 3);
}

}  // namespace
}  // namespace zorvel
