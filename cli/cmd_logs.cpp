// zorvel-cli logs: the logs of a dump as the window's "Журналы" tab shows
// them, listed or one of them whole.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "json_string.h"
#include "locale_separator.h"
#include "locations.h"
#include "log_value_json.h"
#include "logs/dump_logs.h"
#include "logs/log_records_text.h"
#include "terminal_text.h"

namespace zorvel::cli {
namespace {

constexpr const char* kUsage =
    "Использование: zorvel-cli logs ДАМП [--sheet НАЗВАНИЕ] [--json | --tsv]\n"
    "                               [--program-folder ПАПКА] [--decimal-separator C]\n"
    "\n"
    "Журналы дампа (.rpk, .sai, .pkd) в том виде, в каком их показывает вкладка\n"
    "\"Журналы\" и записывает отчет: они читаются по файлу описания отчета модели.\n"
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

enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };
enum class Format { kPlain, kTsv, kJson };

struct Options {
  std::string dump;
  std::optional<std::string> sheet;
  Format format = Format::kPlain;
  std::optional<std::filesystem::path> program_folder;
  char separator = LocaleDecimalSeparator();
};

std::optional<Options> ParseOptions(Args args) {
  Options o;
  std::vector<std::string> dumps;
  bool options_done = false, format_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (!options_done && a == "--") {
      options_done = true;
    } else if (!options_done && (a == "--json" || a == "--tsv")) {
      if (format_given) return std::nullopt;
      format_given = true;
      o.format = a == "--json" ? Format::kJson : Format::kTsv;
    } else if (!options_done && a == "--sheet") {
      if (i + 1 >= args.size() || o.sheet) return std::nullopt;
      o.sheet = std::string(args[++i]);
    } else if (!options_done && a == "--program-folder") {
      if (i + 1 >= args.size()) return std::nullopt;
      o.program_folder = std::string(args[++i]);
    } else if (!options_done && a == "--decimal-separator") {
      if (i + 1 >= args.size() || args[i + 1].size() != 1) return std::nullopt;
      o.separator = args[++i][0];
    } else if (!options_done && a.size() > 1 && a[0] == '-') {
      return std::nullopt;
    } else {
      dumps.emplace_back(a);
    }
  }
  if (dumps.size() != 1) return std::nullopt;
  o.dump = std::move(dumps[0]);
  return o;
}

// The earliest and the latest date of a log's records, as they are shown;
// none when the log has no date column or no record a date.
std::optional<std::pair<const LogValue*, const LogValue*>> DateRange(const LogTable& table) {
  if (!table.date_column) return std::nullopt;
  const LogValue* first = nullptr;
  const LogValue* last = nullptr;
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    const LogValue& date = table.at(r, *table.date_column);
    if (!date.IsDateOrTime()) continue;
    if (first == nullptr || date.number < first->number) first = &date;
    if (last == nullptr || date.number > last->number) last = &date;
  }
  if (first == nullptr) return std::nullopt;
  return std::pair{first, last};
}

void PrintList(const Options& o, const DumpLogs& logs) {
  if (o.format == Format::kJson) {
    std::string out = "{\"dump\": " + JsonString(o.dump) + ", \"logs\": [";
    for (std::size_t i = 0; i < logs.logs.size(); ++i) {
      const LogTable& table = logs.logs[i];
      const auto range = DateRange(table);
      if (i > 0) out += ", ";
      out += "{\"sheet\": " + JsonString(table.title) + ", \"records\": " + std::to_string(table.row_count()) +
             ", \"first\": " + (range ? JsonString(range->first->text) : "null") +
             ", \"last\": " + (range ? JsonString(range->second->text) : "null") + "}";
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return;
  }
  for (const LogTable& table : logs.logs) {
    const auto range = DateRange(table);
    const std::string title = Printable(table.title);
    if (o.format == Format::kTsv) {
      std::printf("%s\t%zu\t%s\t%s\n", title.c_str(), table.row_count(),
                  range ? Printable(range->first->text).c_str() : "", range ? Printable(range->second->text).c_str() : "");
    } else if (range) {
      std::printf("%s: записей %zu, %s - %s\n", title.c_str(), table.row_count(), Printable(range->first->text).c_str(),
                  Printable(range->second->text).c_str());
    } else {
      std::printf("%s: записей %zu\n", title.c_str(), table.row_count());
    }
  }
}

void PrintRecords(const Options& o, const LogTable& table) {
  if (o.format != Format::kJson) {
    std::fputs(PrintableLines(TabSeparatedRecords(table)).c_str(), stdout);
    return;
  }
  std::string out = "{\"dump\": " + JsonString(o.dump) + ", \"sheet\": " + JsonString(table.title) + ", \"columns\": [";
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    if (c > 0) out += ", ";
    out += JsonString(table.columns[c]);
  }
  out += "], \"rows\": [";
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    if (r > 0) out += ", ";
    out += "[";
    for (std::size_t c = 0; c < table.column_count(); ++c) {
      if (c > 0) out += ", ";
      out += JsonLogValue(table.at(r, c), o.separator);
    }
    out += "]";
  }
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
}

}  // namespace

int RunLogs(Args args) {
  if (!args.empty() && IsHelp(args[0])) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  std::optional<Options> options = ParseOptions(args);
  if (!options) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  std::optional<DataLocations> locations = CommandLocations(options->program_folder, "logs");
  if (!locations) return kExitFailed;

  Result<DumpLogs> logs = ReadDumpLogsOfFile(options->dump, *locations, options->separator);
  if (!logs) {
    std::fprintf(stderr, "zorvel-cli logs: %s: %s\n", Printable(options->dump).c_str(),
                 Printable(logs.error().message).c_str());
    return kExitFailed;
  }
  if (!options->sheet) {
    PrintList(*options, *logs);
    std::fflush(stdout);
    return kExitOk;
  }
  const LogTable* table = logs->Find(*options->sheet);
  if (table == nullptr) {
    std::string titles;
    for (const LogTable& t : logs->logs) titles += (titles.empty() ? "\"" : ", \"") + Printable(t.title) + "\"";
    std::fprintf(stderr, "zorvel-cli logs: %s: нет журнала \"%s\"; журналы дампа: %s\n",
                 Printable(options->dump).c_str(), Printable(*options->sheet).c_str(),
                 titles.empty() ? "нет" : titles.c_str());
    return kExitUsage;
  }
  PrintRecords(*options, *table);
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace zorvel::cli
