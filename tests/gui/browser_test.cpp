// The file list and the drive selector in the window: order, moves between
// folders by keys and by the selector.
#include <QAbstractItemView>
#include <QTest>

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

}  // namespace
}  // namespace zorvel
