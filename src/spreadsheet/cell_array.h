#pragma once
// The two-dimensional array of cell values a range write hands over. Its cells
// lie in one block, row after row: a large log (7293 rows of 61 cells) is one
// allocation instead of thousands, and the block asks for huge pages, so
// filling it costs a handful of page faults rather than thousands.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace zorvel {

// Empty, a text (UTF-8), a single-precision number, or an integer (flag and
// row-number cells).
using CellValue = std::variant<std::monostate, std::string, float, std::int32_t>;

// One row of a CellArray: a view of its cells.
class CellRow {
 public:
  CellRow() = default;
  CellRow(CellValue* cells, std::size_t size) : cells_(cells), size_(size) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  CellValue& operator[](std::size_t column) { return cells_[column]; }
  const CellValue& operator[](std::size_t column) const { return cells_[column]; }
  CellValue* begin() { return cells_; }
  CellValue* end() { return cells_ + size_; }
  const CellValue* begin() const { return cells_; }
  const CellValue* end() const { return cells_ + size_; }

 private:
  CellValue* cells_ = nullptr;
  std::size_t size_ = 0;
};

// Ends the cells of a CellArray's block.
struct CellBlockDeleter {
  std::size_t count;
  void operator()(CellValue* cells) const;
};

// Rows of columns, every cell empty until set. Rows written as lists may
// differ in length (a short row leaves the rest of its range row cleared).
class CellArray {
 public:
  CellArray() = default;
  CellArray(std::size_t rows, std::size_t columns);
  CellArray(std::initializer_list<std::initializer_list<CellValue>> rows);
  CellArray(const CellArray& other);
  CellArray& operator=(const CellArray& other);
  CellArray(CellArray&& other) noexcept = default;
  CellArray& operator=(CellArray&& other) noexcept = default;
  ~CellArray();

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  CellRow& operator[](std::size_t row) { return rows_[row]; }
  const CellRow& operator[](std::size_t row) const { return rows_[row]; }
  CellRow& front() { return rows_.front(); }
  const CellRow& front() const { return rows_.front(); }
  auto begin() { return rows_.begin(); }
  auto end() { return rows_.end(); }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }

 private:
  // Room for `rows` × `width` empty cells; rows of `width` cells.
  void Allocate(std::size_t rows, std::size_t width);

  std::unique_ptr<CellValue[], CellBlockDeleter> cells_;
  std::size_t width_ = 0;
  std::vector<CellRow> rows_;
};

}  // namespace zorvel
