#pragma once
// The program's licence and the libraries it is built on, with theirs, as the
// "О программе" dialog lists them. A library added to the build is added here.
#include <span>

namespace zorvel {

struct ThirdPartyLicence {
  const char* name;     // the library as its makers name it
  const char* use;      // what the program uses it for, in Russian
  const char* licence;  // SPDX expression
  const char* address;  // where its sources and licence text are
};

// SPDX expression of the program's own licence.
inline constexpr const char* kProgramLicence = "GPL-3.0-or-later";

std::span<const ThirdPartyLicence> ThirdPartyLicences();

}  // namespace zorvel
