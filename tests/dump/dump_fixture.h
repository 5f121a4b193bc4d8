#pragma once
// Small builders for dump images used by the dump tests.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dump/dump_format.h"

namespace zorvel::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ZeroImage(std::size_t size = kDumpImageSize) { return Bytes(size, 0); }

inline void Put(Bytes& file, std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
  if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), 0);
  std::size_t i = offset;
  for (std::uint8_t b : bytes) file[i++] = b;
}

// Raw bytes (cp1251 when the text is Cyrillic: write it with \x escapes).
inline void PutRaw(Bytes& file, std::size_t offset, std::string_view raw) {
  if (file.size() < offset + raw.size()) file.resize(offset + raw.size(), 0);
  for (std::size_t i = 0; i < raw.size(); ++i) file[offset + i] = static_cast<std::uint8_t>(raw[i]);
}

// Deterministic filler so that blocks of a model do not pass by accident.
inline void FillNoise(Bytes& file, std::size_t offset, std::size_t length, std::uint32_t seed) {
  for (std::size_t i = 0; i < length; ++i) {
    seed = seed * 1664525u + 1013904223u;
    file[offset + i] = static_cast<std::uint8_t>(seed >> 24);
  }
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zorvel::test
