#pragma once
// What a failed system call means, said in the program's language: the
// messages name a file and then this reason.
#include <string>

namespace zorvel {

// The reason for an errno value: Russian for the failures a user meets with
// files and ports, the system's own text for the rest.
std::string SystemErrorText(int error_number);

}  // namespace zorvel
