/*
 * Hands out raw blocks, rounding those of 2 MiB or more up to whole, aligned huge pages (3 MiB
 * takes 4).
 */
#include <new>

#include "spreadsheet/huge_pages.h"

namespace zorvel {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool Large(std::size_t bytes) { return bytes >= kHugePage; }

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (!Large(bytes)) return ::operator new(bytes);
  const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = ::operator new (whole, std::align_val_t{kHugePage});
  PreferHugePages(block, whole);
  return block;
}

// `bytes` must be the size requested at allocation, since it alone picks the matching form of
// delete.
void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (Large(bytes)) {
    ::operator delete (block, std::align_val_t{kHugePage});
  } else {
    ::operator delete(block);
  }
}

}  // namespace zorvel
