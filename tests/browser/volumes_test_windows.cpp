// The drives of a Windows computer as the browser lists them: every root
// the system has, as "X:/", with the type the system gives it.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
// clang-format on

#include <filesystem>
#include <string>

#include "browser/volumes.h"

namespace zorvel {
namespace {

TEST(ReadSystemVolumes, ListsTheSystemsDrivesWithTheirTypes) {
  const std::vector<Volume> volumes = ReadSystemVolumes();
  ASSERT_FALSE(volumes.empty());
  const DWORD drives = ::GetLogicalDrives();
  bool system_drive = false;
  for (const Volume& v : volumes) {
    SCOPED_TRACE(v.root);
    ASSERT_EQ(v.root.size(), 3u);
    EXPECT_EQ(v.root.substr(1), ":/");
    const char letter = v.root[0];
    ASSERT_TRUE(letter >= 'A' && letter <= 'Z');
    EXPECT_NE(drives & (1u << (letter - 'A')), 0u) << "a drive the system does not have";
    const std::wstring root = {static_cast<wchar_t>(letter), L':', L'\\'};
    if (::GetDriveTypeW(root.c_str()) == DRIVE_FIXED) EXPECT_EQ(v.type, DriveType::kFixed);
    if (v.type != DriveType::kNetwork) EXPECT_TRUE(std::filesystem::is_directory(v.root));
    system_drive = system_drive || (letter == 'C' && v.type == DriveType::kFixed);
  }
  EXPECT_TRUE(system_drive) << "C: is the system's fixed drive";
}

}  // namespace
}  // namespace zorvel
