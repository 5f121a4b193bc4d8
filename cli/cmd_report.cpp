// zorvel-cli report: fills an .xlsx report from a dump, as the report button
// of the window does, with the passport the file browser shows for the file.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/make_report.h"
#include "base/file_io.h"
#include "base/local_time.h"
#include "base/output_target.h"
#include "base/utf8_path.h"
#include "cli_app.h"
#include "commands.h"
#include "dump/dump_passport.h"
#include "interrupts.h"
#include "locale_separator.h"
#include "locations.h"
#include "register_on_stderr.h"
#include "report/program_folder_files.h"
#include "report_batch.h"
#include "terminal_progress_bar.h"
#include "terminal_text.h"

namespace zorvel::cli {
namespace {

// Builds reports from one dump or from a folder of them. RunReport parses the arguments into
// Options, accepts exactly one of the two modes, resolves the locations and calls RunSingle or
// RunBatch while interrupts are caught. Both modes give MakeReportOfFile the files that must not
// be overwritten, and g_stop. A single run shows status and progress as it goes; a batch spreads
// the dumps over workers, prints a line for each finished one and hands its dumps to the register
// at the end.
constexpr const char* kUsage =
    "Использование:\n"
    "  zorvel-cli report ДАМП -o ОТЧЕТ.xlsx [--program-folder ПАПКА] [--decimal-separator C]\n"
    "                   [--no-register]\n"
    "  zorvel-cli report --batch ПАПКА --out-dir ПАПКА2 [--program-folder ПАПКА] [--decimal-separator C]\n"
    "\n"
    "Заполняет отчет по дампу (.rpk, .sai, .pkd) так же, как кнопка \"Создать отчет\":\n"
    "паспорт берется, как его показывает список файлов; файл описания отчета выбирается\n"
    "по модели и версии РП через VersionRP.ini; шаблон отчета и файлы описания берутся\n"
    "из папки данных пользователя, а если их там нет - из данных программы. Дамп .sai\n"
    "и .pkd переводится в вид .rpk в памяти: ни одна папка не меняется (рабочая копия\n"
    "считывания default.tmp тоже), и несколько отчетов могут строиться одновременно.\n"
    "Папки показывает zorvel-cli paths.\n"
    "\n"
    "  -o ОТЧЕТ.xlsx           куда записать отчет; символьная ссылка остается ссылкой,\n"
    "                          записывается файл, на который она указывает. Не\n"
    "                          записываются: устройство, канал, папка, исходный дамп и\n"
    "                          файлы папки программы\n"
    "  --batch ПАПКА           отчет по каждому дампу папки, в ПАПКА2 под именем дампа\n"
    "                          с расширением .xlsx (имя, уже занятое в пакете, получает\n"
    "                          \" (2)\", \" (3)\"...); по строке итога на файл в порядке имен,\n"
    "                          сбой не останавливает остальные; отчеты строятся\n"
    "                          параллельно на всех ядрах\n"
    "  --program-folder ПАПКА  взять данные программы из ПАПКИ (по умолчанию - папки\n"
    "                          zorvel-cli paths)\n"
    "  --decimal-separator C   десятичный разделитель в текстах чисел (по умолчанию - из\n"
    "                          языковых настроек окружения)\n"
    "  --no-register           не добавлять дамп в реестр (по умолчанию дамп отчета\n"
    "                          добавляется, если настройка \"Добавлять в реестр\" не 0;\n"
    "                          реестр, который не открылся, называется в stderr и не\n"
    "                          мешает отчету)\n"
    "\n"
    "Ход работы - строками в stdout и полосой в stderr, если это терминал. Ctrl+C\n"
    "прерывает отчет; незаконченный отчет не записывается, прежний файл остается.\n"
    "Код возврата: 0 - отчет создан (в пакете - все отчеты); 1 - отчет не создан (в пакете -\n"
    "хотя бы один); 2 - ошибка в параметрах; 130 - прервано.\n";

// These are the codes the usage text promises. Its code 2 has no member here, since bad parameters
// are answered through command_line. 130 follows the shell convention of 128 plus the signal
// number, 2 for SIGINT.
enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitStopped = 130 };

// The parser writes into these fields by reference, so the object must stay in place until Parse
// has returned. An optional without a value means the option was not given, which is not the same
// as an empty text.
struct Options {
  std::optional<std::string> dump;
  std::optional<std::string> output;
  std::optional<std::string> batch;
  std::optional<std::string> out_dir;
  std::optional<std::filesystem::path> program_folder;
  // Not set by the parser: RunReport fills it after parsing, and RunSingle and RunBatch rely on
  // that.
  DataLocations locations;
  // Starts from the locale and keeps that value unless --decimal-separator replaces it.
  char separator = LocaleDecimalSeparator();
  bool no_register = false;
};

// Status texts as lines (stdout) when `lines`, and the progress bar.
class Console {
 public:
  explicit Console(bool lines) : lines_(lines) {}

