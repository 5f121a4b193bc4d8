// The volumes of a Linux machine: the block layer under /sys, and the system's
// own root among its mounts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "browser/mount_table.h"
#include "browser/volumes.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

TEST(ProbeBlockDevice, PartitionAsksItsDiskAndUsbCounts) {
  TestFolder sys;
  const fs::path& s = sys.path();
  auto make_disk = [&](const std::string& bus, const std::string& disk, const char* removable) {
    fs::path dir = s / "devices" / bus / "block" / disk;
    fs::create_directories(dir / (disk + "1"));
    std::ofstream(dir / "removable") << removable << "\n";
    std::ofstream(dir / (disk + "1") / "partition") << "1\n";
    std::ofstream(dir / (disk + "1") / "removable") << "0\n";  // partitions have none; must not be read
    return dir;
  };
  fs::create_directories(s / "dev" / "block");
  fs::path card = make_disk("pci0/mmc_host", "sdb", "1");
  fs::path usb = make_disk("pci0/usb1/1-1", "sdc", "0");
  fs::path ssd = make_disk("pci0/ata1", "sda", "0");
  fs::create_directory_symlink(card / "sdb1", s / "dev" / "block" / "8:17");
  fs::create_directory_symlink(usb / "sdc1", s / "dev" / "block" / "8:33");
  fs::create_directory_symlink(ssd / "sda1", s / "dev" / "block" / "8:1");
  fs::create_directory_symlink(ssd, s / "dev" / "block" / "8:0");

  auto probe = [&](const char* number) { return ProbeBlockDevice(s, number); };
  ASSERT_TRUE(probe("8:17"));
  EXPECT_EQ(probe("8:17")->name, "sdb1");
  EXPECT_TRUE(probe("8:17")->removable);
  EXPECT_TRUE(probe("8:33")->removable);
  EXPECT_FALSE(probe("8:1")->removable);
  EXPECT_FALSE(probe("8:0")->removable);
  EXPECT_FALSE(probe("0:45"));  // a virtual file system has no block device
}

TEST(ReadSystemVolumes, HasTheSystemRootAndOnlyFolders) {
  std::vector<Volume> volumes = ReadSystemVolumes();
  ASSERT_FALSE(volumes.empty());
  EXPECT_EQ(volumes.front().root, "/");
  for (const Volume& v : volumes) {
    if (v.type != DriveType::kNetwork) {  // never stat a server
      EXPECT_TRUE(fs::is_directory(v.root)) << v.root;
    }
    EXPECT_FALSE(v.root.starts_with("/proc")) << v.root;
  }
}

}  // namespace
}  // namespace zorvel
