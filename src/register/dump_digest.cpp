/*
 * Turns a dump's bytes into the text the register knows them by, and tells whether a typed text
 * has the length and the digits of such a key or of its start.
 */
#include "register/dump_digest.h"

#include <openssl/evp.h>

#include <array>

namespace zorvel {

std::string DumpDigest(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0x0a gives "0a", and the 32 bytes of SHA-256 give 64 digits.
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0x0f];
  }
  return text;
}

bool LooksLikeDigest(std::string_view text) {
  if (text.size() < kMinDigestPrefix || text.size() > kDigestHexLength) return false;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

}  // namespace zorvel
