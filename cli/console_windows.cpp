/*
 * Switches the console to UTF-8 and rebuilds the arguments from the process's wide command line,
 * converting each one to UTF-8.
 */
#include "console.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h:
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <filesystem>

#include "base/utf8_path.h"

namespace zorvel::cli {

void PrepareProcess() {
  ::SetConsoleOutputCP(CP_UTF8);
  ::SetConsoleCP(CP_UTF8);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // When the split fails, main()'s own arguments serve instead, and there is no block to free.
  if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(PathToUtf8(std::filesystem::path(wide[i])));
  ::LocalFree(wide);
  return arguments;
}

bool StandardErrorIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }

}  // namespace zorvel::cli
