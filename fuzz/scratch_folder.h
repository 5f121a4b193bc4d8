#pragma once
// A private folder for targets whose code under test works on files: one per
// process, emptied at exit, so parallel fuzzer jobs never share files.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace zorvel::fuzz {

inline const std::filesystem::path& ScratchFolder() {
  struct Holder {
    std::filesystem::path path;
    Holder() {
      std::error_code ec;
      path = std::filesystem::temp_directory_path(ec) / ("zorvel-fuzz-" + std::to_string(::getpid()));
      std::filesystem::create_directories(path, ec);
    }
    ~Holder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Holder holder;
  return holder.path;
}

// Plain write, no atomic replacement: the harness's own files need no care.
inline void PutFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) __builtin_trap();
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) __builtin_trap();
}

}  // namespace zorvel::fuzz
