#pragma once
// The system's own code page 1251 table is the authority for the upper half
// of the code page: glibc's iconv on Linux, the code page tables on Windows.

namespace zorvel {

// The character of `byte` (0x80 to 0xFF); the byte's own value where the
// system leaves it undefined (0x98).
char32_t SystemCp1251Character(unsigned char byte);

}  // namespace zorvel
