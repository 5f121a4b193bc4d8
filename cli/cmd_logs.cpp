// zorvel-cli logs: the logs of a dump as the window's "Журналы" tab shows
// them, listed or one of them whole.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8_path.h"
#include "cli_app.h"
#include "commands.h"
#include "json_output.h"
#include "locale_separator.h"
#include "log_value_json.h"
#include "logs/dump_logs.h"
#include "logs/log_records_text.h"
#include "terminal_text.h"
#include "unread_logs_text.h"

namespace zorvel::cli {
namespace {

// Reads the logs of one dump and prints either a list of them or the records of a single one.
// RunLogs parses the options, settles the output format, reads the dump and then branches on
// --sheet: without it PrintList sums up each log with the help of DateRange, with it the log is
// looked up by title and goes to PrintRecords. A dump that can't be read ends with exit code 1,
// while a title the dump doesn't have counts as a parameter error and gives 2.
constexpr const char* kUsage =
    "Использование: zorvel-cli logs ДАМП [--sheet НАЗВАНИЕ] [--json | --tsv]\n"
    "                               [--program-folder ПАПКА] [--decimal-separator C]\n"
    "\n"
    "Журналы дампа (.rpk, .sai, .pkd) в том виде, в каком их показывает вкладка\n"
    "\"Журналы\" и записывает отчет с поставляемыми файлами: они читаются из самого\n"
    "дампа по описанию модели, без файлов описания отчета и шаблонов, и одинаковы на\n"
    "любом компьютере.\n"
    "Без --sheet выводит список журналов, по строке на журнал: название, число\n"
    "записей и, если у записей есть даты, первая и последняя из них. С --sheet\n"
    "выводит записи журнала с этим названием: строку названий столбцов, затем по\n"
    "строке на запись, поля через табуляцию (тот же текст, что копирует Ctrl+C на\n"
    "вкладке).\n"
    "\n"
    "  --sheet НАЗВАНИЕ        журнал, записи которого вывести (название - как в\n"
    "                          списке)\n"
    "  --tsv                   список - строками \"название<TAB>записей<TAB>первая\n"
    "                          дата<TAB>последняя дата\"; записи - как без параметра\n"
    "  --json                  один объект JSON (UTF-8): список - {\"dump\", \"logs\":\n"
    "                          [{\"sheet\", \"records\", \"first\", \"last\"}]}; записи -\n"
    "                          {\"dump\", \"sheet\", \"columns\": [...], \"rows\": [[...]]},\n"
    "                          числа - числами, тексты, даты и время - строками,\n"
    "                          пустые поля - null\n"
    "  --program-folder ПАПКА  взять данные программы из ПАПКИ (по умолчанию - папки\n"
    "                          zorvel-cli paths)\n"
    "  --decimal-separator C   десятичный разделитель в текстах чисел (по умолчанию - из\n"
    "                          языковых настроек окружения)\n"
    "\n"
    "Код возврата: 0 - журналы выведены; 1 - дамп не удалось прочитать; 2 - ошибка в\n"
    "параметрах, в том числе журнала с названием из --sheet в дампе нет.\n";

// Unscoped, so the values convert to the int that RunLogs returns. The code for parameter errors
// is the shared kExitBadParameters.
enum ExitCode { kExitOk = 0, kExitFailed = 1 };
enum class Format { kPlain, kTsv, kJson };

// An unset sheet asks for the list, a set one for that log's records. format is filled in only
// after parsing, once the two flags are known not to clash.
struct Options {
  std::string dump;
  std::optional<std::string> sheet;
  Format format = Format::kPlain;
  std::optional<std::filesystem::path> program_folder;
  char separator = LocaleDecimalSeparator();
};

// The earliest and the latest date of a log's records, as they are shown;
// none when the log has no date column or no record a date.
std::optional<std::pair<const LogValue*, const LogValue*>> DateRange(const LogTable& table) {
  if (!table.date_column) return std::nullopt;
  // Pointers into the table, not copies, so the result is good only as long as the table is.
  const LogValue* first = nullptr;
  const LogValue* last = nullptr;
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    const LogValue& date = table.at(r, *table.date_column);
    if (!date.IsDateOrTime()) continue;
    // Scans all rows and assumes no order among them: dates numbered 30, 10, 20 give 10 as first
    // and 30 as last. The two tests are independent because the first date found has to set both
    // ends. On equal dates the earlier row stays.
    if (first == nullptr || date.number < first->number) first = &date;
    if (last == nullptr || date.number > last->number) last = &date;
  }
  // first and last are set by the same row at the start, so testing one covers both.
  if (first == nullptr) return std::nullopt;
  return std::pair{first, last};
}

// A log without dates is still listed; JSON gives null for both ends, TSV two empty fields, and
// plain text leaves the range out.
void PrintList(const Options& o, const DumpLogs& logs) {
  if (o.format == Format::kJson) {
    Json list = Json::array();
    for (const LogTable& table : logs.logs) {
      const auto range = DateRange(table);
      list.push_back({{"sheet", table.title},
                      {"records", table.row_count()},
                      {"first", range ? Json(range->first->text) : Json()},
                      {"last", range ? Json(range->second->text) : Json()}});
    }
    std::fputs(JsonLine({{"dump", o.dump}, {"logs", std::move(list)}}).c_str(), stdout);
    return;
  }
  for (const LogTable& table : logs.logs) {
    const auto range = DateRange(table);
    const std::string title = Printable(table.title);
    if (o.format == Format::kTsv) {
      // Prints four fields for each log, so a log without dates ends in two empty ones and the
      // columns still line up for a script. The temporary strings live until printf returns;
      // keeping a c_str() from one in a variable would leave it dangling.
      std::printf("%s\t%zu\t%s\t%s\n", title.c_str(), table.row_count(),
                  range ? Printable(range->first->text).c_str() : "",
                  range ? Printable(range->second->text).c_str() : "");
    } else if (range) {
      std::printf("%s: записей %zu, %s - %s\n", title.c_str(), table.row_count(), Printable(range->first->text).c_str(),
                  Printable(range->second->text).c_str());
    } else {
      std::printf("%s: записей %zu\n", title.c_str(), table.row_count());
    }
  }
}

// Plain and TSV share one branch, so --tsv makes a difference only for the list.
void PrintRecords(const Options& o, const LogTable& table) {
  if (o.format != Format::kJson) {
    std::fputs(PrintableLines(TabSeparatedRecords(table)).c_str(), stdout);
    return;
  }
  std::fputs(JsonLine(LogRecordsJson(o.dump, table, o.separator)).c_str(), stdout);
}

}  // namespace

