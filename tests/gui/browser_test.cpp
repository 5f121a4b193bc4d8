// The file list and the drive selector in the window: order, moves between
// folders by keys and by the selector.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include "dump/rpk_file.h"
#include "simulator/simulator.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

TEST_F(WindowTest, ListShowsFoldersThenDumpsInTheListOrder) {
  for (const char* folder : {"y", "!x", " x"}) std::filesystem::create_directory(work() / folder);
  // Not dumps: another extension, one in capitals.
  for (const char* file : {"а.rpk", "Я.rpk", "B.rpk", "a.sai", "a.rpk", "notes.txt", "C.RPK", "d.pkd"}) {
    WriteBytes(work() / file, "x");
  }
  WriteSettings({});
  MainWindow& w = Open();
  // Names that sort before the full stop come before ".."; a-z fold to upper
  // case, Cyrillic compares by code (Я before а).
  EXPECT_EQ(Captions(),
            (std::vector<std::string>{" x", "!x", "..", "y", "a.rpk", "a.sai", "B.rpk", "d.pkd", "Я.rpk", "а.rpk"}));
  EXPECT_EQ(w.browser().sortColumn(), 2);
  const FileListItem& dump = FileList()->item(RowOf("a.rpk"));
  EXPECT_EQ(dump.image, FileListImage::kDumpFile);
  EXPECT_EQ(dump.sub_items[kDateSubItem].size(), std::string("dd.mm.yyyy hh:mm").size());
}

TEST_F(WindowTest, ADumpHandedToTheProgramIsSelectedInItsOwnFolder) {
  // Opened from the file manager: another folder than the stored one, and a
  // Cyrillic name as the dumps have them.
  const std::filesystem::path elsewhere = work() / "Краны";
  std::filesystem::create_directory(elsewhere);
  const SimulatedDump dump = Simulate(DeviceModel::kV5B, 4, DumpKind::kRpk);
  WriteBytes(elsewhere / "КС-45717.rpk", dump.file_bytes);
  WriteBytes(elsewhere / "notes.txt", "x");
  WriteSettings({});
  MainWindow& w = Open();

  w.showGivenDump((elsewhere / "КС-45717.rpk").string());
  EXPECT_EQ(w.browser().workFolder(), elsewhere.string());
  EXPECT_EQ(Edit("Edit_FileName")->text(), QString::fromUtf8("КС-45717.rpk"));
  EXPECT_EQ(Fields(), dump.passport);

  // What cannot be shown is said, and the list stays where it was.
  w.showGivenDump((elsewhere / "notes.txt").string());
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("не дамп"))) << StatusLine()->text().toStdString();
  w.showGivenDump((elsewhere / "gone.rpk").string());
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("его нет"))) << StatusLine()->text().toStdString();
  EXPECT_EQ(w.browser().workFolder(), elsewhere.string());
  EXPECT_EQ(Fields(), dump.passport);
}

TEST_F(WindowTest, EnterGoesIntoAFolderAndBackspaceComesBack) {
  std::filesystem::create_directories(work() / "sub");
  WriteBytes(work() / "sub" / "inner.rpk", "x");
  WriteSettings({});
  MainWindow& w = Open();
  QWidget* list = FileList()->currentView();

  Select("sub");
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(w.browser().workFolder(), JoinPath(WorkFolderNormalised(), "sub"));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"..", "inner.rpk"}));
  // The selector shows the folder chain down to "sub", which is selected.
  EXPECT_EQ(DriveSelector()->currentText(), "sub");

  Select("inner.rpk");
  QTest::keyClick(FileList()->currentView(), Qt::Key_Backspace);
  EXPECT_EQ(w.browser().workFolder(), WorkFolderNormalised());
  const std::vector<std::string> captions = Captions();
  EXPECT_NE(std::find(captions.begin(), captions.end(), "sub"), captions.end());
}

