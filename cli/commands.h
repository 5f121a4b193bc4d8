#pragma once
// One function per zorvel-cli command; args excludes the program and command names.
#include <span>
#include <string_view>

namespace zorvel::cli {

using Args = std::span<const std::string_view>;

int RunPassport(Args args);
int RunSimulate(Args args);
int RunLayout(Args args);
int RunReport(Args args);
int RunCompare(Args args);
int RunProtocol(Args args);
int RunLogs(Args args);
int RunRead(Args args);
int RunPaths(Args args);
int RunRegister(Args args);

}  // namespace zorvel::cli
