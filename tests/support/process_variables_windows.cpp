#include "process_variables.h"

#include <stdlib.h>

#include "base/utf8_path.h"

// Through the C library, which keeps its own copy of the environment for
// getenv and hands it to the programs _wpopen starts, and passes the change
// on to the system's.

namespace zorvel::test {

void SetProcessVariable(const std::string& name, const std::string& value) {
  ::_wputenv_s(PathFromUtf8(name).wstring().c_str(), PathFromUtf8(value).wstring().c_str());
}

void UnsetProcessVariable(const std::string& name) { ::_wputenv_s(PathFromUtf8(name).wstring().c_str(), L""); }

}  // namespace zorvel::test
