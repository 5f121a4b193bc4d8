#pragma once
// What a failed system call means, said in the program's language: the
// messages name a file and then this reason.
#include <string>

namespace zorvel {

// A number of the program's own, beyond errno's: the file is held open by
// another program, which keeps it from being replaced (Windows refuses to
// replace a report still open in the spreadsheet application).
inline constexpr int kFileInUseElsewhere = 0x7A000001;

// The reason for an errno value (or kFileInUseElsewhere): Russian for the failures a user meets with
// files and ports, the system's own text for the rest.
std::string SystemErrorText(int error_number);

// A disk that is full, a quota used up or a file past the size the system
// allows: the failures that more room would cure.
bool IsOutOfRoom(int error_number);

}  // namespace zorvel
