// zorvel-cli compare: what changed on a crane between two readings of its
// recorder, as the window's comparison shows it.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/compare_readings.h"
#include "base/utf8_path.h"
#include "cli_app.h"
#include "commands.h"
#include "json_output.h"
#include "locale_separator.h"
#include "log_value_json.h"
#include "logs/dump_compare.h"
#include "logs/dump_logs.h"
#include "terminal_text.h"
#include "unread_logs_text.h"

namespace zorvel::cli {
namespace {

// Turns two dump paths into one comparison and prints it as a JSON object or as plain text.
// RunCompare parses the options, hands both paths to CompareReadings and passes the outcome to one
// of the two printers, which do no comparing of their own. The printers take the file names from
// Options and the values from the comparison, so both must be in the same order, old first;
// RunCompare sees to that before it calls them. When a dump can't be read, a message goes to
// stderr, neither printer runs and the exit code is 1.
constexpr const char* kUsage =
    "Использование: zorvel-cli compare СТАРЫЙ НОВЫЙ [--json] [--program-folder ПАПКА]\n"
    "                                  [--decimal-separator C]\n"
    "\n"
    "Сравнивает два дампа (.rpk, .sai, .pkd) одного регистратора: поля паспорта,\n"
    "которые различаются; записи журналов, которых в старом дампе не было (запись\n"
    "узнается по тому, что в ней записано, а не по месту в кольце, поэтому\n"
    "перезаписанное кольцо не мешает), и их число; счетчики и настройки из отчета:\n"
    "старое значение, новое и разница. Журналы и счетчики читаются из самих дампов\n"
    "по описанию модели, как на вкладке \"Журналы\". Дампы разных регистраторов (модель и\n"
    "заводской № прибора) сравниваются с предупреждением. Если СТАРЫЙ считан позже\n"
    "НОВОГО (по дате считывания в паспорте), дампы меняются местами, о чем выводится\n"
    "примечание.\n"
    "\n"
    "  --json                  один объект JSON (UTF-8): {\"old\", \"new\",\n"
    "                          \"same_recorder\", \"recorder_known\" (false: заводской №\n"
    "                          прибора не записан, один ли регистратор - неизвестно),\n"
    "                          \"swapped\" (дампы переставлены по датам считывания),\n"
    "                          \"passport\": [{\"field\", \"old\", \"new\"}],\n"
    "                          \"logs\": [{\"sheet\", \"new_records\", \"rows\"}],\n"
    "                          \"counters\": [{\"name\", \"old\", \"new\", \"difference\"}]};\n"
    "                          строка журнала - объект \"столбец\": значение (число, текст\n"
    "                          или null)\n"
    "  --program-folder ПАПКА  взять данные программы из ПАПКИ (по умолчанию - папки\n"
    "                          zorvel-cli paths)\n"
    "  --decimal-separator C   десятичный разделитель в текстах чисел (по умолчанию - из\n"
    "                          языковых настроек окружения)\n"
    "\n"
    "Код возврата: 0 - дампы сравнены; 1 - дамп не удалось прочитать; 2 - ошибка в\n"
    "параметрах.\n";

// The parser writes into these fields through references. The separator starts as the locale's
// own, and --decimal-separator overwrites it. dumps holds the paths as given until the outcome is
// known, and from then on the older one first.
struct Options {
  std::vector<std::string> dumps;
  bool json = false;
  std::optional<std::filesystem::path> program_folder;
  char separator = LocaleDecimalSeparator();
};

// Fills the three arrays first, then moves them into the document. A section without differences
// stays an empty array instead of vanishing, so the reader finds the same keys each time.
void PrintJson(const Options& o, bool swapped, const DumpComparison& comparison) {
  Json passport = Json::array();
  for (const PassportDifference& d : comparison.passport) {
    passport.push_back({{"field", d.field}, {"old", d.old_value}, {"new", d.new_value}});
  }
  Json logs = Json::array();
  for (const LogDifference& log : comparison.logs) {
    Json rows = Json::array();
    const std::size_t width = log.columns.size();
    for (std::size_t r = 0; r < log.new_records; ++r) {
      Json row = Json::object();
      for (std::size_t c = 0; c < width; ++c) {
        // The cells lie row after row in one flat array: with 4 columns, column 1 of record 2 is
        // rows[2 * 4 + 1], that is rows[9]. The array must hold new_records * width cells, or this
        // reads past its end.
        AppendMember(row, log.columns[c], JsonLogValue(log.rows[r * width + c], o.separator));
      }
      rows.push_back(std::move(row));
    }
    logs.push_back({{"sheet", log.title}, {"new_records", log.new_records}, {"rows", std::move(rows)}});
  }
  Json counters = Json::array();
  for (const CounterDifference& d : comparison.counters) {
    // A counter without a difference text gets null here, not an empty string, so a reader can
    // test for it directly.
    counters.push_back({{"name", d.name},
                        {"old", JsonLogValue(d.old_value, o.separator)},
                        {"new", JsonLogValue(d.new_value, o.separator)},
                        {"difference", d.difference_text.empty() ? Json(nullptr) : Json(d.difference_text)}});
  }
  const Json document = {{"old", o.dumps[0]},
                         {"new", o.dumps[1]},
                         {"same_recorder", comparison.same_recorder},
                         {"recorder_known", comparison.recorder_known},
                         {"swapped", swapped},
                         {"passport", std::move(passport)},
                         {"logs", std::move(logs)},
                         {"counters", std::move(counters)}};
  std::fputs(JsonLine(document).c_str(), stdout);
}

// Marks a value missing on one side: a counter that only the new dump has reads "(нет) -> 5"
// instead of starting with a blank.
std::string Shown(const LogValue& value) { return value.empty() ? "(нет)" : Printable(value.text); }

// Pairs its arguments by position: o.dumps[0] belongs to old_logs and o.dumps[1] to new_logs. A
// caller that swaps one pair must swap the other, or the warnings name the wrong file.
void PrintPlain(const Options& o, bool swapped, const DumpLogs& old_logs, const DumpLogs& new_logs,
                const DumpComparison& comparison) {
  std::printf("Старый дамп: %s\n", Printable(o.dumps[0]).c_str());
  std::printf("Новый дамп: %s\n", Printable(o.dumps[1]).c_str());
  // The logs are already in reading order here, so the dump the user called old is new_logs. That
  // is why its date is printed first: for B read in May and A in March, given as "B A", the note
  // says May, then March.
  if (swapped) {
    std::printf("ПРИМЕЧАНИЕ: дампы переставлены: указанный старым считан позже (%s), чем указанный новым (%s).\n",
                Printable(new_logs.passport[kReadingDateEntry]).c_str(),
                Printable(old_logs.passport[kReadingDateEntry]).c_str());
  }
  // Tested before same_recorder, because without a readable serial number the two recorders can't
  // be told apart or matched. The else keeps it to one warning at most.
  if (!comparison.recorder_known) {
    std::printf(
        "ВНИМАНИЕ: заводской № прибора не записан или не читается (%s: \"%s\", %s: \"%s\"), нельзя\n"
        "определить, один ли это регистратор; сравнение может не показывать изменения на одном кране.\n",
        Printable(o.dumps[0]).c_str(), Printable(old_logs.passport[kDeviceSerialEntry]).c_str(),
        Printable(o.dumps[1]).c_str(), Printable(new_logs.passport[kDeviceSerialEntry]).c_str());
  } else if (!comparison.same_recorder) {
    std::printf(
        "ВНИМАНИЕ: дампы разных регистраторов (%s № %s и %s № %s), сравнение не показывает\n"
        "изменения на одном кране.\n",
        Printable(old_logs.passport[kModelEntry]).c_str(), Printable(old_logs.passport[kDeviceSerialEntry]).c_str(),
        Printable(new_logs.passport[kModelEntry]).c_str(), Printable(new_logs.passport[kDeviceSerialEntry]).c_str());
  }
  // Comes after the warnings, so a doubtful pair of dumps is still reported as such when nothing
  // differs.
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
    // The heading and the records below are built alike, a blank and then " | " before each field,
    // so fields and column names match by position.
    std::string line = " ";
    for (const std::string& column : log.columns) line += " | " + Printable(column);
    std::printf("%s\n", line.c_str());
    const std::size_t width = log.columns.size();
    for (std::size_t r = 0; r < log.new_records; ++r) {
      line = " ";
      // The same flat indexing as in PrintJson, but an empty cell stays blank here; Shown is kept
      // for the counters.
      for (std::size_t c = 0; c < width; ++c) line += " | " + Printable(log.rows[r * width + c].text);
      std::printf("%s\n", line.c_str());
    }
  }
  if (!comparison.counters.empty()) {
    std::printf("\nСчетчики и настройки:\n");
    for (const CounterDifference& d : comparison.counters) {
      std::string line = "  " + Printable(d.name) + ": " + Shown(d.old_value) + " -> " + Shown(d.new_value);
      if (!d.difference_text.empty()) line += " (" + d.difference_text + ")";
      std::printf("%s\n", line.c_str());
    }
  }
}

}  // namespace

