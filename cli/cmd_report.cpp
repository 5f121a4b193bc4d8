// zorvel-cli report: fills an .xlsx report from a dump, as the report button
// of the window does, with the passport the file browser shows for the file.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/local_time.h"
#include "commands.h"
#include "dump/dump_passport.h"
#include "interrupts.h"
#include "locations.h"
#include "report/conversion_run.h"
#include "report/data_file_lookup.h"
#include "report/oper_exporters.h"
#include "report/report_request.h"
#include "spreadsheet/xlsx_workbook_sink.h"

namespace zorvel::cli {
namespace {

constexpr const char* kUsage =
    "Использование:\n"
    "  zorvel-cli report ДАМП -o ОТЧЕТ.xlsx [--program-folder ПАПКА] [--decimal-separator C]\n"
    "  zorvel-cli report --batch ПАПКА --out-dir ПАПКА2 [--program-folder ПАПКА] [--decimal-separator C]\n"
    "\n"
    "Заполняет отчет по дампу (.rpk, .sai, .pkd) так же, как кнопка \"Создать отчет\":\n"
    "паспорт берется, как его показывает список файлов; файл описания отчета выбирается\n"
    "по модели и версии РП через VersionRP.ini; шаблон отчета и файлы описания берутся\n"
    "из папки данных пользователя, а если их там нет - из данных программы. Для .sai\n"
    "и .pkd пишется рабочая копия default.tmp. Папки показывает zorvel-cli paths.\n"
    "\n"
    "  -o ОТЧЕТ.xlsx           куда записать отчет\n"
    "  --batch ПАПКА           отчет по каждому дампу папки, в ПАПКА2 под именем дампа\n"
    "                          с расширением .xlsx (при одинаковых именах - ИМЯ.rpk.xlsx);\n"
    "                          по строке итога на файл, сбой не останавливает остальные\n"
    "  --program-folder ПАПКА  взять данные программы из ПАПКИ и писать рабочую копию\n"
    "                          туда же (по умолчанию - папки zorvel-cli paths)\n"
    "  --decimal-separator C   десятичный разделитель в текстах чисел (по умолчанию - из\n"
    "                          языковых настроек окружения)\n"
    "\n"
    "Ход работы - строками в stdout и полосой в stderr, если это терминал. Ctrl+C\n"
    "прерывает отчет; незаконченный отчет не записывается.\n"
    "Код возврата: 0 - отчет создан (в пакете - все отчеты); 1 - отчет не создан (в пакете -\n"
    "хотя бы один); 2 - ошибка в параметрах; 130 - прервано.\n";

enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitStopped = 130 };

// The environment's decimal separator (main() has applied its locale).
char LocaleDecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr || conv->decimal_point == nullptr) return '.';
  std::string_view point = conv->decimal_point;
  return point.size() == 1 ? point[0] : '.';
}

struct Options {
  std::optional<std::string> dump;
  std::optional<std::string> output;
  std::optional<std::string> batch;
  std::optional<std::string> out_dir;
  std::optional<std::filesystem::path> program_folder;
  DataLocations locations;
  char separator = LocaleDecimalSeparator();
};

std::optional<Options> ParseOptions(Args args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return std::string(args[++i]);
    };
    std::optional<std::string>* target = nullptr;
    if (a == "-o") target = &o.output;
    if (a == "--batch") target = &o.batch;
    if (a == "--out-dir") target = &o.out_dir;
    if (target != nullptr) {
      if (target->has_value() || !(*target = value())) return std::nullopt;
    } else if (a == "--program-folder") {
      std::optional<std::string> v = value();
      if (!v) return std::nullopt;
      o.program_folder = *v;
    } else if (a == "--decimal-separator") {
      std::optional<std::string> v = value();
      if (!v || v->size() != 1) return std::nullopt;
      o.separator = (*v)[0];
    } else if (!a.empty() && a[0] == '-') {
      return std::nullopt;
    } else if (!o.dump) {
      o.dump = std::string(a);
    } else {
      return std::nullopt;
    }
  }
  bool single = o.dump && o.output && !o.batch && !o.out_dir;
  bool batch = !o.dump && !o.output && o.batch && o.out_dir;
  if (!single && !batch) return std::nullopt;
  return o;
}

// Status texts as lines (stdout), the progress bar on stderr redrawn in place
// when it is a terminal.
class Console {
 public:
  explicit Console(bool lines) : lines_(lines), bar_(::isatty(STDERR_FILENO) == 1) {}
  ~Console() { ClearBar(); }

  void Show(std::string_view status, int progress) {
    if (status != status_) {
      status_ = status;
      if (lines_) {
        ClearBar();
        std::printf("%s\n", status_.c_str());
        std::fflush(stdout);
      }
    }
    if (bar_ && progress != shown_) DrawBar(std::clamp(progress, 0, 100));
  }

  void ClearBar() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
    shown_ = -1;
  }

 private:
  void DrawBar(int percent) {
    constexpr int kWidth = 40;
    int filled = percent * kWidth / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), percent);
    std::fflush(stderr);
    drawn_ = true;
    shown_ = percent;
  }

  bool lines_;
  bool bar_;
  bool drawn_ = false;
  int shown_ = -1;
  std::string status_;
};

