// zorvel-cli: the command-line twin of every action of the ZORVEL window.
#include <clocale>
#include <cstdio>
#include <string_view>
#include <vector>

#include "base/version.h"
#include "commands.h"
#include "console.h"
#include "run_trace.h"
#include "terminal_text.h"

namespace {

struct Command {
  std::string_view name;
  int (*run)(zorvel::cli::Args);
  std::string_view summary;
};

// The help lists the commands in this order, and main() matches the first argument against the
// names exactly.
constexpr Command kCommands[] = {
    {"passport", zorvel::cli::RunPassport, "показать паспорт дампов (.rpk, .sai, .pkd)"},
    {"read", zorvel::cli::RunRead, "считать регистратор через ПКД-8 и сохранить дамп"},
    {"report", zorvel::cli::RunReport, "заполнить отчет .xlsx по дампу"},
    {"compare", zorvel::cli::RunCompare, "сравнить два дампа одного регистратора"},
    {"protocol", zorvel::cli::RunProtocol, "составить протокол посещения (PDF) по дампу"},
    {"logs", zorvel::cli::RunLogs, "показать журналы дампа"},
    {"layout", zorvel::cli::RunLayout, "расшифровать или зашифровать файл описания отчета"},
    {"simulate", zorvel::cli::RunSimulate, "создать дамп-образец регистратора"},
    {"paths", zorvel::cli::RunPaths, "показать папки данных, настроек и рабочей копии"},
    {"register", zorvel::cli::RunRegister, "реестр всех считываний: добавить, краны, посещения, выгрузка"},
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "ZORVEL %s: обработка информации регистраторов параметров ВИТ\n\n", zorvel::kVersionText);
  std::fprintf(out, "Использование: zorvel-cli КОМАНДА [ПАРАМЕТРЫ]\n\nКоманды:\n");
  for (const Command& c : kCommands) {
    // A string_view need not end in a null, so the length goes along as the precision, which
    // printf takes as an int.
    std::fprintf(out, "  %-10.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  }
  std::fprintf(out,
               "\nОбщий параметр любой команды: --verbose - подробный журнал работы (каждый обмен с ПКД-8);\n"
               "журнал zorvel.log лежит в папке рабочей копии (zorvel-cli paths ее называет).\n");
  std::fprintf(out, "\nzorvel-cli КОМАНДА --help описывает команду.\n");
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// --verbose is every command's, before the command or among its options
// (up to a "--" that ends them); it is taken out before the command parses
// its own.
bool TakeVerbose(std::vector<std::string_view>& args) {
  bool verbose = false;
  // The iterator moves on only when nothing was erased, since erase already returns the element
  // after the removed one. Repeated flags are therefore all taken out, even side by side, while
  // one after "--" stays for the command.
  for (auto it = args.begin(); it != args.end() && *it != "--";) {
    if (*it == "--verbose") {
      verbose = true;
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  return verbose;
}

}  // namespace

int main(int argc, char** argv) {
  // Without this call the C library keeps the "C" locale and ignores the user's settings, the
  // decimal separator among them.
  std::setlocale(LC_ALL, "");
  zorvel::cli::PrepareProcess();
  const std::vector<std::string> arguments = zorvel::cli::CommandLineArguments(argc, argv);
  // These views point into `arguments`, which must stay alive and unchanged until the command
  // returns.
  std::vector<std::string_view> args(arguments.begin(), arguments.end());
  const bool verbose = TakeVerbose(args);
  // Tested after --verbose is taken out, so "zorvel-cli --verbose" alone counts as no command:
  // usage on stderr and code 2. Help that was asked for goes to stdout with code 0.
  if (args.empty() || IsHelp(args[0])) {
    PrintUsage(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    std::printf("zorvel-cli %s\n", zorvel::kVersionText);
    return 0;
  }
  for (const Command& c : kCommands) {
    if (args[0] != c.name) continue;
    // The trace lives until the command has returned, because the return value is computed before
    // locals are destroyed. Help, --version and unknown commands never start one.
    zorvel::cli::RunTrace trace(c.name, verbose ? zorvel::TraceLevel::kVerbose : zorvel::TraceLevel::kNormal);
    return c.run(zorvel::cli::Args(args).subspan(1));
  }
  std::fprintf(stderr, "zorvel-cli: неизвестная команда \"%s\"\n\n", zorvel::cli::Printable(args[0]).c_str());
  PrintUsage(stderr);
  return 2;
}
