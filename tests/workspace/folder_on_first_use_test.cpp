// The folders a location names made on their first use.
#include <filesystem>
#include <fstream>
#include <string>

#include "base/utf8_path.h"
#include "gtest/gtest.h"
#include "test_folder.h"
#include "workspace/data_locations.h"

namespace zorvel {
namespace {

using Path = std::filesystem::path;

TEST(CreateFolderOnFirstUse, CreatesParentsAndNamesTheFolderItCannotMake) {
  TestFolder folder;
  const Path nested = folder.path() / "state" / "zorvel";
  // Neither "state" nor "zorvel" exists yet, so both levels have to be made.
  ASSERT_TRUE(CreateFolderOnFirstUse(nested, "рабочей копии").ok());
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // Repeating the call on an existing folder must succeed too.
  EXPECT_TRUE(CreateFolderOnFirstUse(nested, "рабочей копии").ok());

  // The temporary stream closes at the end of this statement, leaving a regular file where the
  // next call wants a folder.
  std::ofstream(folder.path() / "file") << "x";
  Result<void> blocked = CreateFolderOnFirstUse(folder.path() / "file", "настроек");
  ASSERT_FALSE(blocked.ok());
  EXPECT_NE(blocked.error().message.find("папку настроек \"" + PathToUtf8(folder.path() / "file") + "\""),
            std::string::npos)
      << blocked.error().message;
  // Here the obstacle is a parent: nothing can be created beneath a file.
  Result<void> below_file = CreateFolderOnFirstUse(folder.path() / "file" / "zorvel", "настроек");
  EXPECT_FALSE(below_file.ok());
}

}  // namespace
}  // namespace zorvel
