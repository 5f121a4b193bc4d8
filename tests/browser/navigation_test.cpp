// Moving through folders: path arithmetic, the list's moves and the selector.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "base/utf8_path.h"
#include "browser/drive_list.h"
#include "browser/folder_path.h"
#include "browser/folder_view.h"
#include "browser/navigation.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// Follows navigation from plain path text up to folders on disk. The path functions normalise,
// split and join strings, and BuildDriveList places the chain of the current folder under the
// volume that holds it, using volumes given by hand so that the machine's own mounts do not
// matter. The fixture then joins these steps: ShowFolder lists a folder, BackspaceItem or a
// caption picks an item, FolderAfterActivating turns it into a path, and that path goes back into
// ShowFolder.
TEST(FolderPath, NormaliseParentAndJoin) {
  // Climbing above the root stops there: in "/a/../.." the first ".." removes "a" and the second
  // has nothing left to remove. An empty path stays empty and does not become the current folder.
  const std::pair<const char*, const char*> normalised[] = {
      {"/a//b/./c/", "/a/b/c"}, {"///", "/"}, {"/a/../..", "/"}, {"/a/b/..", "/a"}, {"", ""},
  };
  for (const auto& [in, out] : normalised) EXPECT_EQ(NormaliseFolderPath(in), out) << in;
  // A relative path is completed from the current folder. Both sides are normalised, so the
  // spelling of current_path does not matter.
  EXPECT_EQ(NormaliseFolderPath("rel/x"), NormaliseFolderPath(PathToUtf8(fs::current_path()) + "/rel/x"));

  EXPECT_EQ(ParentFolder("/a/b"), "/a");
  EXPECT_EQ(ParentFolder("/a"), "/");
  // The root is its own parent, so a loop that climbs must stop when the path no longer changes.
  EXPECT_EQ(ParentFolder("/"), "/");
  // The root already ends in a slash, and a second one must not be added.
  EXPECT_EQ(JoinPath("/", "b"), "/b");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");

  EXPECT_TRUE(IsAtOrUnder("/media/usb", "/media/usb"));
  EXPECT_TRUE(IsAtOrUnder("/media/usb/x", "/media/usb"));
  // A shared text prefix is not enough: after "/media/usb" the path must end or go on with a
  // slash.
  EXPECT_FALSE(IsAtOrUnder("/media/usb1", "/media/usb"));
  EXPECT_THAT(ComponentsUnder("/home/u/x", "/home"), ::testing::ElementsAre("u", "x"));
  EXPECT_THAT(ComponentsUnder("/home/u/x", "/"), ::testing::ElementsAre("home", "u", "x"));
}

TEST(FolderPath, DrivesAreRootsOfTheirOwn) {
  // As the system gives them (backslashes, either case) and as Qt does.
  const std::pair<const char*, const char*> normalised[] = {
      {"C:\\Users\\Иван\\Дампы\\", "C:/Users/Иван/Дампы"},
      {"c:/a/./b//", "C:/a/b"},
      {"D:\\a\\..\\..\\..", "D:/"},
      {"E:\\", "E:/"},
  };
  // In the third row one ".." removes "a" and the other two stop at "D:/". A drive's root keeps
  // its slash, while deeper folders lose theirs.
  for (const auto& [in, out] : normalised) EXPECT_EQ(NormaliseFolderPath(in), out) << in;
  // A backslash names a file on POSIX systems: only a drive's path is turned.
  EXPECT_EQ(NormaliseFolderPath("/a\\b"), "/a\\b");

  EXPECT_EQ(ParentFolder("C:/a/b"), "C:/a");
  EXPECT_EQ(ParentFolder("C:/a"), "C:/");
  EXPECT_EQ(ParentFolder("C:/"), "C:/");
  EXPECT_EQ(JoinPath("C:/", "a"), "C:/a");
  EXPECT_TRUE(IsAtOrUnder("C:/a", "C:/"));
  EXPECT_TRUE(IsAtOrUnder("C:/", "C:/"));
  EXPECT_FALSE(IsAtOrUnder("D:/a", "C:/"));
  // The leading slash makes "C:" an ordinary folder name under "/", not a drive.
  EXPECT_FALSE(IsAtOrUnder("/C:/a", "C:/"));
  EXPECT_THAT(ComponentsUnder("C:/Users/u", "C:/"), ::testing::ElementsAre("Users", "u"));
}

