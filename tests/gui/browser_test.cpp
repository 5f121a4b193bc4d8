// The file list and the drive selector in the window: order, moves between
// folders by keys and by the selector.
#include <QAbstractItemView>
#include <QTest>

#include "gui/widgets/drive_combo_box.h"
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
  TForm_main& w = Open();
  // Names that sort before the full stop come before ".."; a-z fold to upper
  // case, Cyrillic compares by code (Я before а).
  EXPECT_EQ(Captions(), (std::vector<std::string>{" x", "!x", "..", "y", "a.rpk", "a.sai", "B.rpk", "d.pkd", "Я.rpk",
                                                  "а.rpk"}));
  EXPECT_EQ(w.SortColumn, 2);
  const FileListItem& dump = w.ListView_FileList->Item(RowOf("a.rpk"));
  EXPECT_EQ(dump.image, FileListImage::kDumpFile);
  EXPECT_EQ(dump.sub_items[kDateSubItem].size(), std::string("dd.mm.yyyy hh:mm").size());
}

TEST_F(WindowTest, EnterGoesIntoAFolderAndBackspaceComesBack) {
  std::filesystem::create_directories(work() / "sub");
  WriteBytes(work() / "sub" / "inner.rpk", "x");
  WriteSettings({});
  TForm_main& w = Open();
  QWidget* list = w.ListView_FileList->CurrentView();

  Select("sub");
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(w.WorkFolder, JoinPath(WorkFolderNormalised(), "sub"));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"..", "inner.rpk"}));
  // The selector shows the folder chain down to "sub", which is selected.
  EXPECT_EQ(w.ComboBoxEx_Driver->currentText(), "sub");

  Select("inner.rpk");
  QTest::keyClick(w.ListView_FileList->CurrentView(), Qt::Key_Backspace);
  EXPECT_EQ(w.WorkFolder, WorkFolderNormalised());
  const std::vector<std::string> captions = Captions();
  EXPECT_NE(std::find(captions.begin(), captions.end(), "sub"), captions.end());
}

TEST_F(WindowTest, SelectorLeadsToTheChosenFolderOfTheChain) {
  // With the working folder …/A/B/A, the upper A leads to …/A.
  std::filesystem::create_directories(work() / "A" / "B" / "A");
  WriteSettings({{kKeyWorkFolder, (work() / "A" / "B" / "A").string()}});
  TForm_main& w = Open();
  int upper_a = -1;
  for (int i = 0; i < w.ComboBoxEx_Driver->count(); ++i) {
    if (w.ComboBoxEx_Driver->itemText(i) == "A") {
      upper_a = i;
      break;
    }
  }
  ASSERT_GE(upper_a, 0);
  const int indent = w.ComboBoxEx_Driver->Indent(upper_a);
  emit w.ComboBoxEx_Driver->activated(upper_a);
  EXPECT_EQ(w.WorkFolder, JoinPath(WorkFolderNormalised(), "A"));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"..", "B"}));
  // The chain is rebuilt down to that A, which is now the deepest, selected item.
  EXPECT_EQ(w.ComboBoxEx_Driver->currentText(), "A");
  EXPECT_EQ(w.ComboBoxEx_Driver->Indent(w.ComboBoxEx_Driver->currentIndex()), indent);
}

}  // namespace
}  // namespace zorvel
