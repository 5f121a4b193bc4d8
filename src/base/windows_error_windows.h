#pragma once
// Windows only: the system's error codes in errno's numbering, so that the
// messages say the same on both systems (base/system_error_text.h).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zorvel {

int ErrnoOfWindowsError(DWORD error);

// The last error of the calling thread, in errno's numbering.
inline int LastErrorNumber() { return ErrnoOfWindowsError(::GetLastError()); }

}  // namespace zorvel
