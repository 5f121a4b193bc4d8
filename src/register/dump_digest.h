#pragma once
// The key of a dump in the register: the SHA-256 of its bytes, as 64
// lower-case hexadecimal digits. The same bytes read from any folder, under
// any name, are one dump.
#include <string>
#include <string_view>

namespace zorvel {

inline constexpr std::size_t kDigestHexLength = 64;

std::string DumpDigest(std::string_view bytes);

// The shortest start of a digest that names a dump: shorter ones are easily
// taken for visit numbers, and fit several dumps of a large register.
inline constexpr std::size_t kMinDigestPrefix = 8;

// 64 hexadecimal digits, or a shorter start of them (at least
// kMinDigestPrefix) that a command line may name a dump by.
bool LooksLikeDigest(std::string_view text);

}  // namespace zorvel
