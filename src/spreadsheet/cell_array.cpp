#include "spreadsheet/cell_array.h"

#include <algorithm>
#include <new>

#include "spreadsheet/huge_pages.h"

namespace zorvel {

void CellBlockDeleter::operator()(CellValue* cells) const {
  std::destroy_n(cells, count);
  ::operator delete(static_cast<void*>(cells));
}

void CellArray::Allocate(std::size_t rows, std::size_t width) {
  cells_.reset();
  rows_.clear();
  width_ = width;
  const std::size_t count = rows * width;
  if (count > 0) {
    void* block = ::operator new(count * sizeof(CellValue));
    PreferHugePages(block, count * sizeof(CellValue));
    auto* cells = static_cast<CellValue*>(block);
    std::uninitialized_default_construct_n(cells, count);
    cells_ = std::unique_ptr<CellValue[], CellBlockDeleter>(cells, CellBlockDeleter{count});
  }
  rows_.reserve(rows);
  for (std::size_t row = 0; row < rows; ++row) rows_.emplace_back(cells_.get() + row * width, width);
}

CellArray::CellArray(std::size_t rows, std::size_t columns) { Allocate(rows, columns); }

CellArray::CellArray(std::initializer_list<std::initializer_list<CellValue>> rows) {
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.size());
  Allocate(rows.size(), width);
  std::size_t index = 0;
  for (const auto& row : rows) {
    rows_[index] = CellRow(cells_.get() + index * width, row.size());
    std::copy(row.begin(), row.end(), rows_[index].begin());
    ++index;
  }
}

CellArray::CellArray(const CellArray& other) { *this = other; }

CellArray& CellArray::operator=(const CellArray& other) {
  if (this == &other) return *this;
  Allocate(other.rows_.size(), other.width_);
  for (std::size_t row = 0; row < other.rows_.size(); ++row) {
    rows_[row] = CellRow(cells_.get() + row * width_, other.rows_[row].size());
    std::copy(other.rows_[row].begin(), other.rows_[row].end(), rows_[row].begin());
  }
  return *this;
}

CellArray::~CellArray() = default;

}  // namespace zorvel
