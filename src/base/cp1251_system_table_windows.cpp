#include "base/cp1251_system_table.h"

#include <windows.h>

namespace zorvel {

char32_t SystemCp1251Character(unsigned char byte) {
  const char in = static_cast<char>(byte);
  wchar_t out[2] = {};
  // Every character of the code page is in the Basic Multilingual Plane.
  if (::MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1) return byte;
  return static_cast<char32_t>(out[0]);
}

}  // namespace zorvel