struct Outcome {
  bool ok = false;
  std::string status;
};

Outcome MakeReport(const std::filesystem::path& dump, const std::filesystem::path& output, const Options& o,
                   Console& console) {
  Result<PassportFields> passport = LoadPassportForFile(dump, Now());
  if (!passport.ok()) return {false, passport.error().message};

  ReportRequest request;
  UseLocations(request, o.locations);
  request.work_folder = dump.has_parent_path() ? dump.parent_path() : std::filesystem::path(".");
  request.file_name = dump.filename().string();
  request.passport = *passport;
  request.decimal_separator = o.separator;
  Result<PreparedReport> prepared = PrepareReport(request);
  if (!prepared.ok()) {
    std::string status = prepared.error().message;
    if (status == kNoLayoutStatus) {
      Result<std::string> name = ChooseLayoutName(request.user_data_folder, request.program_folder,
                                                  request.passport[0], request.passport[1]);
      Result<std::filesystem::path> path =
          name.ok() ? FindDataFile(request.user_data_folder, request.program_folder, *name, "описания отчета")
                    : Result<std::filesystem::path>(name.error());
      std::string model = request.passport[0].empty() ? "модель не определена" : "модель " + request.passport[0];
      if (path.ok()) status += " (" + model + ", файл описания отчета " + Quoted(*path) + ")";
    }
    return {false, status};
  }

  XlsxWorkbookSink sink(output);
  ConversionRun run(std::move(*prepared), sink,
                  [&console](std::string_view status, int progress) { console.Show(status, progress); }, &g_stop);
  bool ok = run.Run().ok();
  console.ClearBar();
  return {ok, run.StatusText()};
}

int RunSingle(const Options& o) {
  Console console(true);
  Outcome outcome = MakeReport(*o.dump, *o.output, o, console);
  if (outcome.ok) return kExitOk;
  std::fprintf(stderr, "zorvel-cli report: %s\n", outcome.status.c_str());
  return g_stop ? kExitStopped : kExitFailed;
}

// Output names: the dump's name with .xlsx; dumps that share a name apart
// from their extension keep it, so no report overwrites another.
std::map<std::filesystem::path, std::filesystem::path> OutputNames(const std::vector<std::filesystem::path>& dumps,
                                                                   const std::filesystem::path& out_dir) {
  std::map<std::string, int> stems;
  for (const auto& d : dumps) ++stems[d.stem().string()];
  std::map<std::filesystem::path, std::filesystem::path> names;
  for (const auto& d : dumps) {
    std::string name = stems[d.stem().string()] > 1 ? d.filename().string() : d.stem().string();
    names[d] = out_dir / (name + ".xlsx");
  }
  return names;
}

int RunBatch(const Options& o) {
  std::error_code ec;
  std::vector<std::filesystem::path> dumps;
  for (const auto& entry : std::filesystem::directory_iterator(*o.batch, ec)) {
    std::string name = entry.path().filename().string();
    if (KindOfFile(name) != DumpKind::kOther && entry.is_regular_file()) dumps.push_back(entry.path());
  }
  if (ec) {
    std::fprintf(stderr, "zorvel-cli report: не удалось прочитать папку %s: %s\n", Quoted(*o.batch).c_str(),
                 ec.message().c_str());
    return kExitFailed;
  }
  std::sort(dumps.begin(), dumps.end());
  if (dumps.empty()) {
    std::fprintf(stderr, "zorvel-cli report: в папке %s нет дампов (.rpk, .sai, .pkd)\n", Quoted(*o.batch).c_str());
    return kExitOk;
  }
  std::filesystem::create_directories(*o.out_dir, ec);
  if (ec) {
    std::fprintf(stderr, "zorvel-cli report: не удалось создать папку %s: %s\n", Quoted(*o.out_dir).c_str(),
                 ec.message().c_str());
    return kExitFailed;
  }

  auto outputs = OutputNames(dumps, *o.out_dir);
  int failed = 0;
  Console console(false);
  for (const auto& dump : dumps) {
    if (g_stop) break;
    Outcome outcome = MakeReport(dump, outputs[dump], o, console);
    if (outcome.ok) {
      std::printf("%s: %s -> %s\n", dump.filename().c_str(), outcome.status.c_str(), outputs[dump].c_str());
    } else {
      ++failed;
      std::printf("%s: %s\n", dump.filename().c_str(), outcome.status.c_str());
    }
    std::fflush(stdout);
  }
  if (g_stop) return kExitStopped;
  std::printf("Отчетов создано: %zu из %zu\n", dumps.size() - static_cast<size_t>(failed), dumps.size());
  return failed == 0 ? kExitOk : kExitFailed;
}

}  // namespace

int RunReport(Args args) {
  if (!args.empty() && IsHelp(args[0])) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  std::optional<Options> options = ParseOptions(args);
  if (!options) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  std::optional<DataLocations> locations = CommandLocations(options->program_folder, "report");
  if (!locations) return kExitFailed;
  options->locations = *locations;
  CatchInterrupts();
  int code = options->batch ? RunBatch(*options) : RunSingle(*options);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  return code;
}

}  // namespace zorvel::cli
