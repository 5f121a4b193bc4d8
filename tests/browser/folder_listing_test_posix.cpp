// Listing a real folder: which entries the list shows, and how.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <map>

#include "base/file_io.h"
#include "base/utf8_path.h"
#include "browser/folder_listing.h"
#include "test_folder.h"
#include "text_matchers.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is written and closed before the function returns.
void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

// Sets the modification time to a local calendar time.
void SetLocalMtime(const fs::path& path, int year, int month, int day, int hour, int minute) {
  // tm counts years from 1900 and months from 0, so March 2021 is stored as 121 and 2.
  std::tm tm{};
  tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = hour, tm.tm_min = minute;
  // -1 lets mktime find out whether daylight saving time applies on that date. A fixed 0 would
  // shift summer times by an hour where it is in use.
  tm.tm_isdst = -1;
  // The first entry is the access time and the second the modification time, which is the one
  // listed.
  timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::map<std::string, FileListImage> ByCaption(const std::vector<FileListItem>& items) {
  std::map<std::string, FileListImage> out;
  // A map would silently swallow a caption listed twice, so a failed insertion is reported as a
  // test failure.
  for (const auto& item : items) EXPECT_TRUE(out.emplace(item.caption, item.image).second) << item.caption;
  return out;
}

class FolderListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path& d = folder_.path();
    // Beside proper dumps there are near misses: an upper-case extension, another extension, a
    // dump extension that is not the last one, and a bare "pkd" without a dot.
    for (const char* name : {"b.rpk", "a.sai", "c.pkd", ".hidden.rpk", "upper.RPK", "notes.txt", "x.rpk.bak", "pkd"}) {
      Touch(d / name);
    }
    fs::create_directory(d / "sub");
    fs::create_directory(d / "folder.rpk");  // a folder, whatever its name says
    fs::create_directory(d / ".config");
    // The link targets are relative and resolve from the folder that holds the link, not from the
    // working directory of the test.
    fs::create_symlink("b.rpk", d / "link.sai");
    fs::create_symlink("sub", d / "linked-dir");
    fs::create_symlink("missing.rpk", d / "dangling.rpk");
    // A pipe with a dump's extension: the name fits but it is no regular file, and opening one to
    // read could block until a writer comes.
    ASSERT_EQ(::mkfifo((d / "pipe.pkd").c_str(), 0600), 0);
  }
  TestFolder folder_;
};

TEST_F(FolderListingTest, ShowsParentFoldersAndDumpsByExactExtension) {
  Result<std::vector<FileListItem>> listing =
      ListFolder(PathToUtf8(folder_.path()), ParentEntry::kShow, HiddenEntries::kShow);
  ASSERT_TRUE(listing) << listing.error().message;
  // The names missing here matter as much as those listed: upper.RPK, notes.txt, x.rpk.bak and pkd
  // fail on the extension, dangling.rpk leads nowhere, and pipe.pkd is not a file. A link is
  // judged by its own name and by the kind of its target.
  EXPECT_EQ(ByCaption(*listing), (std::map<std::string, FileListImage>{
                                     {"..", FileListImage::kParentFolder},
                                     {".config", FileListImage::kFolder},
                                     {"folder.rpk", FileListImage::kFolder},
                                     {"linked-dir", FileListImage::kFolder},
                                     {"sub", FileListImage::kFolder},
                                     {".hidden.rpk", FileListImage::kDumpFile},
                                     {"a.sai", FileListImage::kDumpFile},
                                     {"b.rpk", FileListImage::kDumpFile},
                                     {"c.pkd", FileListImage::kDumpFile},
                                     {"link.sai", FileListImage::kDumpFile},
                                 }));
  // Search order: "..", folders, then one search per extension.
  EXPECT_EQ(listing->front().caption, "..");
  // c.pkd is the sole entry that the .pkd search finds, so it comes last whatever order the file
  // system returns names in.
  EXPECT_EQ(listing->back().caption, "c.pkd");
  for (const FileListItem& item : *listing) {
    EXPECT_EQ(item.sub_items[kLevelSubItem], item.image == FileListImage::kDumpFile ? kDumpLevelKey : kFolderLevelKey)
        << item.caption;
    EXPECT_THAT(item.sub_items[kDateSubItem], test::MatchesPattern("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9]{2}:[0-9]{2}"));
  }
}

