#pragma once
// How long a text the register stores may be. What a dump gives is bounded
// by its format (a passport field is at most 150 bytes of code page 1251),
// and a path by the system; a longer one comes from a register someone
// changed, which `copy` would otherwise carry into the team's register as it
// stands (a passport field of 200 MB was).
#include <cstddef>

#include "base/result.h"
#include "register/register_entry.h"

namespace zorvel {

// Passport entries, counter and log names and values, dates, the file's
// kind: three times the widest passport slot would be, with room to spare.
inline constexpr std::size_t kMaxStoredText = 1024;
// Paths where a dump was seen, the reasons it is damaged or its logs
// unreadable (which name files): a Linux path is at most 4096 bytes, a long
// Windows one a few times that in UTF-8.
inline constexpr std::size_t kMaxStoredPath = 16384;

// Every text of `entry` within its limit, or why not, naming the dump, the
// field and its length; nothing of such an entry is stored.
Result<void> CheckStoredLengths(const RegisterEntry& entry);

}  // namespace zorvel
