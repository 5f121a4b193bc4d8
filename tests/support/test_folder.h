#pragma once
// A fresh temporary folder per test, removed afterwards.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zorvel {

class TestFolder {
 public:
  TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvel-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TestFolder() {
    ::chmod(path_.c_str(), 0755);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void MakeReadOnly() const { ::chmod(path_.c_str(), 0555); }
  // root ignores file modes; tests of read-only folders skip then.
  bool WritableDespiteMode() const { return ::access(path_.c_str(), W_OK) == 0; }

 private:
  std::filesystem::path path_;
};

}  // namespace zorvel