TEST(DriveList, DrivesAreNamedByTheirLettersAndHoldTheChain) {
  const std::vector<Volume> drives = {
      {"C:/", DriveType::kFixed}, {"D:/", DriveType::kCdRom}, {"E:/", DriveType::kRemovable}};
  DriveList list = BuildDriveList(drives, "E:/ВИТ/2023");
  std::vector<std::pair<std::string, std::string>> items;
  for (const DriveItem& item : list.items) items.emplace_back(item.caption, item.path);
  EXPECT_EQ(items, (decltype(items){
                       {"Локальный диск (C:)", "C:/"},
                       {"CD-ROM дисковод (D:)", "D:/"},
                       {"Съемный диск (E:)", "E:/"},
                       {"ВИТ", "E:/ВИТ"},
                       {"2023", "E:/ВИТ/2023"},
                   }));
  // The chain goes in after E: at index 2, so "ВИТ" is 3 and "2023", the folder itself, is 4.
  EXPECT_EQ(list.selected, 4u);
}

// "/home" lies inside "/", so a folder such as /home/u is under both roots and the longer one has
// to win.
const std::vector<Volume> kVolumes = {
    {"/", DriveType::kFixed},
    {"/home", DriveType::kFixed},
    {"/media/cd", DriveType::kCdRom},
    {"/media/usb", DriveType::kRemovable},
    {"/mnt/share", DriveType::kNetwork},
};

TEST(DriveList, ChainOfTheWorkFolderFollowsItsVolume) {
  DriveList list = BuildDriveList(kVolumes, "/home/u/A/B/A");
  std::vector<std::tuple<std::string, int, DriveListImage, std::string>> items;
  // Two items share the caption "A", so the path is compared as well to tell them apart. The
  // indent grows by 2 for each level below the volume.
  for (const DriveItem& item : list.items) items.emplace_back(item.caption, item.indent, item.image, item.path);
  using I = DriveListImage;
  EXPECT_EQ(items, (decltype(items){
                       {"Локальный диск (/)", 0, I::kFixed, "/"},
                       {"Локальный диск (/home)", 0, I::kFixed, "/home"},
                       {"u", 2, I::kFolder, "/home/u"},
                       {"A", 4, I::kFolder, "/home/u/A"},  // the upper A leads to /home/u/A
                       {"B", 6, I::kFolder, "/home/u/A/B"},
                       {"A", 8, I::kFolder, "/home/u/A/B/A"},
                       {"CD-ROM дисковод (/media/cd)", 0, I::kCdRom, "/media/cd"},
                       {"Съемный диск (/media/usb)", 0, I::kRemovable, "/media/usb"},
                       {"Сетевой диск (/mnt/share)", 0, I::kNetwork, "/mnt/share"},
                   }));
  // The last item of the chain is selected, not the first "A" at index 3.
  EXPECT_EQ(list.selected, 5u);
}

TEST(DriveList, SelectionAtAVolumeRootAndOffEveryVolume) {
  DriveList at_root = BuildDriveList(kVolumes, "/media/usb");
  ASSERT_TRUE(at_root.selected);
  EXPECT_EQ(at_root.items[*at_root.selected].caption, "Съемный диск (/media/usb)");
  // A folder that is itself a volume's root adds no chain items.
  EXPECT_EQ(at_root.items.size(), kVolumes.size());

  // /media/usb1 is not on the USB stick, but on the root volume.
  DriveList sibling = BuildDriveList(kVolumes, "/media/usb1");
  // The chain follows "/" at index 0 and pushes the other volumes down: "/media" is 1 and
  // "/media/usb1" is 2.
  EXPECT_EQ(sibling.items[1].path, "/media");
  EXPECT_EQ(sibling.items[*sibling.selected].path, "/media/usb1");

  DriveList none = BuildDriveList({{"/home", DriveType::kFixed}}, "/srv/x");
  // With no volume above the folder there is no chain and nothing to select, so selected must be
  // tested before it is used as an index.
  EXPECT_FALSE(none.selected);
  EXPECT_EQ(none.items.size(), 1u);
}