int RunLogs(Args args) {
  Options o;
  bool json = false, tsv = false;
  CommandLine command_line("logs", kUsage);
  CLI::App& app = command_line.app();
  CLI::Option* dump = app.add_option("dump", o.dump);
  // Goes through a callback that captures o by reference, so o has to stay alive until Parse is
  // done.
  CLI::Option* sheet =
      app.add_option_function<std::string>("--sheet", [&o](const std::string& name) { o.sheet = name; });
  CLI::Option* json_flag = command_line.AddJson(json);
  CLI::Option* tsv_flag = app.add_flag("--tsv", tsv);
  // Still accepted from callers that pass it; the records are read from the
  // dump alone, so no program data is looked up for them.
  command_line.AddProgramFolder(o.program_folder);
  command_line.AddDecimalSeparator(o.separator);
  if (std::optional<int> done = command_line.Parse(args)) return *done;
  if (dump->count() == 0) return command_line.Fail("не указан дамп");
  // The parser keeps the last of repeated values, so "--sheet A --sheet B" would silently show B.
  // The count still tells how often the option was given.
  if (sheet->count() > 1) return command_line.Fail("--sheet указан дважды");
  // Counts uses, not kinds, so "--json --json" is refused as well.
  if (json_flag->count() + tsv_flag->count() > 1) return command_line.Fail("укажите один из --json и --tsv");
  o.format = json ? Format::kJson : tsv ? Format::kTsv : Format::kPlain;

  // The separator is needed already while reading, not just for the output below.
  Result<DumpLogs> logs = ReadDumpLogsOfFile(PathFromUtf8(o.dump), o.separator);
  if (!logs) {
    std::fprintf(stderr, "zorvel-cli logs: %s: %s\n", Printable(o.dump).c_str(),
                 Printable(UnreadLogsText(logs.error().message, "Журналы дампа не прочитаны.")).c_str());
    return kExitFailed;
  }
  if (!o.sheet) {
    PrintList(o, *logs);
    std::fflush(stdout);
    return kExitOk;
  }
  // Points into logs, which must stay alive until the records are printed.
  const LogTable* table = logs->Find(*o.sheet);
  if (table == nullptr) {
    std::string titles;
    // Lists the titles to choose from. The first gets a plain opening quote and the others a comma
    // before it, giving "A", "B"; a dump without logs leaves the string empty, and "нет" is
    // printed instead.
    for (const LogTable& t : logs->logs) titles += (titles.empty() ? "\"" : ", \"") + Printable(t.title) + "\"";
    std::fprintf(stderr, "zorvel-cli logs: %s: нет журнала \"%s\"; журналы дампа: %s\n", Printable(o.dump).c_str(),
                 Printable(*o.sheet).c_str(), titles.empty() ? "нет" : titles.c_str());
    return kExitBadParameters;
  }
  PrintRecords(o, *table);
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace zorvel::cli
