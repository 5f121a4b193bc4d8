// The file list's passport columns and the order a header click gives, the
// folders the Файл menu offers again, and the passports read for the list.
#include "browser/listed_columns.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/listed_passport.h"
#include "browser/recent_folders.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "simulator/simulator.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using ::testing::ElementsAre;

FileListItem Dump(std::string caption, std::string file_date, std::string reading_date, std::string crane = "") {
  FileListItem item;
  item.caption = std::move(caption);
  item.sub_items = {std::move(file_date), kDumpLevelKey};
  item.passport.reading_date = std::move(reading_date);
  item.passport.crane = std::move(crane);
  return item;
}

FileListItem Folder(std::string caption, FileListImage image = FileListImage::kFolder) {
  FileListItem item;
  item.caption = std::move(caption);
  item.image = image;
  item.sub_items = {"01.01.2000 00:00", kFolderLevelKey};
  return item;
}

std::vector<std::string> Captions(const std::vector<FileListItem>& items) {
  std::vector<std::string> captions;
  for (const FileListItem& item : items) captions.push_back(item.caption);
  return captions;
}

// Two readings of one crane whose names tell nothing apart, one of another
// crane, a dump not read yet, and the folders, which stay first either way.
std::vector<FileListItem> Listing() {
  return {Dump("b.rpk", "02.01.2021 10:00", "14.09.2021 09:05", "КС-35714"),
          Folder("z"),
          Dump("a.rpk", "30.12.2020 08:00", "29.09.2021 16:05", "КС-35714"),
          Folder("..", FileListImage::kParentFolder),
          Dump("c.rpk", "01.06.2019 00:00", "", ""),
          Dump("d.rpk", "15.03.2021 12:00", "01.10.2020 07:30", "КС-45717")};
}

struct Order {
  ListColumn column;
  bool ascending;
  std::vector<std::string> captions;
};

TEST(ListedColumns, AHeaderSortsTheDumpsByItsColumnWithDatesAsTimesAndFoldersFirst) {
  const Order orders[] = {
      {ListColumn::kName, true, {"..", "z", "a.rpk", "b.rpk", "c.rpk", "d.rpk"}},
      {ListColumn::kName, false, {"..", "z", "d.rpk", "c.rpk", "b.rpk", "a.rpk"}},
      // 30.12.2020 before 02.01.2021, which as texts would come first.
      {ListColumn::kFileDate, true, {"..", "z", "c.rpk", "a.rpk", "b.rpk", "d.rpk"}},
      // A dump without a date of reading comes after every date.
      {ListColumn::kReadingDate, true, {"..", "z", "d.rpk", "b.rpk", "a.rpk", "c.rpk"}},
      {ListColumn::kReadingDate, false, {"..", "z", "c.rpk", "a.rpk", "b.rpk", "d.rpk"}},
      // Ties go by name.
      {ListColumn::kCrane, true, {"..", "z", "c.rpk", "a.rpk", "b.rpk", "d.rpk"}},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(ListColumnTitle(order.column) + std::string(order.ascending ? " ↑" : " ↓"));
    std::vector<FileListItem> items = Listing();
    SortListedItems(items, order.column, order.ascending);
    EXPECT_EQ(Captions(items), order.captions);
  }
}

TEST(ListedColumns, RecentFoldersAreNewestFirstOnceEachAndAtMostEight) {
  std::vector<std::string> recent;
  for (int n = 1; n <= 9; ++n) recent = WithRecentFolder(recent, "/data/f" + std::to_string(n));
  ASSERT_EQ(recent.size(), kRecentFolderCount);
  EXPECT_EQ(recent.front(), "/data/f9");
  EXPECT_EQ(recent.back(), "/data/f2");
  recent = WithRecentFolder(recent, "/data/f5/");
  EXPECT_THAT(recent, ElementsAre("/data/f5", "/data/f9", "/data/f8", "/data/f7", "/data/f6", "/data/f4", "/data/f3",
                                  "/data/f2"));
  EXPECT_EQ(WithRecentFolder({"/a", ""}, ""), std::vector<std::string>{"/a"});
}

TEST(ListedColumns, PassportsAreReadForEachDumpAndAFileThatIsNoDumpSaysSo) {
  TestFolder folder;
  const SimulatedDump dump = Simulate(DeviceModel::kV5B, 4, DumpKind::kRpk);
  std::ofstream(folder.path() / "one.rpk", std::ios::binary) << dump.file_bytes;
  std::ofstream(folder.path() / "two.rpk", std::ios::binary) << dump.file_bytes;
  std::vector<std::pair<std::string, ListedPassport>> read;
  ReadListedPassports(folder.path(), {"one.rpk", "missing.rpk", "two.rpk"},
                      [&](const std::string& name, const ListedPassport& p) { read.emplace_back(name, p); });
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].first, "one.rpk");
  EXPECT_TRUE(read[0].second.read);
  EXPECT_EQ(read[0].second.crane, dump.passport[kCraneModelEntry]);
  EXPECT_EQ(read[0].second.serial, dump.passport[kCraneSerialEntry]);
  EXPECT_EQ(read[0].second.reading_date, dump.passport[kReadingDateEntry]);
  EXPECT_EQ(read[0].second.model, dump.passport[kModelEntry]);
  EXPECT_FALSE(read[1].second.read);

  // A stop asked for after the first file ends the reading there.
  int seen = 0;
  ReadListedPassports(
      folder.path(), {"one.rpk", "two.rpk"}, [&](const std::string&, const ListedPassport&) { ++seen; },
      StopToken([&] { return seen >= 1; }));
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace zorvel
