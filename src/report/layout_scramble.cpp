/*
 * Maps single bytes between the stored and the text form of a layout, with no state, so a byte's
 * position does not matter. Encoding undoes the decoding steps in reverse order: rotate right
 * first, then apply the mask unless the rotated value is exempt.
 */
#include "report/layout_scramble.h"

namespace zorvel {
namespace {

constexpr bool IsExempt(std::uint8_t b) {
  return b == kLayoutExemptBase || b == static_cast<std::uint8_t>(kLayoutExemptBase ^ kLayoutMask) || b == kLayoutMask;
}

constexpr std::uint8_t RotateLeft(std::uint8_t b, int n) {
  return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

constexpr std::uint8_t RotateRight(std::uint8_t b, int n) {
  return static_cast<std::uint8_t>((b >> n) | (b << (8 - n)));
}

static_assert(kLayoutRotation >= 1 && kLayoutRotation <= 7);
static_assert(kLayoutMask != 0 && kLayoutExemptBase != 0 && kLayoutExemptBase != kLayoutMask,
              "the exempt set must hold three distinct non-zero values");

}  // namespace

std::uint8_t DecodeLayoutByte(std::uint8_t stored) {
  // Stored 0x8F becomes 0x28 under the mask and rotates to 0x41; stored 0x3C is exempt and rotates
  // straight to 0xE1.
  std::uint8_t x = IsExempt(stored) ? stored : static_cast<std::uint8_t>(stored ^ kLayoutMask);
  return RotateLeft(x, kLayoutRotation);
}

std::optional<std::uint8_t> EncodeLayoutByte(std::uint8_t text_byte) {
  // Zero stays zero when rotated, and masking it would give the mask itself, which is exempt and
  // decodes to 0x3D instead.
  if (text_byte == 0) return std::nullopt;
  std::uint8_t x = RotateRight(text_byte, kLayoutRotation);
  // An exempt value decodes to itself; every other value came through the mask.
  // x is never 0 here, and x ^ mask is then never exempt.
  return IsExempt(x) ? x : static_cast<std::uint8_t>(x ^ kLayoutMask);
}

std::string DecodeLayoutBytes(std::string_view stored) {
  std::string text(stored.size(), '\0');
  for (size_t i = 0; i < stored.size(); ++i) {
    text[i] = static_cast<char>(DecodeLayoutByte(static_cast<std::uint8_t>(stored[i])));
  }
  return text;
}

}  // namespace zorvel
