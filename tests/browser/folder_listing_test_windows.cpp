// Listing a real folder on Windows: dumps by their exact extension under
// Cyrillic names, entries hidden by their attribute or a leading ".", the
// local modification time, and a folder that is not there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
// clang-format on

#include <fstream>
#include <map>
#include <string>

#include "base/file_io.h"
#include "base/utf8_path.h"
#include "browser/folder_listing.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// Fills a scratch folder with dumps, other files, folders and hidden entries, then checks what
// ListFolder returns for it. The fixture creates the entries before each of its tests, which pass
// the folder's path as UTF-8 and turn the items into maps keyed by caption, so most comparisons do
// not depend on listing order. Where dates are tested, the times must be set before the folder is
// listed. The last test starts from a folder of its own and asks for paths that cannot be listed.
void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

// emplace refuses a key that is already there, so an entry listed twice fails the test here
// instead of merging silently into one map element.
std::map<std::string, FileListImage> ByCaption(const std::vector<FileListItem>& items) {
  std::map<std::string, FileListImage> out;
  for (const auto& item : items) EXPECT_TRUE(out.emplace(item.caption, item.image).second) << item.caption;
  return out;
}

// The modification time of a file or folder set to a local calendar time.
void SetLocalTime(const fs::path& path, WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  // Zeroing leaves seconds and milliseconds at 0.
  SYSTEMTIME local{};
  local.wYear = year, local.wMonth = month, local.wDay = day, local.wHour = hour, local.wMinute = minute;
  SYSTEMTIME utc{};
  // A null zone means the one active on this machine, so the expected texts hold wherever the test
  // runs. File times are kept in UTC, hence the conversion.
  ASSERT_TRUE(::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
  FILETIME time{};
  ASSERT_TRUE(::SystemTimeToFileTime(&utc, &time));
  // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS; without it the call for
  // "Дампы" would fail.
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << path;
  // The two nulls leave creation and access times alone. EXPECT, unlike ASSERT, does not return on
  // failure, so the handle is still closed.
  EXPECT_TRUE(::SetFileTime(handle, nullptr, nullptr, &time));
  ::CloseHandle(handle);
}

class FolderListingWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path& d = folder_.path();
    for (const char* name :
         {"КС-45717 №1.rpk", "б.sai", "c.pkd", ".hidden.rpk", "upper.RPK", "notes.txt", "attr.rpk"}) {
      // The names are UTF-8, while a path built straight from a char string on Windows would be
      // read in the system's code page and garble the Cyrillic.
      Touch(d / PathFromUtf8(name));
    }
    fs::create_directory(d / PathFromUtf8("Дампы"));
    fs::create_directory(d / "folder.rpk");  // a folder, whatever its name says
    fs::create_directory(d / "System Volume Information");
    // The name has a dump's extension and no leading dot, so only the attribute can keep this file
    // out of the list.
    ASSERT_TRUE(::SetFileAttributesW((d / "attr.rpk").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(::SetFileAttributesW((d / "System Volume Information").c_str(), FILE_ATTRIBUTE_HIDDEN));
  }
  TestFolder folder_;
};

TEST_F(FolderListingWindowsTest, ShowsFoldersAndDumpsByExactExtensionUnderTheirOwnNames) {
  Result<std::vector<FileListItem>> listing = ListFolder(PathToUtf8(folder_.path()), ParentEntry::kShow);
  ASSERT_TRUE(listing) << listing.error().message;
  // The map must match whole, so it also proves what is absent: "upper.RPK" for the case of its
  // extension, "notes.txt", and the three hidden entries.
  EXPECT_EQ(ByCaption(*listing), (std::map<std::string, FileListImage>{
                                     {"..", FileListImage::kParentFolder},
                                     {"Дампы", FileListImage::kFolder},
                                     {"folder.rpk", FileListImage::kFolder},
                                     {"КС-45717 №1.rpk", FileListImage::kDumpFile},
                                     {"б.sai", FileListImage::kDumpFile},
                                     {"c.pkd", FileListImage::kDumpFile},
                                 }));
  // The map has lost the listing order, so the place of ".." is checked on the vector.
  EXPECT_EQ(listing->front().caption, "..");
}

TEST_F(FolderListingWindowsTest, EntriesHiddenByAttributeOrByADotAreShownOnlyWhenAskedFor) {
  Result<std::vector<FileListItem>> all =
      ListFolder(PathToUtf8(folder_.path()), ParentEntry::kShow, HiddenEntries::kShow);
  ASSERT_TRUE(all) << all.error().message;
  const std::map<std::string, FileListImage> captions = ByCaption(*all);
  for (const char* hidden : {".hidden.rpk", "attr.rpk", "System Volume Information"}) {
    EXPECT_EQ(captions.count(hidden), 1u) << hidden;
  }
}

TEST_F(FolderListingWindowsTest, DateIsLocalModificationTime) {
  SetLocalTime(folder_.path() / PathFromUtf8("КС-45717 №1.rpk"), 2021, 3, 5, 14, 7);
  SetLocalTime(folder_.path() / PathFromUtf8("Дампы"), 1999, 12, 31, 23, 59);
  Result<std::vector<FileListItem>> listing = ListFolder(PathToUtf8(folder_.path()), ParentEntry::kHide);
  ASSERT_TRUE(listing);
  std::map<std::string, std::string> dates;
  for (const auto& item : *listing) dates[item.caption] = item.sub_items[kDateSubItem];
  // A caption missing from the list would make operator[] yield an empty text, which fails here
  // too.
  EXPECT_EQ(dates["КС-45717 №1.rpk"], "05.03.2021 14:07");
  EXPECT_EQ(dates["Дампы"], "31.12.1999 23:59");
}

TEST(FolderListingWindows, AMissingFolderOrAFileIsAnErrorNamingIt) {
  TestFolder folder;
  // Only the path is made; nothing is created on disk.
  const fs::path missing = folder.path() / PathFromUtf8("исчезла");
  Result<std::vector<FileListItem>> listing = ListFolder(PathToUtf8(missing), ParentEntry::kShow);
  ASSERT_FALSE(listing);
  EXPECT_THAT(listing.error().message, ::testing::HasSubstr(Quoted(missing)));
  EXPECT_THAT(listing.error().message, ::testing::HasSubstr("не найдена"));
  // This path exists, so the error must come from its not being a folder.
  Touch(folder.path() / "file.rpk");
  EXPECT_FALSE(ListFolder(PathToUtf8(folder.path() / "file.rpk"), ParentEntry::kShow));
}

}  // namespace
}  // namespace zorvel