TEST_F(WindowTest, HiddenEntriesAreListedOnlyWhenTheSettingsSaySo) {
  // A home folder as the list meets it, and a hidden entry one folder down.
  for (const char* folder : {".config", ".local", "sub"}) std::filesystem::create_directory(work() / folder);
  WriteBytes(work() / ".old.rpk", "x");
  WriteBytes(work() / "a.rpk", "x");
  WriteBytes(work() / "sub" / ".inner.rpk", "x");
  struct Case {
    const char* setting;  // nullptr: the key is missing
    std::vector<std::string> top, sub;
  };
  const Case cases[] = {
      {nullptr, {"..", "sub", "a.rpk"}, {".."}},
      {"0", {"..", "sub", "a.rpk"}, {".."}},
      {"1", {"..", ".config", ".local", "sub", ".old.rpk", "a.rpk"}, {"..", ".inner.rpk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "missing");
    window_.reset();
    if (c.setting) {
      WriteSettings({{kKeyShowHiddenFiles, c.setting}});
    } else {
      WriteSettings({});
    }
    Open();
    EXPECT_EQ(Captions(), c.top);
    Select("sub");
    QTest::keyClick(FileList()->currentView(), Qt::Key_Return);
    EXPECT_EQ(Captions(), c.sub);
  }
}

TEST_F(WindowTest, SelectorLeadsToTheChosenFolderOfTheChain) {
  // With the working folder …/A/B/A, the upper A leads to …/A.
  std::filesystem::create_directories(work() / "A" / "B" / "A");
  WriteSettings({{kKeyWorkFolder, (work() / "A" / "B" / "A").string()}});
  MainWindow& w = Open();
  DriveComboBox* selector = DriveSelector();
  int upper_a = -1;
  for (int i = 0; i < selector->count(); ++i) {
    if (selector->itemText(i) == "A") {
      upper_a = i;
      break;
    }
  }
  ASSERT_GE(upper_a, 0);
  const int indent = selector->indent(upper_a);
  emit selector->activated(upper_a);
  EXPECT_EQ(w.browser().workFolder(), JoinPath(WorkFolderNormalised(), "A"));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"..", "B"}));
  // The chain is rebuilt down to that A, which is now the deepest, selected item.
  EXPECT_EQ(selector->currentText(), "A");
  EXPECT_EQ(selector->indent(selector->currentIndex()), indent);
}

// Keys go to the file list from the start; Ctrl+O opens a folder through the
// system's dialog, and the folders worked in come back in the Файл menu after
// a restart, the newest first, each opened by its number.
TEST_F(WindowTest, CtrlOOpensAFolderWhichTheRecentFoldersOfferAgain) {
  TestFolder other;
  WriteBytes(other.path() / "other.rpk", "x");
  WriteSettings({});
  MainWindow& w = Open();
  Activate();
  EXPECT_TRUE(FileList()->currentView()->hasFocus());

  desktop_.chosen_folder = Q(other.path().string());
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(desktop_.folder_dialog_starts.size(), 1u);
  EXPECT_EQ(desktop_.folder_dialog_starts[0], Q(WorkFolderNormalised()));
  EXPECT_EQ(w.browser().workFolder(), NormaliseFolderPath(other.path().string()));
  EXPECT_EQ(Captions().back(), "other.rpk");
  // Cancelled: the list stays where it is.
  desktop_.chosen_folder.reset();
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(w.browser().workFolder(), NormaliseFolderPath(other.path().string()));
  EXPECT_TRUE(w.close());
  window_.reset();

  MainWindow& again = Open();
  Activate();
  auto* recent = Find<QMenu>(again, "Menu_RecentFolders");
  recent->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(recent));
  std::vector<QString> offered;
  for (QAction* action : recent->actions()) offered.push_back(action->text());
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0], "&1 " + Q(NormaliseFolderPath(other.path().string())));
  EXPECT_EQ(offered[1], "&2 " + Q(WorkFolderNormalised()));
  QTest::keyClick(recent, Qt::Key_2);
  EXPECT_EQ(again.browser().workFolder(), WorkFolderNormalised());

  // A recent folder that is gone says so and leaves the menu.
  std::filesystem::remove_all(other.path());
  recent->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(recent));
  QTest::keyClick(recent, Qt::Key_2);
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("не найдена"))) << StatusLine()->text().toStdString();
  EXPECT_EQ(again.browser().workFolder(), WorkFolderNormalised());
  recent->popup(QPoint(0, 0));
  EXPECT_EQ(recent->actions().size(), 1);
  recent->hide();
}

