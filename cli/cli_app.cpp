#include "cli_app.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "base/utf8_path.h"
#include "terminal_text.h"

namespace zorvel::cli {
namespace {

// --help prints the command's own text, written for the reader, in place of
// the table CLI11 would make from the option definitions.
class UsageFormatter : public CLI::FormatterBase {
 public:
  explicit UsageFormatter(std::string usage) : usage_(std::move(usage)) {}
  std::string make_help(const CLI::App*, std::string, CLI::AppFormatMode) const override { return usage_; }

 private:
  std::string usage_;
};

bool LooksLikeAnOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

// A number's text is ASCII: digits, a sign, a point, an exponent. The
// separator stands in for the point, so it must be none of the others, and
// no space or control character that would break a line of the output.
bool UsableDecimalSeparator(std::string_view value) {
  if (value.size() != 1) return false;
  const auto c = static_cast<unsigned char>(value[0]);
  return c > ' ' && c < 0x7F && (c < '0' || c > '9') && c != '+' && c != '-' && c != 'e' && c != 'E';
}

}  // namespace

CommandLine::CommandLine(std::string_view command, std::string_view usage)
    : command_(command), usage_(usage), app_("", "zorvel-cli " + std::string(command)) {
  app_.formatter(std::make_shared<UsageFormatter>(usage_));
  app_.set_help_flag("-h,--help");
  // An argument nobody takes is said in Russian after parsing, rather than
  // in CLI11's English while parsing.
  app_.allow_extras();
  // Options are "--name" on every system; "/tmp/x" is a path, also where
  // CLI11 would take it for a Windows-style option.
  app_.allow_windows_style_options(false);
  // An option given twice keeps its last value; a command that needs it
  // once says so itself.
  app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app_.failure_message([this](const CLI::App*, const CLI::Error& error) { return FailureMessage(error); });
}

CLI::Option* CommandLine::AddProgramFolder(std::optional<std::filesystem::path>& folder) {
  return app_.add_option_function<std::string>("--program-folder", [&folder](const std::string& value) {
    if (value.empty()) throw ParameterError("не указана папка программы (--program-folder)");
    folder = PathFromUtf8(value);
  });
}

CLI::Option* CommandLine::AddDecimalSeparator(char& separator) {
  return app_.add_option_function<std::string>("--decimal-separator", [&separator](const std::string& value) {
    if (!UsableDecimalSeparator(value)) {
      throw ParameterError("--decimal-separator ожидает один символ, не цифру, знак, букву e или пробел, а не \"" +
                           value + "\"");
    }
    separator = value[0];
  });
}

CLI::Option* CommandLine::AddJson(bool& json) { return app_.add_flag("--json", json); }

std::optional<int> CommandLine::Parse(Args args) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them from the back
  last_argument_ = args.empty() ? std::string() : std::string(args.back());
  try {
    app_.parse(std::move(reversed));
  } catch (const CLI::ParseError& error) {
    std::ostringstream out, err;
    const int code = app_.exit(error, out, err);
    std::fputs(out.str().c_str(), stdout);
    std::fputs(err.str().c_str(), stderr);
    return code == 0 ? 0 : kExitBadParameters;
  }
  std::vector<std::string> extra = app_.remaining(true);
  // The "--" that ends the options is kept among them for passing on.
  if (const auto mark = std::find(extra.begin(), extra.end(), "--"); mark != extra.end()) extra.erase(mark);
  if (!extra.empty()) {
    const std::string& first = extra.front();
    return Fail((LooksLikeAnOption(first) ? "неизвестный параметр \"" : "лишний аргумент \"") + first + "\"");
  }
  return std::nullopt;
}

int CommandLine::Fail(std::string_view message) const {
  std::fputs(Said(message).c_str(), stderr);
  return kExitBadParameters;
}

std::string CommandLine::Said(std::string_view message) const {
  return "zorvel-cli " + command_ + ": " + Printable(message) + "\n\n" + usage_;
}

std::string CommandLine::FailureMessage(const CLI::Error& error) const {
  if (dynamic_cast<const ParameterError*>(&error) != nullptr) return Said(error.what());
  // The one value CLI11 finds missing is that of the last argument: an
  // option with nothing after it.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && LooksLikeAnOption(last_argument_)) {
    return Said("нет значения параметра " + last_argument_.substr(0, last_argument_.find('=')));
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) return Said("неверное значение параметра");
  return Said("ошибка в параметрах");
}

}  // namespace zorvel::cli
