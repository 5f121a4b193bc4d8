// zorvel-cli compare: what changed on a crane between two readings of its
// recorder, as the window's comparison shows it.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "json_string.h"
#include "locale_separator.h"
#include "locations.h"
#include "log_value_json.h"
#include "logs/dump_compare.h"
#include "logs/dump_logs.h"
#include "terminal_text.h"

namespace zorvel::cli {
namespace {

constexpr const char* kUsage =
    "Использование: zorvel-cli compare СТАРЫЙ НОВЫЙ [--json] [--program-folder ПАПКА]\n"
    "                                  [--decimal-separator C]\n"
    "\n"
    "Сравнивает два дампа (.rpk, .sai, .pkd) одного регистратора: поля паспорта,\n"
    "которые различаются; записи журналов, которых в старом дампе не было (запись\n"
    "узнается по тому, что в ней записано, а не по месту в кольце, поэтому\n"
    "перезаписанное кольцо не мешает), и их число; счетчики и настройки из отчета:\n"
    "старое значение, новое и разница. Журналы и счетчики читаются так же, как для\n"
    "отчета, по файлу описания отчета модели. Дампы разных регистраторов (модель и\n"
    "заводской № прибора) сравниваются с предупреждением.\n"
    "\n"
    "  --json                  один объект JSON (UTF-8): {\"old\", \"new\",\n"
    "                          \"same_recorder\", \"passport\": [{\"field\", \"old\", \"new\"}],\n"
    "                          \"logs\": [{\"sheet\", \"new_records\", \"rows\"}],\n"
    "                          \"counters\": [{\"name\", \"old\", \"new\"}]}; строка журнала -\n"
    "                          объект \"столбец\": значение (число, текст или null)\n"
    "  --program-folder ПАПКА  взять данные программы из ПАПКИ (по умолчанию - папки\n"
    "                          zorvel-cli paths)\n"
    "  --decimal-separator C   десятичный разделитель в текстах чисел (по умолчанию - из\n"
    "                          языковых настроек окружения)\n"
    "\n"
    "Код возврата: 0 - дампы сравнены; 1 - дамп не удалось прочитать; 2 - ошибка в\n"
    "параметрах.\n";

struct Options {
  std::vector<std::string> dumps;
  bool json = false;
  std::optional<std::filesystem::path> program_folder;
  char separator = LocaleDecimalSeparator();
};

std::optional<Options> ParseOptions(Args args) {
  Options o;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (!options_done && a == "--") {
      options_done = true;
    } else if (!options_done && a == "--json") {
      o.json = true;
    } else if (!options_done && a == "--program-folder") {
      if (i + 1 >= args.size()) return std::nullopt;
      o.program_folder = std::string(args[++i]);
    } else if (!options_done && a == "--decimal-separator") {
      if (i + 1 >= args.size() || args[i + 1].size() != 1) return std::nullopt;
      o.separator = args[++i][0];
    } else if (!options_done && a.size() > 1 && a[0] == '-') {
      return std::nullopt;
    } else {
      o.dumps.emplace_back(a);
    }
  }
  if (o.dumps.size() != 2) return std::nullopt;
  return o;
}

std::string DifferenceText(double difference, char separator) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%+.6g", difference);
  std::string text = buffer;
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text;
}

void PrintJson(const Options& o, const DumpComparison& comparison) {
  std::string out = "{\"old\": " + JsonString(o.dumps[0]) + ", \"new\": " + JsonString(o.dumps[1]) +
                    ", \"same_recorder\": " + (comparison.same_recorder ? "true" : "false") + ", \"passport\": [";
  for (std::size_t i = 0; i < comparison.passport.size(); ++i) {
    const PassportDifference& d = comparison.passport[i];
    if (i > 0) out += ", ";
    out += "{\"field\": " + JsonString(d.field) + ", \"old\": " + JsonString(d.old_value) +
           ", \"new\": " + JsonString(d.new_value) + "}";
  }
  out += "], \"logs\": [";
  for (std::size_t i = 0; i < comparison.logs.size(); ++i) {
    const LogDifference& log = comparison.logs[i];
    if (i > 0) out += ", ";
    out += "{\"sheet\": " + JsonString(log.title) + ", \"new_records\": " + std::to_string(log.new_records) +
           ", \"rows\": [";
    const std::size_t width = log.columns.size();
    for (std::size_t r = 0; r < log.new_records; ++r) {
      if (r > 0) out += ", ";
      out += "{";
      for (std::size_t c = 0; c < width; ++c) {
        if (c > 0) out += ", ";
        out += JsonString(log.columns[c]) + ": " + JsonLogValue(log.rows[r * width + c], o.separator);
      }
      out += "}";
    }
    out += "]}";
  }
  out += "], \"counters\": [";
  for (std::size_t i = 0; i < comparison.counters.size(); ++i) {
    const CounterDifference& d = comparison.counters[i];
    if (i > 0) out += ", ";
    out += "{\"name\": " + JsonString(d.name) + ", \"old\": " + JsonLogValue(d.old_value, o.separator) +
           ", \"new\": " + JsonLogValue(d.new_value, o.separator) + "}";
  }
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
}

