#pragma once
// A dump as the register stores it: zstd-compressed, on its own or against
// the bytes of another reading of the same recorder. A recorder's memory is
// rings of records that a later reading mostly repeats, so a reading stored
// against its neighbour keeps little more than the records added between.
#include <string>
#include <string_view>

#include "base/result.h"

namespace zorvel {

// `base`, when not empty, is what the bytes are compressed against: the
// same base unpacks them again.
std::string CompressDump(std::string_view bytes, std::string_view base = {});

// Fails for data that is not one complete zstd frame, unpacks to more than
// `max_size` bytes, or was not compressed against `base`: a damaged register.
Result<std::string> DecompressDump(std::string_view compressed, std::size_t max_size, std::string_view base = {});

}  // namespace zorvel