// A first start on a folder without dumps says where they come from; the
// hint goes once a dump is there.
TEST_F(WindowTest, AFolderWithoutDumpsSaysWhereDumpsComeFrom) {
  std::filesystem::create_directory(work() / "sub");
  WriteSettings({});
  MainWindow& w = Open();
  Activate();
  QLabel* hint = FileList()->emptyHint();
  ASSERT_TRUE(WaitUntil([&] { return hint->isVisible(); }, 2000));
  EXPECT_TRUE(hint->text().contains("Ctrl+O")) << hint->text().toStdString();
  EXPECT_TRUE(hint->text().contains("Ctrl+R")) << hint->text().toStdString();
  // Under the entries there are, not over them.
  QAbstractItemView* view = FileList()->currentView();
  const QRect last = view->visualRect(view->model()->index(FileList()->count() - 1, 0));
  EXPECT_GT(hint->mapTo(&w, QPoint(0, 0)).y(), view->viewport()->mapTo(&w, last.bottomLeft()).y());

  WriteBytes(work() / "a.rpk", "x");
  QTest::keyClick(&w, Qt::Key_F5);
  EXPECT_FALSE(hint->isVisible());
}

// Two readings of one crane whose file names are alike: the passport columns
// turned on in the settings fill in from each dump, and a click on a header
// sorts by the date of reading, a second click the other way round.
TEST_F(WindowTest, PassportColumnsTellTwoReadingsOfOneCraneApartAndHeadersSort) {
  const SimulatedDump dump = Simulate(DeviceModel::kV5B, 4, DumpKind::kRpk);
  PassportFields fields = dump.passport;
  fields[kReadingDateEntry] = "29.09.2021 16:05";
  WriteBytes(work() / "a.rpk", BuildRpkBytes(dump.image, fields));
  fields[kReadingDateEntry] = "14.09.2021 09:05";
  WriteBytes(work() / "b.rpk", BuildRpkBytes(dump.image, fields));
  WriteSettings({{kKeyPassportColumns, "2;4"}});
  MainWindow& w = Open();
  auto* view = qobject_cast<QTreeView*>(FileList()->currentView());
  ASSERT_NE(view, nullptr);
  QAbstractItemModel* model = view->model();
  auto text = [&](const std::string& caption, ListColumn column) {
    return model->index(RowOf(caption), static_cast<int>(column)).data().toString();
  };
  ASSERT_TRUE(WaitUntil([&] { return !text("b.rpk", ListColumn::kReadingDate).isEmpty(); }, 5000));
  ASSERT_TRUE(WaitUntil([&] { return !text("a.rpk", ListColumn::kReadingDate).isEmpty(); }, 5000));
  EXPECT_EQ(text("a.rpk", ListColumn::kReadingDate), QString("29.09.2021 16:05"));
  EXPECT_EQ(text("b.rpk", ListColumn::kCrane), Q(dump.passport[kCraneModelEntry]));
  EXPECT_FALSE(view->header()->isSectionHidden(static_cast<int>(ListColumn::kReadingDate)));
  EXPECT_TRUE(view->header()->isSectionHidden(static_cast<int>(ListColumn::kSerial)));
  EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QString::fromUtf8("Дата чтения"));

  // Wide enough for every column shown.
  w.resize(1200, 700);
  QCoreApplication::processEvents();
  Select("a.rpk");
  auto click_header = [&](ListColumn column) {
    QHeaderView* header = view->header();
    const int x = header->sectionViewportPosition(static_cast<int>(column)) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  };
  click_header(ListColumn::kReadingDate);
  EXPECT_LT(RowOf("b.rpk"), RowOf("a.rpk"));
  click_header(ListColumn::kReadingDate);
  EXPECT_LT(RowOf("a.rpk"), RowOf("b.rpk"));
  // The selection stayed with its dump, and the file's own time is still "Дата".
  EXPECT_EQ(FileList()->selectedRow(), RowOf("a.rpk"));
  EXPECT_EQ(text("a.rpk", ListColumn::kFileDate).size(), QString("dd.mm.yyyy hh:mm").size());
  EXPECT_TRUE(w.close());
  EXPECT_EQ(StoredSetting(kKeyPassportColumns), "2;4");
}

