#pragma once
// The two-dimensional array of cell values a range write hands over. Its cells
// lie in one block, row after row: a large log (7293 rows of 61 cells) is one
// allocation instead of thousands, and the block asks for huge pages, so
// filling it costs a handful of page faults rather than thousands. A row's
// cells are made when the row is first asked for to be changed; until then it
// shows one shared row of empty cells. A log's range is sized for a full
// memory, and the rows it leaves empty (most of an overload log, and all of
// them for a dump whose records fail their sums) are never touched.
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

// Rows of columns, every cell empty until set. Rows written as lists may
// differ in length (a short row leaves the rest of its range row cleared).
class CellArray {
 public:
  CellArray() = default;
  CellArray(std::size_t rows, std::size_t columns);
  CellArray(std::initializer_list<std::initializer_list<CellValue>> rows);
  CellArray(const CellArray& other);
  CellArray& operator=(const CellArray& other);
  CellArray(CellArray&& other) noexcept;
  CellArray& operator=(CellArray&& other) noexcept;
  ~CellArray();

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // A row to change: its cells are made now if they were not.
  CellRow& operator[](std::size_t row) {
    if (!Made(row)) Make(row, width_);
    return rows_[row];
  }
  const CellRow& operator[](std::size_t row) const { return rows_[row]; }
  CellRow& front() { return (*this)[0]; }
  const CellRow& front() const { return rows_.front(); }
  // Going through the rows to change them makes every row first.
  std::vector<CellRow>::iterator begin() {
    MakeAll();
    return rows_.begin();
  }
  std::vector<CellRow>::iterator end() {
    MakeAll();
    return rows_.end();
  }
  std::vector<CellRow>::const_iterator begin() const { return rows_.begin(); }
  std::vector<CellRow>::const_iterator end() const { return rows_.end(); }

 private:
  // Room for `rows` × `width` cells, every row showing the shared empty one.
  void Allocate(std::size_t rows, std::size_t width);
  // Makes the first `size` cells of a row's room its cells.
  void Make(std::size_t row, std::size_t size);
  void MakeAll();
  // A row not yet made shows the shared empty row.
  bool Made(std::size_t row) const { return rows_[row].begin() != blank_.get(); }
  // Ends the cells made and gives the room back.
  void Release() noexcept;

  CellValue* cells_ = nullptr;  // room for rows × width cells, made row by row
  std::unique_ptr<CellValue[]> blank_;  // the row of empty cells a row shows until made
  std::size_t width_ = 0;
  std::vector<CellRow> rows_;
};

}  // namespace zorvel
