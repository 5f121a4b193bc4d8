/*
 * Asks iconv for the Unicode character of one byte, with a converter opened and closed for that
 * call, and falls back to the byte's own value when the conversion fails.
 */
#include "base/cp1251_system_table.h"

#include <iconv.h>

namespace zorvel {

char32_t SystemCp1251Character(unsigned char byte) {
  char32_t cp = byte;
  iconv_t cd = iconv_open("UTF-32LE", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return cp;
  char in = static_cast<char>(byte);
  unsigned char out[4] = {};
  char* in_ptr = &in;
  char* out_ptr = reinterpret_cast<char*>(out);
  size_t in_left = 1, out_left = 4;
  // Success means all four bytes were filled, low byte first: 0xC0 gives 10 04 00 00, which is
  // U+0410.
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1) && out_left == 0) {
    cp = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
  }
  iconv_close(cd);
  return cp;
}

}  // namespace zorvel
