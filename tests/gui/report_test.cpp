// A report requested from the window: the workbook lands in the reports folder
// and is opened; a request that has no layout file says so.
#include <xlsxwriter.h>

#include "dump/rpk_file.h"
#include "report/layout_file.h"
#include "gui/report_worker.h"
#include "simulator/simulator.h"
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
    lxw_workbook* workbook = workbook_new((program() / "Шаблон.xlsx").c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_write_string(sheet, 0, 0, "Паспорт", nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  }
  TestFolder reports_;
};

TEST_F(ReportTest, RightAfterStartUpThereIsNoLayoutFile) {
  InstallLayout();
  TForm_main& w = Open();
  w.BitBtn_SendToXcl->click();
  EXPECT_EQ(w.Label_Status->text(), QString::fromUtf8("Нет библиотеки."));
  EXPECT_FALSE(w.ReportRunning());
  EXPECT_TRUE(w.LayoutLines.empty());
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp"));
}

TEST_F(ReportTest, ReportIsSavedInTheReportsFolderAndOpened) {
  InstallLayout();
  WriteBytes(work() / "Кран.rpk", Simulate(DeviceModel::kV5B, 8, DumpKind::kRpk).file_bytes);
  WriteSettings({{kKeyReportsFolder, reports_.path().string()}});
  TForm_main& w = Open();
  Select("Кран.rpk");

  // A second report of the same dump does not overwrite the first.
  for (const char* expected : {"Кран.xlsx", "Кран (2).xlsx"}) {
    SCOPED_TRACE(expected);
    const size_t opened = desktop_.opened.size();
    w.BitBtn_SendToXcl->click();
    ASSERT_TRUE(WaitUntil([&] { return desktop_.opened.size() > opened || !w.ReportRunning(); }));
    ASSERT_TRUE(WaitUntil([&] { return desktop_.opened.size() > opened; }, 2000))
        << w.Label_Status->text().toStdString();
    EXPECT_EQ(w.Label_Status->text(), QString::fromUtf8("Отчет создан."));
    const std::filesystem::path report = reports_.path() / expected;
    ASSERT_TRUE(std::filesystem::exists(report));
    EXPECT_EQ(ReadBytes(report).substr(0, 2), "PK");
    ASSERT_FALSE(desktop_.opened.empty());
    EXPECT_EQ(desktop_.opened.back(), QUrl::fromLocalFile(Q(report.string())));
    EXPECT_EQ(w.ProgressBar_Main->value(), 0);
    EXPECT_EQ(w.LayoutLines.size(), 4u);
    // The window mode is the user's, not the report's.
    EXPECT_TRUE(w.BrowsingMode());
  }
}

TEST_F(ReportTest, SecondRequestIsRefusedAndClosingWaitsForTheRun) {
  InstallLayout(20000);
  WriteBytes(work() / "Кран.rpk", Simulate(DeviceModel::kV5B, 8, DumpKind::kRpk).file_bytes);
  WriteSettings({{kKeyReportsFolder, reports_.path().string()}});
  TForm_main& w = Open();
  Select("Кран.rpk");
  w.BitBtn_SendToXcl->click();
  ASSERT_TRUE(w.ReportRunning());
  w.BitBtn_SendToXcl->click();
  EXPECT_EQ(w.Label_Status->text(), QString::fromUtf8("Отчет еще создается. Дождитесь его окончания."));

  // Closing lets the run finish and still hands the workbook over.
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.ReportRunning());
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
  request.passport[0] = "ВИТ-5Б";
  Result<PreparedReport> prepared = PrepareReport(request);
  ASSERT_TRUE(prepared) << prepared.error().message;

  ReportWorker worker(std::move(*prepared), reports_.path() / "Кран.xlsx");
  std::atomic<int> posted{0};
  QObject::connect(&worker, &ReportWorker::ProgressChanged, [&posted] { ++posted; });
  worker.Start();
  worker.Wait();
  EXPECT_EQ(posted.load(), 1);
  const ReportProgress last = worker.TakeProgress();
  EXPECT_EQ(last.status, QString::fromUtf8("Отчет создан."));
  EXPECT_EQ(last.progress, 0);
  EXPECT_TRUE(worker.Outcome());
  EXPECT_TRUE(std::filesystem::exists(reports_.path() / "Кран.xlsx"));
}

TEST_F(ReportTest, ForeignDumpIsReportedFromAWorkingCopyOfWhatThePanelShows) {
  // The installed program folder: version map, layout files, templates.
  const std::filesystem::path installed = ZORVEL_PROGRAM_DIR;
  if (!std::filesystem::exists(installed / "VersionRP.ini")) GTEST_SKIP() << "no installed data in " << installed;
  for (const auto& entry : std::filesystem::directory_iterator(installed)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".dll" || ext == ".ini" || ext == ".xlsx") std::filesystem::copy(entry.path(), program());
  }
  const std::string sample = "КБ-403 №00011474 17.12.2021 08-33.sai";
  std::filesystem::copy(std::filesystem::path(ZORVEL_SOURCE_DIR) / "samples" / sample, work() / sample);
  WriteSettings({{kKeyReportsFolder, reports_.path().string()}});
  TForm_main& w = Open();
  Select(sample);
  ASSERT_FALSE(w.PassportFields[0].empty());

  w.BitBtn_SendToXcl->click();
  ASSERT_TRUE(WaitUntil([&] { return !desktop_.opened.empty(); })) << w.Label_Status->text().toStdString();
  EXPECT_EQ(w.Label_Status->text(), QString::fromUtf8("Отчет создан."));
  EXPECT_TRUE(std::filesystem::exists(reports_.path() / "КБ-403 №00011474 17.12.2021 08-33.xlsx"));
  // The working copy carries the model and the passport as the edits show it.
  PassportFields copied{};
  ASSERT_TRUE(ReadPassportBlock(program() / "default.tmp", copied, 0, 16));
  EXPECT_EQ(copied[0], w.PassportFields[0]);
  for (int tag = 1; tag <= 16; ++tag) EXPECT_EQ(copied[static_cast<size_t>(tag)], w.PassportEdit(tag)->text().toStdString());
}

}  // namespace
}  // namespace zorvel
