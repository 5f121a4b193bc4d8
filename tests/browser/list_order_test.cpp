// The file list's order: CompareListTexts and the window's two sorts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/file_list_sort.h"
#include "browser/text_compare.h"

namespace zorvel {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

struct OrderCase {
  const char* first;
  const char* second;
  int sign;  // of CompareListTexts(first, second)
};

TEST(CompareListTexts, OrdersAsTheListDoes) {
  const OrderCase cases[] = {
      {"a.rpk", "a.sai", -1},   // whole names, extension included
      {"a.sai", "B.rpk", -1},   // a-z folded to upper case
      {"a.RPK", "A.rpk", 0},    // only the order's view: both names may exist
      {"Яблоко", "арбуз", -1},  // Cyrillic by code, no folding: Я (042F) < а (0430)
      {"ж", "Ж", 1},
      {"ab", "abc", -1},  // shorter prefix first
      {"", "a", -1},
      {"-x", "..", -1},  // characters below "." sort before ".."
      {" x", "..", -1},
      {"!x", "..", -1},
      {"..", "A", -1},
      {"..", ".hidden", -1},
      {"_x", "Z", 1},                            // "_" (5F) is above the folded letters
      {"\xF0\x9F\x98\x80", "\xEF\xBC\x81", -1},  // U+1F600 as surrogates D83D < U+FF01
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " vs " + c.second);
    EXPECT_EQ(Sign(CompareListTexts(c.first, c.second)), c.sign);
    EXPECT_EQ(Sign(CompareListTexts(c.second, c.first)), -c.sign);
  }
}

TEST(CompareListTexts, ResultIsTheDifferenceOfUnitsOrOfLengths) {
  EXPECT_EQ(CompareListTexts("a", "c"), -2);
  EXPECT_EQ(CompareListTexts("Я", "а"), -1);
  EXPECT_EQ(CompareListTexts("ab", "abcd"), -2);  // lengths in code units
  EXPECT_EQ(CompareListTexts("жжж", "ж"), 2);     // not bytes
}

TEST(CompareListTexts, InvalidUtf8HasAStablePlace) {
  // A stray byte counts as 0xDC00 + byte: after every BMP letter below that.
  EXPECT_GT(CompareListTexts("\xFF", "я"), 0);
  EXPECT_LT(CompareListTexts("\xFF", "\xEF\xBC\x81"), 0);
  EXPECT_EQ(CompareListTexts("x\xC3", "x\xC3"), 0);  // truncated sequence, no overrun
}

FileListItem Item(std::string caption, FileListImage image, std::string date = "01.01.2020 00:00") {
  FileListItem item;
  item.caption = std::move(caption);
  item.image = image;
  item.sub_items = {std::move(date), image == FileListImage::kDumpFile ? kDumpLevelKey : kFolderLevelKey};
  return item;
}

std::vector<std::string> Captions(const std::vector<FileListItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(item.caption);
  return out;
}

TEST(SortFileList, FoldersThenDumpsEachByName) {
  std::vector<FileListItem> items = {
      Item("B.rpk", FileListImage::kDumpFile), Item("..", FileListImage::kParentFolder),
      Item("zeta", FileListImage::kFolder),    Item("a.sai", FileListImage::kDumpFile),
      Item("-old", FileListImage::kFolder),    Item("a.rpk", FileListImage::kDumpFile),
      Item("Яма", FileListImage::kFolder),     Item("архив", FileListImage::kFolder),
      Item("0.pkd", FileListImage::kDumpFile), Item("Alpha", FileListImage::kFolder),
  };
  EXPECT_EQ(SortFileList(items), 2);
  EXPECT_EQ(Captions(items), (std::vector<std::string>{"-old", "..", "Alpha", "zeta", "Яма", "архив", "0.pkd", "a.rpk",
                                                       "a.sai", "B.rpk"}));
}

TEST(SortFileList, SecondSortKeepsTheNameOrderOfALargeList) {
  // Large enough that an unstable sort by level key would scramble the names.
  std::vector<FileListItem> items;
  for (int i = 0; i < 60; ++i) {
    int n = (i * 37) % 60;  // a fixed shuffle
    std::string number = std::to_string(100 + n);
    items.push_back(Item("dir" + number, FileListImage::kFolder));
    items.push_back(Item("dump" + number + ".rpk", FileListImage::kDumpFile));
  }
  // Names the order cannot tell apart keep their listing order.
  items.push_back(Item("A.rpk", FileListImage::kDumpFile));
  items.push_back(Item("a.rpk", FileListImage::kDumpFile));
  SortFileList(items);
  ASSERT_EQ(items.size(), 122u);
  for (std::size_t i = 0; i < 60; ++i) {
    EXPECT_EQ(items[i].caption, "dir" + std::to_string(100 + i));
  }
  EXPECT_EQ(items[60].caption, "A.rpk");
  EXPECT_EQ(items[61].caption, "a.rpk");
  for (std::size_t i = 0; i < 60; ++i) {
    EXPECT_EQ(items[62 + i].caption, "dump" + std::to_string(100 + i) + ".rpk");
  }
}

TEST(CompareFileListItems, ColumnChoosesCaptionOrSubItem) {
  FileListItem a = Item("b", FileListImage::kFolder, "01.02.2020 00:00");
  FileListItem b = Item("a.rpk", FileListImage::kDumpFile, "02.01.2020 00:00");
  EXPECT_GT(CompareFileListItems(a, b, 0), 0);   // caption
  EXPECT_LT(CompareFileListItems(a, b, 1), 0);   // date text: the day comes first
  EXPECT_LT(CompareFileListItems(a, b, 2), 0);   // level key
  EXPECT_EQ(CompareFileListItems(a, b, 3), 0);   // no such sub-item
  EXPECT_GT(CompareFileListItems(a, b, -1), 0);  // taken as the caption
}

}  // namespace
}  // namespace zorvel