std::string Shown(const LogValue& value) { return value.empty() ? "(нет)" : Printable(value.text); }

void PrintPlain(const Options& o, const DumpLogs& old_logs, const DumpLogs& new_logs,
                const DumpComparison& comparison) {
  std::printf("Старый дамп: %s\n", Printable(o.dumps[0]).c_str());
  std::printf("Новый дамп: %s\n", Printable(o.dumps[1]).c_str());
  if (!comparison.same_recorder) {
    std::printf(
        "ВНИМАНИЕ: дампы разных регистраторов (%s № %s и %s № %s), сравнение не показывает\n"
        "изменения на одном кране.\n",
        Printable(old_logs.passport[0]).c_str(), Printable(old_logs.passport[3]).c_str(),
        Printable(new_logs.passport[0]).c_str(), Printable(new_logs.passport[3]).c_str());
  }
  if (!comparison.HasDifferences()) {
    std::printf("Различий нет.\n");
    return;
  }
  if (!comparison.passport.empty()) {
    std::printf("\nПаспорт:\n");
    for (const PassportDifference& d : comparison.passport) {
      std::printf("  %s: \"%s\" -> \"%s\"\n", Printable(d.field).c_str(), Printable(d.old_value).c_str(),
                  Printable(d.new_value).c_str());
    }
  }
  for (const LogDifference& log : comparison.logs) {
    std::printf("\n%s: новых записей %zu\n", Printable(log.title).c_str(), log.new_records);
    std::string line = " ";
    for (const std::string& column : log.columns) line += " | " + Printable(column);
    std::printf("%s\n", line.c_str());
    const std::size_t width = log.columns.size();
    for (std::size_t r = 0; r < log.new_records; ++r) {
      line = " ";
      for (std::size_t c = 0; c < width; ++c) line += " | " + Printable(log.rows[r * width + c].text);
      std::printf("%s\n", line.c_str());
    }
  }
  if (!comparison.counters.empty()) {
    std::printf("\nСчетчики и настройки:\n");
    for (const CounterDifference& d : comparison.counters) {
      std::string line = "  " + Printable(d.name) + ": " + Shown(d.old_value) + " -> " + Shown(d.new_value);
      if (d.difference) line += " (" + DifferenceText(*d.difference, o.separator) + ")";
      std::printf("%s\n", line.c_str());
    }
  }
}

}  // namespace

int RunCompare(Args args) {
  if (!args.empty() && IsHelp(args[0])) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::optional<Options> options = ParseOptions(args);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::optional<DataLocations> locations = CommandLocations(options->program_folder, "compare");
  if (!locations) return 1;

  std::vector<DumpLogs> logs;
  for (const std::string& dump : options->dumps) {
    Result<DumpLogs> read = ReadDumpLogsOfFile(dump, *locations, options->separator);
    if (!read) {
      std::fprintf(stderr, "zorvel-cli compare: %s: %s\n", Printable(dump).c_str(),
                   Printable(read.error().message).c_str());
      return 1;
    }
    logs.push_back(std::move(*read));
  }
  const DumpComparison comparison = CompareDumps(logs[0], logs[1]);
  if (options->json) {
    PrintJson(*options, comparison);
  } else {
    PrintPlain(*options, logs[0], logs[1], comparison);
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace zorvel::cli