  // Prints a status only when it differs from the last one, so repeated calls just move the bar:
  // "A" at 10, "A" at 20 and "B" at 30 print two lines. The bar is cleared before a line and drawn
  // again after it, as both may share one terminal.
  void Show(std::string_view status, int progress) {
    if (status != status_) {
      status_ = status;
      if (lines_) {
        bar_.Clear();
        std::printf("%s\n", Printable(status_).c_str());
        std::fflush(stdout);
      }
    }
    bar_.Show(progress);
  }
  void ClearBar() { bar_.Clear(); }

 private:
  bool lines_;
  TerminalProgressBar bar_;
  // An owned copy, since the view passed to Show may point to text that is gone by the next call.
  std::string status_;
};

// What no report of this run may be written over: the program folder's own
// files and the dumps the run reads.
ProtectedFiles Untouchable(const Options& o, const std::vector<std::filesystem::path>& dumps) {
  // A batch lists all its dumps here, not just the one being reported, so that no report is aimed
  // at a dump another worker still has to read.
  ProtectedFiles files = ProgramFiles(o.locations);
  for (const std::filesystem::path& dump : dumps) files.Add(dump, "исходный дамп");
  return files;
}

int RunSingle(const Options& o) {
  const std::filesystem::path dump = PathFromUtf8(*o.dump);
  const ProtectedFiles untouchable = Untouchable(o, {dump});
  Console console(true);
  // Made with or without --no-register, but passed to MakeReportOfFile only without it. With the
  // flag it has been handed no dump by the time AddNow runs.
  RegisterOnStderr in_passing(o.locations, "report");
  const ReportOutcome outcome = MakeReportOfFile(
      dump, o.locations, o.separator, PathFromUtf8(*o.output), untouchable,
      [&console](std::string_view status, int progress) { console.Show(status, progress); }, &g_stop,
      o.no_register ? nullptr : &in_passing);
  console.ClearBar();
  if (outcome.ok) {
    in_passing.AddNow();
    return kExitOk;
  }
  std::fprintf(stderr, "zorvel-cli report: %s\n", Printable(outcome.status).c_str());
  // Reached only without a report, so a report completed just before Ctrl+C still returns kExitOk.
  // Here g_stop tells an interrupted run from a failed one.
  return g_stop ? kExitStopped : kExitFailed;
}

int RunBatch(const Options& o) {
  BatchListing listing = ListBatch(PathFromUtf8(*o.batch));
  // A listing error is final only if no dumps were found. Otherwise the batch goes on with those
  // it has, and the error turns the exit code into kExitFailed at the end.
  if (!listing.error.empty()) std::fprintf(stderr, "zorvel-cli report: %s\n", Printable(listing.error).c_str());
  const std::vector<std::filesystem::path>& dumps = listing.dumps;
  if (dumps.empty()) {
    if (!listing.error.empty()) return kExitFailed;
    std::fprintf(stderr, "zorvel-cli report: в папке %s нет дампов (.rpk, .sai, .pkd)\n",
                 Printable(Quoted(*o.batch)).c_str());
    return kExitOk;
  }
  if (Result<void> made = CreateFolderOnFirstUse(PathFromUtf8(*o.out_dir), "отчетов"); !made) {
    std::fprintf(stderr, "zorvel-cli report: %s\n", Printable(made.error().message).c_str());
    return kExitFailed;
  }

  // `outputs`, `refused` and `outcomes` share the index of `dumps`. An empty refused[i] means that
  // the report may be attempted; otherwise it holds the reason and the dump is not read.
  const std::vector<std::filesystem::path> outputs = BatchOutputNames(dumps, PathFromUtf8(*o.out_dir));
  const std::vector<std::string> refused = RefusedBatchOutputs(outputs, PathFromUtf8(*o.out_dir));
  const ProtectedFiles untouchable = Untouchable(o, dumps);
  // Sized before the work starts: each worker assigns only its own element, so the vector must not
  // be resized while they run.
  std::vector<ReportOutcome> outcomes(dumps.size());
  std::size_t written = 0;
  std::size_t shown = 0;
  Console console(false);
  // The first callback does the work for an index, the second reports it, the third says whether
  // to go on. `written`, `shown` and the console have no lock, so the second must run for one
  // index at a time, and only after the work for that index is done.
  RunInOrder(
      dumps.size(), BatchWorkers(dumps.size()),
      [&](std::size_t i) {
        // The register takes the whole batch at its end, in one go.
        outcomes[i] = refused[i].empty() ? MakeReportOfFile(dumps[i], o.locations, o.separator, outputs[i], untouchable,
                                                            nullptr, &g_stop, nullptr)
                                         : ReportOutcome{false, refused[i] + ". Отчет не создан."};
      },
      [&](std::size_t i) {
        const ReportOutcome& outcome = outcomes[i];
        console.ClearBar();
        std::string line = PathToUtf8(dumps[i].filename()) + ": " + outcome.status;
        if (outcome.ok) {
          ++written;
          line += " -> " + PathToUtf8(outputs[i]);
        }
        std::printf("%s\n", Printable(line).c_str());
        std::fflush(stdout);
        ++shown;
        // The bar counts files: 3 shown of 8 gives 300 / 8 = 37. Multiplying first matters, as 3 /
        // 8 is 0 in integers, and the early return for an empty list rules out a division by zero.
        // The empty status equals the stored one, so no line is printed.
        console.Show({}, static_cast<int>(shown * 100 / dumps.size()));
      },
      [] { return !g_stop; });
  console.ClearBar();
  // A stop skips the total and the register step, so an interrupted batch adds none of its dumps
  // to the register, not even those whose reports were written.
  if (g_stop) return kExitStopped;
  std::printf("Отчетов создано: %zu из %zu\n", written, dumps.size());
  std::fflush(stdout);
  if (!o.no_register) {
    std::vector<std::filesystem::path> reported;
    for (std::size_t i = 0; i < dumps.size(); ++i) {
      if (outcomes[i].ok) reported.push_back(dumps[i]);
    }
    RegisterOnStderr in_passing(o.locations, "report");
    in_passing.Add(std::move(reported));
  }
  // Needs both a report for every dump and a clean listing: 8 of 8 with a listing error still
  // returns kExitFailed.
  return written == dumps.size() && listing.error.empty() ? kExitOk : kExitFailed;
}

}  // namespace

