#pragma once
// The parsing of a command's options, shared by every command: CLI11 with the
// command's own help text, failures said in Russian, exit code 2 for every
// parameter error, and the options several commands take defined once.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands.h"

namespace zorvel::cli {

// The exit code of a parameter error, the same for every command.
inline constexpr int kExitBadParameters = 2;

// A parameter error in the command's own words; a value's check throws it
// from the option's callback, and it is printed as it is.
class ParameterError : public CLI::ParseError {
 public:
  explicit ParameterError(std::string message)
      : CLI::ParseError("ParameterError", std::move(message), CLI::ExitCodes::ValidationError) {}
};

class CommandLine {
 public:
  // `command` is the command's name ("logs"), `usage` its help text: what
  // --help prints and what follows a parameter error, which is said first as
  // "zorvel-cli logs: what is wrong" and a blank line.
  CommandLine(std::string_view command, std::string_view usage);

  CLI::App& app() { return app_; }

  // The options several commands share, each with one meaning everywhere.
  // --program-folder ПАПКА: every data file of the program from one folder.
  CLI::Option* AddProgramFolder(std::optional<std::filesystem::path>& folder);
  // --decimal-separator C: the character numbers are written with; one that
  // a number's own text holds (a digit, a sign, an exponent's "e"), a space or
  // a control character is refused.
  CLI::Option* AddDecimalSeparator(char& separator);
  // --json: machine-readable output.
  CLI::Option* AddJson(bool& json);

  // Parses the command's arguments. The exit code when the command has
  // nothing more to do: 0 after --help (the help text on stdout), 2 after a
  // parameter error (said on stderr), an argument nobody takes included.
  // Nothing when the command is to run.
  std::optional<int> Parse(Args args);

  // A parameter error the command found after parsing, said as the parser's
  // own are; returns the exit code 2.
  int Fail(std::string_view message) const;

 private:
  std::string FailureMessage(const CLI::Error& error) const;
  std::string Said(std::string_view message) const;

  std::string command_;
  std::string usage_;
  CLI::App app_;
  std::string last_argument_;
};

}  // namespace zorvel::cli
