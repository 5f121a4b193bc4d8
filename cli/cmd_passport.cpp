// zorvel-cli passport: the passport of each dump file as selecting it in the
// file browser shows it.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/local_time.h"
#include "base/utf8_path.h"
#include "cli_app.h"
#include "commands.h"
#include "dump/dump_passport.h"
#include "json_output.h"
#include "terminal_text.h"

namespace zorvel::cli {
namespace {

// Loads the passport of each file named on the command line and prints it, as one JSON line or as
// a block of captioned fields. RunPassport handles the files one by one in the order given and
// hands each loaded passport to PrintJson or PrintPlain. A file that fails is reported on stderr
// and skipped, and the exit code remembers it until the end.
constexpr const char* kUsage =
    "Использование: zorvel-cli passport [--json] ФАЙЛ...\n"
    "\n"
    "Показывает паспорт каждого дампа так же, как окно программы при выборе файла:\n"
    "  .rpk        - паспорт, сохраненный в файле;\n"
    "  .sai, .pkd  - модель регистратора определяется по контрольным суммам,\n"
    "                паспорт расшифровывается по модели и дополняется текстами\n"
    "                за образом памяти;\n"
    "  иначе, или модель не определена - пустой паспорт.\n"
    "Расширение сравнивается с учетом регистра: файл .RPK не считается дампом .rpk.\n"
    "\n"
    "  --json   по одной строке JSON на файл, в порядке аргументов:\n"
    "           {\"file\": \"<путь>\", \"model\": \"<поле 0>\", \"fields\": [<17 строк>]}\n"
    "  --help   эта справка\n"
    "\n"
    "Код возврата: 0 - все файлы прочитаны; 1 - какой-то файл не удалось открыть\n"
    "(сообщение в stderr, остальные файлы все равно выводятся); 2 - ошибка в параметрах.\n";

// A heading and the passport entries printed under it; first and last are entry indexes, both
// included.
struct Group {
  const char* caption;
  int first, last;
};
// Together the ranges cover entries 1 to 16 without gaps, and entry 0, the model, is printed above
// them. An entry outside the ranges would be missing from the plain text but still appear in the
// JSON, which writes all fields.
constexpr Group kGroups[] = {{"Ограничитель", 1, 4}, {"Кран", 5, 11}, {"Сервисная организация", 12, 16}};

// Captions of the passport edits, by entry index.
constexpr const char* kLabels[kPassportFieldCount] = {
    "Модель",
    "Верс. РП",
    "Марка прибора",
    "Зав. №",
    "Дата установки",
    "Марка крана",
    "Зав. №",
    "Рег. №",
    "Год изготовления крана",
    "Группа режима нагружения (паспортная)",
    "Изготовитель",
    "Владелец",
    "Наименование",
    "Ф.И.О. оператора",
    "Удост. №",
    "действ. до",
    "Дата считывания",
};

// The blank line goes before a passport rather than after it, so the output neither starts nor
// ends with one.
void PrintPlain(std::string_view file, const PassportFields& fields, bool first) {
  if (!first) std::printf("\n");
  std::printf("Файл: %s\n", Printable(file).c_str());
  const std::string& model = fields[kModelEntry];
  // Only the model gets a word for an empty value; other empty fields show their caption alone.
  std::printf("%s: %s\n", kLabels[0], model.empty() ? "не определена" : Printable(model).c_str());
  for (const Group& g : kGroups) {
    std::printf("%s\n", g.caption);
    for (int i = g.first; i <= g.last; ++i) {
      auto index = static_cast<std::size_t>(i);
      std::printf("  %s: %s\n", kLabels[index], Printable(fields[index]).c_str());
    }
  }
}

// Repeats the model under its own key, so a reader needn't know its place in fields.
void PrintJson(std::string_view file, const PassportFields& fields) {
  const Json line = {{"file", file}, {"model", fields[kModelEntry]}, {"fields", fields}};
  std::fputs(JsonLine(line).c_str(), stdout);
}

}  // namespace

int RunPassport(Args args) {
  bool json = false;
  std::vector<std::string> files;
  CommandLine command_line("passport", kUsage);
  command_line.AddJson(json);
  command_line.app().add_option("files", files);
  if (std::optional<int> done = command_line.Parse(args)) return *done;
  if (files.empty()) return command_line.Fail("не указан ни один файл");

  // Taken once for the whole run, so that all files are loaded against the same date even if
  // midnight passes meanwhile.
  const LocalDateTime today = Now();
  int exit_code = 0;
  bool first = true;
  for (const std::string& file : files) {
    Result<PassportFields> fields = LoadPassportForFile(PathFromUtf8(file), today);
    if (!fields) {
      std::fflush(stdout);  // keep the error in its place among the files
      std::fprintf(stderr, "zorvel-cli passport: %s\n", Printable(fields.error().message).c_str());
      // Set but never cleared: with a bad second file out of three, the first and the third are
      // still printed and the command returns 1.
      exit_code = 1;
      continue;
    }
    if (json) {
      PrintJson(file, *fields);
    } else {
      PrintPlain(file, *fields, first);
      // Cleared only after a passport has been printed, so a failed first file doesn't put a blank
      // line at the top of the output.
      first = false;
    }
  }
  std::fflush(stdout);
  return exit_code;
}

}  // namespace zorvel::cli
