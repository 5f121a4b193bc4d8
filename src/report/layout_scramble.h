#pragma once
// The byte scrambling of layout files. The three constants live here and only
// here: the layout tool and the program must agree on them.
//
// Decoding one stored byte: XOR with the mask unless it is one of the exempt
// values, then rotate left. With the exempt set {a, a XOR mask, mask} every
// non-zero text byte has a stored form and only NUL has none, so any cp1251 text
// without NUL can be written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

inline constexpr std::uint8_t kLayoutMask = 0xA7;
inline constexpr std::uint8_t kLayoutExemptBase = 0x3C;  // a; the set is {a, a ^ mask, mask}
inline constexpr int kLayoutRotation = 3;                // bit positions, towards the top

std::uint8_t DecodeLayoutByte(std::uint8_t stored);
// nullopt for 0, the one byte no stored byte decodes to.
std::optional<std::uint8_t> EncodeLayoutByte(std::uint8_t text_byte);

// Stored bytes -> cp1251 text, byte for byte.
std::string DecodeLayoutBytes(std::string_view stored);

}  // namespace zorvel