class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Normalised so that it can be compared as text with the folders that ShowFolder and
    // FolderAfterActivating give back.
    root_ = NormaliseFolderPath(PathToUtf8(folder_.path()));
    fs::create_directory(folder_.path() / "sub");
    fs::create_directory(folder_.path() / "sub" / "-early");  // sorts before ".."
    std::ofstream(folder_.path() / "sub" / "a.rpk") << "x";
    std::ofstream(folder_.path() / "top.sai") << "x";
    // The test folder is the root of a volume of its own.
    volumes_ = {{"/", DriveType::kFixed}, {root_, DriveType::kRemovable}};
  }
  // The reference points into view.files, so the view must outlive it. A missing caption throws,
  // since there is no item to return, and the test fails with that name.
  static const FileListItem& Find(const FolderView& view, const std::string& caption) {
    for (const auto& item : view.files) {
      if (item.caption == caption) return item;
    }
    throw std::runtime_error("no " + caption);
  }
  TestFolder folder_;
  std::string root_;
  std::vector<Volume> volumes_;
};

TEST_F(NavigationTest, IntoAFolderAndBackWithBackspace) {
  FolderView top = ShowFolder(root_, volumes_);
  ASSERT_FALSE(top.error);
  // Column 2 holds the level key, the second of the two sorts, which puts folders before dumps.
  EXPECT_EQ(top.sort_column, 2);
  ASSERT_EQ(top.files.size(), 2u);
  EXPECT_EQ(top.files[0].caption, "sub");  // volume root: no ".."
  EXPECT_FALSE(BackspaceItem(top.files)) << "Backspace at a volume root must not enter the first folder";

  std::optional<std::string> into = FolderAfterActivating(top.folder, Find(top, "sub"));
  ASSERT_TRUE(into);
  FolderView sub = ShowFolder(*into, volumes_);
  ASSERT_FALSE(sub.error);
  ASSERT_EQ(sub.files.size(), 3u);
  EXPECT_EQ(sub.files[0].caption, "-early");
  EXPECT_EQ(sub.files[1].caption, "..");
  EXPECT_EQ(sub.files[2].caption, "a.rpk");
  EXPECT_EQ(sub.drives.items[*sub.drives.selected].caption, "sub");

  std::optional<std::size_t> back = BackspaceItem(sub.files);
  // "-early" holds index 0, so taking the first folder would go down instead of up. The optional
  // must hold 1, the index of "..".
  ASSERT_EQ(back, 1u) << "Backspace goes up, not into the folder listed first";
  EXPECT_EQ(FolderAfterActivating(sub.folder, sub.files[*back]), root_);

  const FileListItem& dump = Find(sub, "a.rpk");
  // A dump is not a folder to move into, so activating it gives no path; DumpFilePath gives the
  // file's path instead.
  EXPECT_FALSE(FolderAfterActivating(sub.folder, dump));
  EXPECT_EQ(DumpFilePath(sub.folder, dump), root_ + "/sub/a.rpk");
}

TEST_F(NavigationTest, VanishedFolderShowsTheSelectorAndAnError) {
  FolderView view = ShowFolder(root_ + "/sub/gone/", volumes_);
  // The folder is reported normalised, without the trailing slash it was asked for with.
  EXPECT_EQ(view.folder, root_ + "/sub/gone");
  EXPECT_TRUE(view.files.empty());
  ASSERT_TRUE(view.error);
  EXPECT_THAT(*view.error, ::testing::HasSubstr(root_ + "/sub/gone"));
  // The selector's chain is built from the path's text, so it reaches "gone" although that folder
  // does not exist on disk.
  EXPECT_EQ(view.drives.items[*view.drives.selected].path, root_ + "/sub/gone");
}

}  // namespace
}  // namespace zorvel
