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

}  // namespace zorvel
