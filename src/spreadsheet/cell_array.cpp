/*
 * Manages one raw block of cells in which rows are constructed on demand. Allocate points every
 * row at the shared blank row, and Make moves a row to its own place in the block. Whether a row
 * still points at the blank one is the only record of whether its cells exist, so copying and
 * releasing both depend on it.
 */
#include "spreadsheet/cell_array.h"

#include <algorithm>
#include <new>
#include <utility>

#include "spreadsheet/huge_pages.h"

namespace zorvel {

void CellArray::Release() noexcept {
  if (cells_ != nullptr) {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      // Only constructed cells may be destroyed, and a row's size says how many there are. This
      // has to come before blank_ is reset, since Made compares against it.
      if (Made(row)) std::destroy_n(cells_ + row * width_, rows_[row].size());
    }
    ::operator delete(static_cast<void*>(cells_));
    cells_ = nullptr;
  }
  rows_.clear();
  blank_.reset();
  width_ = 0;
}

void CellArray::Allocate(std::size_t rows, std::size_t width) {
  Release();
  width_ = width;
  const std::size_t count = rows * width;
  if (count > 0) {
    cells_ = static_cast<CellValue*>(::operator new(count * sizeof(CellValue)));
    PreferHugePages(cells_, count * sizeof(CellValue));
  }
  blank_ = std::make_unique<CellValue[]>(width);
  rows_.assign(rows, CellRow(blank_.get(), width));
}

// The row must not be made yet and size must not exceed width_. With a width of 61, row 2 starts
// at cell 122.
void CellArray::Make(std::size_t row, std::size_t size) {
  CellValue* cells = cells_ + row * width_;
  std::uninitialized_default_construct_n(cells, size);
  rows_[row] = CellRow(cells, size);
}

void CellArray::MakeAll() {
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (!Made(row)) Make(row, width_);
  }
}

CellArray::CellArray(std::size_t rows, std::size_t columns) { Allocate(rows, columns); }

CellArray::CellArray(std::initializer_list<std::initializer_list<CellValue>> rows) {
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.size());
  Allocate(rows.size(), width);
  std::size_t index = 0;
  for (const auto& row : rows) {
    // A short list constructs only its own cells; the rest of the row's room stays raw.
    Make(index, row.size());
    std::copy(row.begin(), row.end(), rows_[index].begin());
    ++index;
  }
}

CellArray::CellArray(const CellArray& other) { *this = other; }

CellArray& CellArray::operator=(const CellArray& other) {
  // Allocate releases the old cells first, which on self-assignment would destroy the source.
  if (this == &other) return *this;
  Allocate(other.rows_.size(), other.width_);
  for (std::size_t row = 0; row < other.rows_.size(); ++row) {
    if (!other.Made(row)) continue;
    Make(row, other.rows_[row].size());
    std::copy(other.rows_[row].begin(), other.rows_[row].end(), rows_[row].begin());
  }
  return *this;
}

CellArray::CellArray(CellArray&& other) noexcept { *this = std::move(other); }

CellArray& CellArray::operator=(CellArray&& other) noexcept {
  if (this == &other) return *this;
  Release();
  cells_ = std::exchange(other.cells_, nullptr);
  blank_ = std::move(other.blank_);
  width_ = std::exchange(other.width_, 0);
  // The row views stay valid because the block and the blank row keep their addresses; only their
  // owner changes.
  rows_ = std::move(other.rows_);
  other.rows_.clear();
  return *this;
}

CellArray::~CellArray() { Release(); }

}  // namespace zorvel
