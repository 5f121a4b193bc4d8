#pragma once
// The test process's own environment variables, which the programs it starts
// inherit. Values are UTF-8.
#include <string>

namespace zorvel::test {

void SetProcessVariable(const std::string& name, const std::string& value);
void UnsetProcessVariable(const std::string& name);

}  // namespace zorvel::test