TEST_F(FolderListingTest, VolumeRootHasNoParentEntry) {
  Result<std::vector<FileListItem>> listing =
      ListFolder(PathToUtf8(folder_.path()), ParentEntry::kHide, HiddenEntries::kShow);
  ASSERT_TRUE(listing);
  EXPECT_EQ(ByCaption(*listing).count(".."), 0u);
  // The ten entries of the full listing less "..": four folders and five dumps.
  EXPECT_EQ(listing->size(), 9u);
}

TEST_F(FolderListingTest, HiddenFoldersAndDumpsAreLeftOutUnlessAskedFor) {
  const fs::path& d = folder_.path();
  fs::create_directory(d / ".local");
  fs::create_symlink(".config", d / "visible-link");  // a visible name leading to a hidden folder
  fs::create_symlink("b.rpk", d / ".link.rpk");
  Result<std::vector<FileListItem>> all = ListFolder(PathToUtf8(d), ParentEntry::kShow, HiddenEntries::kShow);
  // Leaves out the last argument, so this also pins down that hiding is the default.
  Result<std::vector<FileListItem>> shown = ListFolder(PathToUtf8(d), ParentEntry::kShow);
  ASSERT_TRUE(all);
  ASSERT_TRUE(shown);
  // The expected listing is derived from the full one by taking out the hidden names. Each erase
  // must remove exactly one entry, which proves that the name was there to be hidden: 13 entries
  // become 9.
  std::map<std::string, FileListImage> expected = ByCaption(*all);
  for (const char* hidden : {".config", ".local", ".hidden.rpk", ".link.rpk"}) {
    EXPECT_EQ(expected.erase(hidden), 1u) << hidden;
  }
  // ".." is no hidden entry: it is the way up.
  EXPECT_EQ(expected.count(".."), 1u);
  EXPECT_EQ(expected.count("visible-link"), 1u);
  EXPECT_EQ(ByCaption(*shown), expected);
}

TEST_F(FolderListingTest, DateIsLocalModificationTime) {
  // The times are set after the fixture has filled the folder, because creating an entry inside a
  // folder changes that folder's own modification time.
  SetLocalMtime(folder_.path() / "b.rpk", 2021, 3, 5, 14, 7);
  SetLocalMtime(folder_.path() / "sub", 1999, 12, 31, 23, 59);
  Result<std::vector<FileListItem>> listing = ListFolder(PathToUtf8(folder_.path()), ParentEntry::kHide);
  ASSERT_TRUE(listing);
  std::map<std::string, std::string> dates;
  // An entry that was not listed reads as an empty string below and fails the comparison.
  for (const auto& item : *listing) dates[item.caption] = item.sub_items[kDateSubItem];
  EXPECT_EQ(dates["b.rpk"], "05.03.2021 14:07");
  EXPECT_EQ(dates["link.sai"], "05.03.2021 14:07");  // the file's, not the link's
  EXPECT_EQ(dates["sub"], "31.12.1999 23:59");
}

TEST(FolderListing, UnreadableFolderIsAnErrorNamingIt) {
  TestFolder folder;
  fs::path missing = folder.path() / "vanished";
  Result<std::vector<FileListItem>> listing = ListFolder(PathToUtf8(missing), ParentEntry::kShow);
  ASSERT_FALSE(listing);
  EXPECT_THAT(listing.error().message, ::testing::HasSubstr(Quoted(missing)));
  EXPECT_THAT(listing.error().message, ::testing::HasSubstr("не найдена"));

  Touch(folder.path() / "file.rpk");
  // A path that exists but is a file must be an error too, not an empty listing.
  EXPECT_FALSE(ListFolder(PathToUtf8(folder.path() / "file.rpk"), ParentEntry::kShow));

  fs::path locked = folder.path() / "locked";
  fs::create_directory(locked);
  ::chmod(locked.c_str(), 0);
  // Mode 0 does not stop root, so the denied case is checked only where the folder really cannot
  // be read. The mode is widened again at the end, as a folder that cannot be read is hard to
  // clear away.
  if (::access(locked.c_str(), R_OK) != 0) {  // root reads it all the same
    Result<std::vector<FileListItem>> denied = ListFolder(PathToUtf8(locked), ParentEntry::kShow);
    ASSERT_FALSE(denied);
    EXPECT_THAT(denied.error().message, ::testing::HasSubstr("нет доступа"));
  }
  ::chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace zorvel