// Sorted by the date of reading, the list keeps that order through every
// listing anew: F5, a change on disk, the folder opened again; the header's
// arrow stays on the column the list is sorted by.
TEST_F(WindowTest, TheChosenSortOutlivesEveryListing) {
  const SimulatedDump dump = Simulate(DeviceModel::kV5B, 4, DumpKind::kRpk);
  PassportFields fields = dump.passport;
  // Name order and reading order disagree.
  fields[kReadingDateEntry] = "29.09.2021 16:05";
  WriteBytes(work() / "a.rpk", BuildRpkBytes(dump.image, fields));
  fields[kReadingDateEntry] = "14.09.2021 09:05";
  WriteBytes(work() / "b.rpk", BuildRpkBytes(dump.image, fields));
  WriteSettings({{kKeyPassportColumns, "4"}});
  MainWindow& w = Open();
  Activate();
  auto* view = qobject_cast<QTreeView*>(FileList()->currentView());
  ASSERT_NE(view, nullptr);
  const int reading_date = static_cast<int>(ListColumn::kReadingDate);
  auto listed = [&] {
    return WaitUntil([&] { return !view->model()->index(RowOf("a.rpk"), reading_date).data().toString().isEmpty() &&
                                  !view->model()->index(RowOf("b.rpk"), reading_date).data().toString().isEmpty(); },
                     5000);
  };
  ASSERT_TRUE(listed());
  FileList()->sortByColumn(ListColumn::kReadingDate);
  ASSERT_LT(RowOf("b.rpk"), RowOf("a.rpk"));
  auto sorted_by_reading_date = [&](const char* after) {
    ASSERT_TRUE(listed()) << after;
    // The passports arrive after the listing; the order follows them.
    EXPECT_TRUE(WaitUntil([&] { return RowOf("b.rpk") < RowOf("a.rpk"); }, 3000)) << after;
    EXPECT_TRUE(view->header()->isSortIndicatorShown()) << after;
    EXPECT_EQ(view->header()->sortIndicatorSection(), reading_date) << after;
    EXPECT_EQ(view->header()->sortIndicatorOrder(), Qt::AscendingOrder) << after;
  };

  QTest::keyClick(&w, Qt::Key_F5);
  sorted_by_reading_date("F5");

  WriteBytes(work() / "c.rpk", "x");
  ASSERT_TRUE(WaitUntil([&] { return FileList()->count() == 3; }, 5000));
  sorted_by_reading_date("a change on disk");

  TestFolder other;
  w.browser().showFolder(other.path().string());
  w.browser().showFolder(WorkFolderNormalised());
  sorted_by_reading_date("the folder opened again");

  // The column sorted by turned off: the order and the arrow go to the name.
  FileList()->setShownPassportColumns({});
  EXPECT_EQ(view->header()->sortIndicatorSection(), static_cast<int>(ListColumn::kName));
  EXPECT_LT(RowOf("a.rpk"), RowOf("b.rpk"));
}

// The columns are reached from the Файл menu by keys as well as from the
// header's menu by the mouse.
TEST_F(WindowTest, TheListColumnsMenuTurnsAPassportColumnOnByKeys) {
  const SimulatedDump dump = Simulate(DeviceModel::kV5M, 2, DumpKind::kRpk);
  WriteBytes(work() / "a.rpk", dump.file_bytes);
  WriteSettings({});
  MainWindow& w = Open();
  Activate();
  auto* view = qobject_cast<QTreeView*>(FileList()->currentView());
  ASSERT_NE(view, nullptr);
  const int reading_date = static_cast<int>(ListColumn::kReadingDate);
  EXPECT_TRUE(view->header()->isSectionHidden(reading_date));
  auto* columns = Find<QMenu>(w, "Menu_ListColumns");
  columns->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(columns));
  for (int i = 0; i < 3; ++i) QTest::keyClick(columns, Qt::Key_Down);
  QTest::keyClick(columns, Qt::Key_Return);
  EXPECT_FALSE(view->header()->isSectionHidden(reading_date));
  ASSERT_TRUE(
      WaitUntil([&] { return !view->model()->index(RowOf("a.rpk"), reading_date).data().toString().isEmpty(); }, 5000));
  EXPECT_EQ(view->model()->index(RowOf("a.rpk"), reading_date).data().toString(), Q(dump.passport[kReadingDateEntry]));
  EXPECT_TRUE(w.close());
  EXPECT_EQ(StoredSetting(kKeyPassportColumns), "4");
}

}  // namespace
}  // namespace zorvel