// Returns 0 after a comparison, also when nothing differs; differences don't show in the exit
// code.
int RunCompare(Args args) {
  Options o;
  CommandLine command_line("compare", kUsage);
  // A vector takes as many paths as are given, so a missing or a third one gets past the parser
  // and is turned down by the count below, in the command's own words.
  CLI::Option* dumps = command_line.app().add_option("dumps", o.dumps);
  command_line.AddJson(o.json);
  // Still accepted from callers that pass it; the records are read from the
  // dump alone, so no program data is looked up for them.
  command_line.AddProgramFolder(o.program_folder);
  command_line.AddDecimalSeparator(o.separator);
  // The options must all be added before this call, and o must outlive it, since parsing fills o.
  // A value here means the command is over, after --help or a parameter error, and is its exit
  // code.
  if (std::optional<int> done = command_line.Parse(args)) return *done;
  if (dumps->count() != 2) return command_line.Fail("укажите два дампа: старый и новый");
  const CompareOutcome outcome =
      CompareReadings({PathFromUtf8(o.dumps[0]), PathFromUtf8(o.dumps[1]), true}, o.separator);
  // compared is empty after a failure, so it is tested before it is dereferenced below. The
  // message names the dump that failed, as either of the two may be the cause.
  if (!outcome.compared) {
    std::fprintf(stderr, "zorvel-cli compare: %s: %s\n", Printable(PathToUtf8(outcome.failure.dump)).c_str(),
                 Printable(UnreadLogsText(outcome.failure.message, "Дампы не сравнены.")).c_str());
    return 1;
  }
  const ComparedReadings& compared = *outcome.compared;
  const bool swapped = compared.swapped;
  // Brings the names in line with compared.earlier and compared.later. After "compare b.rpk a.rpk"
  // with swapped set, dumps becomes a.rpk, b.rpk; without this step both printers would put the
  // old values under the newer file's name.
  if (swapped) std::swap(o.dumps[0], o.dumps[1]);
  const DumpComparison& comparison = compared.comparison;
  if (o.json) {
    PrintJson(o, swapped, comparison);
  } else {
    PrintPlain(o, swapped, compared.earlier, compared.later, comparison);
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace zorvel::cli