int RunReport(Args args) {
  Options o;
  CommandLine command_line("report", kUsage);
  CLI::App& app = command_line.app();
  auto text_option = [&app](const std::string& name, std::optional<std::string>& value) {
    return app.add_option_function<std::string>(name, [&value](const std::string& text) { value = text; });
  };
  text_option("dump", o.dump);
  const CLI::Option* once[] = {text_option("-o", o.output), text_option("--batch", o.batch),
                               text_option("--out-dir", o.out_dir)};
  command_line.AddProgramFolder(o.program_folder);
  command_line.AddDecimalSeparator(o.separator);
  app.add_flag("--no-register", o.no_register);
  // A value from Parse means the command ends here, with that value as its exit code.
  if (std::optional<int> done = command_line.Parse(args)) return *done;
  for (const CLI::Option* option : once) {
    if (option->count() > 1) return command_line.Fail(option->get_name() + " указан дважды");
  }
  // Each mode needs its full pair and nothing of the other: a dump with --out-dir, or --batch
  // alone, fits neither. RunSingle and RunBatch dereference these optionals without a test of
  // their own because of this.
  const bool single = o.dump && o.output && !o.batch && !o.out_dir;
  const bool batch = !o.dump && !o.output && o.batch && o.out_dir;
  if (!single && !batch) return command_line.Fail("укажите либо ДАМП и -o, либо --batch и --out-dir");

  std::optional<DataLocations> locations = CommandLocations(o.program_folder, "report");
  if (!locations) return kExitFailed;
  o.locations = *locations;
  // Both run functions return a code and do not end the process themselves, so each of their
  // returns leads to StopCatchingInterrupts.
  CatchInterrupts();
  int code = o.batch ? RunBatch(o) : RunSingle(o);
  StopCatchingInterrupts();
  return code;
}

}  // namespace zorvel::cli
