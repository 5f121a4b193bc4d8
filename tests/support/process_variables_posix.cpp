/*
 * Thin wrappers over setenv and unsetenv; setting a name that already exists replaces its value.
 */
#include "process_variables.h"

#include <stdlib.h>

namespace zorvel::test {

void SetProcessVariable(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

void UnsetProcessVariable(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace zorvel::test
