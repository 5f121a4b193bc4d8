#pragma once
// The process and its console, as each system has them: the command line in
// UTF-8, Russian text that shows in the terminal, whether the error stream
// is a terminal (for progress lines written over).
#include <string>
#include <vector>

namespace zorvel::cli {

// Called first in main(). Linux: a write past the file size limit (ulimit -f)
// fails with EFBIG and is reported with the file's name, instead of the
// signal ending the program without a word. Windows: the console shows
// UTF-8 (cmd.exe and PowerShell would take the output for the OEM code
// page otherwise).
void PrepareProcess();

// The arguments after the program's name, UTF-8. Windows passes main() the
// ANSI code page's rendering, which loses every Cyrillic letter of a file
// name on a machine set up for another language; the wide command line is
// the original.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

bool StandardErrorIsTerminal();

}  // namespace zorvel::cli
