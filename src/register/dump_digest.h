#pragma once
// The key of a dump in the register: the SHA-256 of its bytes, as 64
// lower-case hexadecimal digits. The same bytes read from any folder, under
// any name, are one dump.
#include <string>
#include <string_view>

namespace zorvel {

inline constexpr std::size_t kDigestHexLength = 64;

std::string DumpDigest(std::string_view bytes);

// 64 hexadecimal digits, or a shorter start of them (at least 6) that a
// command line may name a dump by.
bool LooksLikeDigest(std::string_view text);

}  // namespace zorvel
