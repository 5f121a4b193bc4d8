#pragma once
// A dump as the register stores it: zstd-compressed. A recorder's memory is
// mostly empty rings and repeated records, so it shrinks to a few kilobytes.
#include <string>
#include <string_view>

#include "base/result.h"

namespace zorvel {

std::string CompressDump(std::string_view bytes);

// Fails for data that is not one complete zstd frame or unpacks to more than
// `max_size` bytes: a damaged register.
Result<std::string> DecompressDump(std::string_view compressed, std::size_t max_size);

}  // namespace zorvel
