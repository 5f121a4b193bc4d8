#pragma once
// A fresh temporary folder per test, removed afterwards.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace zorvel {

class TestFolder {
 public:
  TestFolder() {
    // A name nobody else takes: create_directory fails on one that exists.
    std::mt19937_64 random(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           reinterpret_cast<std::uintptr_t>(this));
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate = base / ("zorvel-test-" + std::to_string(random() % 1000000000000ULL));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) {
        path_ = candidate;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        break;
      }
    }
  }
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec,
                                 ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void MakeReadOnly() const {
    std::error_code ec;
    std::filesystem::permissions(path_,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 ec);
  }
  // root ignores file modes, and a folder's read-only mark on Windows keeps
  // nobody from writing in it; tests of read-only folders skip then.
  bool WritableDespiteMode() const {
    const std::filesystem::path probe = path_ / ".writable-probe";
    const bool writable = static_cast<bool>(std::ofstream(probe));
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    return writable;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace zorvel
