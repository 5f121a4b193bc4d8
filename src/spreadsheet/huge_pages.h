#pragma once
// Large transient buffers (a sheet's written cells, its rebuilt markup) are
// touched once from end to end. Backed by ordinary 4 KiB pages each page costs
// a fault, and on a virtual machine faults are a good part of a large report's
// time; asking for transparent huge pages where the system allows it on
// request cuts their number some five hundred times.
#include <cstddef>

namespace zorvel {

// Advises the kernel to back the whole 2 MiB blocks inside [data, data + bytes)
// with huge pages. Nothing happens where the system does not support it.
void PreferHugePages(const void* data, std::size_t bytes);

// Room for `bytes`, laid on whole 2 MiB blocks when it fills one or more and
// advised as huge pages: ordinary room starts and ends inside a block, and
// the two part-blocks at its ends are still faulted 4 KiB at a time, a
// quarter of a large sheet's faults. Given back by FreeLargeBlock with the
// same `bytes`. Throws std::bad_alloc as operator new does.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

// The same for standard containers of large transient arrays.
template <class T>
struct LargeBlockAllocator {
  using value_type = T;
  LargeBlockAllocator() = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargeBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }
  friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }
};

}  // namespace zorvel
