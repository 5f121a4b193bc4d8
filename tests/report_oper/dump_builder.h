#pragma once
// Small helpers to lay records into a blank dump and to read cells back.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "dump/dump_format.h"
#include "spreadsheet/workbook_sink.h"

namespace zorvel::testing {

inline std::vector<std::uint8_t> BlankDump() { return std::vector<std::uint8_t>(kDumpImageSize, 0); }

// Writes `bytes` at `offset` (the rest of the record stays as it is), then sets
// byte `seal` so that the 8-bit sum of bytes 0..seal is 0xFF.
inline void PutRecord(std::vector<std::uint8_t>& dump, std::size_t offset, std::size_t seal,
                      std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
  for (auto [at, value] : bytes) dump[offset + at] = value;
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < seal; ++i) sum = static_cast<std::uint8_t>(sum + dump[offset + i]);
  dump[offset + seal] = static_cast<std::uint8_t>(0xFF - sum);
}

inline void PutU16(std::vector<std::uint8_t>& dump, std::size_t offset, std::uint16_t value) {
  dump[offset] = static_cast<std::uint8_t>(value & 0xFF);
  dump[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(std::vector<std::uint8_t>& dump, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) dump[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A cell as text for comparisons: the string itself, "int N", or "" when empty.
inline std::string Show(const CellValue& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  if (const auto* number = std::get_if<std::int32_t>(&cell)) return "int " + std::to_string(*number);
  if (const auto* real = std::get_if<float>(&cell)) return "float " + std::to_string(*real);
  return "";
}

inline bool RowIsEmpty(const CellRow& row) {
  for (const CellValue& cell : row) {
    if (!std::holds_alternative<std::monostate>(cell)) return false;
  }
  return true;
}

// Rows that hold anything, counted from the top; checks they are contiguous.
inline std::size_t FilledRows(const CellArray& values) {
  std::size_t filled = 0;
  while (filled < values.size() && !RowIsEmpty(values[filled])) ++filled;
  for (std::size_t r = filled; r < values.size(); ++r) {
    if (!RowIsEmpty(values[r])) return SIZE_MAX;  // a gap: rows not contiguous
  }
  return filled;
}

}  // namespace zorvel::testing
