// zorvel-cli register: the register of every reading, on one laptop (an
// SQLite file) or a service team's server (PostgreSQL).
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/export_stored_dump.h"
#include "cli_app.h"
#include "commands.h"
#include "console.h"
#include "interrupts.h"
#include "register/dump_digest.h"
#include "register/dump_import.h"
#include "register_command.h"
#include "terminal_text.h"
#include "workspace/settings.h"

namespace zorvel::cli {
namespace {

constexpr const char* kUsage =
    "Использование: zorvel-cli register КОМАНДА [ПАРАМЕТРЫ] [--register РЕЕСТР] [--json]\n"
    "                                  [--program-folder ПАПКА]\n"
    "\n"
    "Реестр всех считываний: каждый добавленный дамп хранится один раз (по хешу SHA-256\n"
    "его байтов), сжатым, с путями, где он встречался, паспортом, счетчиками и числом\n"
    "записей журналов. Краны и регистраторы узнаются по паспорту; считывание без рег. №\n"
    "(или с новым) относится к крану с тем же заводским номером, на котором последний\n"
    "раз считывался его регистратор.\n"
    "\n"
    "Команды:\n"
    "  add ПУТЬ...                 добавить файлы и папки (с вложенными: .rpk, .sai, .pkd);\n"
    "                              ход - в stderr, если это терминал; итог: новые, уже\n"
    "                              известные, нераспознанные и не добавленные с причиной;\n"
    "                              --jobs N - читать дампы в N потоков (по умолчанию - по\n"
    "                              числу ядер процессора)\n"
    "  cranes [--owner ТЕКСТ] [--due МЕСЯЦЕВ] [--search ТЕКСТ]\n"
    "                              краны: владелец, регистратор, последнее считывание,\n"
    "                              число считываний и месяцев с последнего; --due - только\n"
    "                              те, чье последнее считывание не моложе МЕСЯЦЕВ; --search -\n"
    "                              каждое слово ТЕКСТА в каком-нибудь столбце (регистр букв,\n"
    "                              \"№\" и похожие латинские буквы - KC и КС - не важны)\n"
    "  visits КРАН-ИЛИ-РЕГИСТРАТОР все считывания крана или регистратора (заводской или\n"
    "                              регистрационный номер крана, заводской номер регистратора\n"
    "                              или \"марка №номер\") со счетчиками и тем, что изменилось\n"
    "                              с предыдущего считывания регистратора (новых записей\n"
    "                              журналов - как у compare); если номер подходит к\n"
    "                              нескольким кранам, они названы в stderr\n"
    "  visits [КРАН-ИЛИ-РЕГИСТРАТОР] [--owner ТЕКСТ] [--since ДАТА] [--until ДАТА]\n"
    "                              только посещения владельца (без крана - всех его кранов)\n"
    "                              и считанные в эти дни включительно (ДД.ММ.ГГГГ)\n"
    "  export ХЕШ -o ФАЙЛ [--force]\n"
    "  export --visit НОМЕР -o ФАЙЛ [--force]\n"
    "                              записать сохраненный дамп в ФАЙЛ байт в байт: по хешу\n"
    "                              SHA-256 (можно его начало от 8 знаков) или по номеру\n"
    "                              посещения; существующий ФАЙЛ заменяется только с --force\n"
    "  export --crane КРАН -o ПАПКА [--force]\n"
    "                              записать в ПАПКУ все считывания крана, каждое под\n"
    "                              именем, как окно сохраняет считывание (\"КС-35714 №17986\n"
    "                              14.09.2023 16-05.rpk\")\n"
    "  list --unrecognised | --damaged | --log-errors\n"
    "                              дампы, которые реестр хранит, но не прочел как целое\n"
    "                              считывание: модель не распознана, дамп поврежден, в\n"
    "                              журналах ошибки записей - с причиной и путями\n"
    "  copy ОТКУДА КУДА            перенести все дампы одного реестра в другой; повторный\n"
    "                              перенос ничего не добавляет\n"
    "  check                       проверить каждый сохраненный дамп по его хешу и сводку\n"
    "                              (журналы, счетчики) - по тому, что дают его байты;\n"
    "                              найденное повреждение называется, но не исправляется;\n"
    "                              называются и дампы, сводки которых получила прежняя\n"
    "                              версия программы\n"
    "  remove ХЕШ-ИЛИ-НОМЕР [--path ПУТЬ]\n"
    "                              удалить дамп, добавленный по ошибке (с --path - только\n"
    "                              это место, где он встречался); число считываний и\n"
    "                              последнее считывание крана пересчитываются\n"
    "  crane merge КРАН КУДА       соединить историю КРАНА с историей крана КУДА: дальше он\n"
    "                              в списке под названием КУДА, прежние номера его находят\n"
    "  crane rename КРАН [--model МАРКА] [--serial НОМЕР] [--registration НОМЕР]\n"
    "                              исправить марку, заводской или регистрационный номер\n"
    "                              крана; история и прежнее название остаются за ним\n"
    "  corrections                 все исправления реестра: что изменено, кем (пользователь\n"
    "                              @компьютер) и когда; copy переносит их в другой реестр\n"
    "  sync                        отправить в реестр считывания и отчеты, сохраненные в\n"
    "                              очереди на отправку (outbox.sqlite рядом с реестром по\n"
    "                              умолчанию), пока сервер реестра был недоступен; то же\n"
    "                              делает всякая запись в этот реестр (add, read -o, report)\n"
    "\n"
    "  --register РЕЕСТР       путь к файлу SQLite или строка подключения PostgreSQL\n"
    "                          (postgresql://... или host=... dbname=...); по умолчанию -\n"
    "                          настройка \"Реестр\" файла ZorvelXL.ini, а без нее файл\n"
    "                          register.sqlite в папке данных пользователя (у переносной\n"
    "                          копии - рядом с программой). Пароль в строке не\n"
    "                          принимается: libpq берет его из ~/.pgpass, ~/.pg_service.conf\n"
    "                          или PGPASSWORD; шифрование - по sslmode строки\n"
    "  --json                  вывод в JSON (UTF-8); cranes - список объектов \"crane\",\n"
    "                          \"serial\", \"registration\", \"owner\", \"recorder\",\n"
    "                          \"last_reading\", \"readings\", \"months_since\"; visits -\n"
    "                          список посещений, у каждого \"changes\" с предыдущего:\n"
    "                          \"logs\": [{\"title\", \"added_records\" (новых записей, как\n"
    "                          у compare), \"old_records\", \"new_records\" (число записей\n"
    "                          тогда и сейчас)}], \"added_records\", \"counters\"\n"
    "  --program-folder ПАПКА  взять настройки и файлы описания отчетов из ПАПКИ\n"
    "                          (по умолчанию - папки zorvel-cli paths)\n"
    "\n"
    "Код возврата: 0 - выполнено; 1 - реестр не открылся или ошибка реестра;\n"
    "2 - ошибка в параметрах; 3 - add: часть файлов не добавлена, visits и export:\n"
    "ничего не найдено; 4 - check: найдены повреждения, copy: поврежденные дампы не\n"
    "перенесены; 5 - export: файл не записан;\n"
    "130 - прервано (Ctrl+C), 143 - остановлено сигналом SIGTERM: незавершенная запись\n"
    "отменена, сохраненное до того остается.\n";

// "dd.mm.yyyy" or "yyyy-mm-dd" as "yyyy-mm-dd", which sorts; none for
// anything else.
std::optional<std::string> DayOf(const std::string& text) {
  int day = 0, month = 0, year = 0;
  // Catches a character after the date. sscanf returns 3 when the date ends the text and 4 for
  // "14.09.2023x", so asking for exactly 3 refuses anything trailing, a space included.
  char end = 0;
  // The order of the two formats does no harm: on "2023-09-14" the first reads 20 as the day,
  // finds no dot and returns 1, and the second then fills all three numbers anew.
  if (std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &day, &month, &year, &end) != 3 &&
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3) {
    return std::nullopt;
  }
  // A two-digit year is refused here: "14.09.23" is read in full but gives the year 23. The limits
  // also keep the text at four, two and two digits, without which the dates would not sort as
  // text.
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  char sortable[32];
  // The leading zeros make "1.9.2023" into "2023-09-01", so comparing two such texts compares the
  // days.
  std::snprintf(sortable, sizeof sortable, "%04d-%02d-%02d", year, month, day);
  return std::string(sortable);
}

}  // namespace

// The choice has one order for the register commands: --register first, then the settings. A
// failure is told on stderr here, so a caller that gets nothing has an exit code to return and no
// message to add.
std::optional<std::string> ChosenRegister(const RegisterOptions& options, const DataLocations& locations,
                                          const char* command) {
  // Taken before the settings are read, so a damaged settings file can't stop a command that names
  // its register.
  if (!options.target.empty()) return options.target;
  Result<Settings> settings = LoadSettings(locations.settings_folder);
  if (!settings) {
    std::fprintf(stderr, "zorvel-cli register %s: %s\n", command, Printable(settings.error().message).c_str());
    return std::nullopt;
  }
  Result<std::string> target = UsableRegisterTargetOf(*settings, locations);
  if (!target) {
    std::fprintf(stderr, "zorvel-cli register %s: %s\n", command, Printable(target.error().message).c_str());
    return std::nullopt;
  }
  return *target;
}

// Unlike ChosenRegister this says nothing about unreadable settings and falls back to the default
// ones, so a command run with --register can still open it.
PostgresRegisterPlace ChosenPlace(const DataLocations& locations) {
  Result<Settings> settings = LoadSettings(locations.settings_folder);
  return RegisterPlaceOf(settings ? *settings : Settings{});
}

// Prepares what a command passes to OpenForCommand: the stop flag and a way to tell the user about
// a wait. The lambda keeps the pointer and not a copy of the name, so the name must live as long
// as the returned value; a string literal does.
RegisterWaits CommandWaits(const char* command) {
  RegisterWaits waits;
  waits.stop = &g_stop;
  // On a terminal the carriage return and the erase sequence remove a progress line that stands
  // without a line end, and the message takes its place. Redirected output gets neither.
  waits.lock_wait = [command](const std::string& text) {
    // On a line of its own, past the progress line if one is shown.
    std::fprintf(stderr, "%szorvel-cli register %s: %s\n", StandardErrorIsTerminal() ? "\r\033[K" : "", command,
                 Printable(text).c_str());
    std::fflush(stderr);
  };
  return waits;
}

// A stop requested by the user surfaces as an error of whatever operation was under way. Asking
// the flag first gives the exit code of the signal instead of a register failure.
int FailedOrStopped() { return g_stop.load() ? StoppedExitCode() : kRegisterFailed; }

// Tells why the register didn't open and returns null; the caller owns the register otherwise and
// must test the pointer before using it. The exit code is left to the caller, as it may be a stop
// and not a failure.
std::unique_ptr<DumpRegister> OpenForCommand(const std::string& target, RegisterAccess access, const char* command,
                                             const PostgresRegisterPlace& place, const RegisterWaits& waits) {
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target, access, {}, place, waits);
  if (!opened) {
    std::fprintf(stderr, "zorvel-cli register %s: %s\n", command, Printable(opened.error().message).c_str());
    return nullptr;
  }
  // The pointer inside the result can't be copied, so it is moved out, and the result is not used
  // again.
  return std::move(*opened);
}

// The terminal is asked about once. On redirected output Show does nothing, shown_ stays false and
// Clear does nothing either, so no escape sequence ends up in a log.
ProgressLine::ProgressLine() : terminal_(StandardErrorIsTerminal()) {}
// Leaves a clean line on every way out of the scope, so the message that follows doesn't start
// behind the progress text.
ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Show(const std::string& text) {
  if (!terminal_) return;
  // Each text replaces the last one: back to the first column, erase to the end of the line, then
  // write with no line end. A line end would let the progress scroll. stderr is flushed to show a
  // text that has none.
  std::fprintf(stderr, "\r\033[K%s", Printable(text).c_str());
  std::fflush(stderr);
  shown_ = true;
}

// May be called at any time and any number of times; after the first call there is nothing shown
// and the rest return at once. It should come before other output to the terminal.
void ProgressLine::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

// Takes the command word off the front, adds the options that command knows, parses the rest,
// checks the number of operands and hands over to one RunRegister function. Mistakes in the
// parameters end here, before a register is opened. The word is read ahead of the parser because
// it decides which options exist.
int RunRegister(Args args) {
  const std::string sub = args.empty() ? std::string() : std::string(args[0]);
  // A command is named in three places: this list, the options it takes and the dispatch below. A
  // word added here but not to the dispatch would fall through to the last return and run the
  // check of the register.
  const bool known = sub == "add" || sub == "cranes" || sub == "visits" || sub == "export" || sub == "copy" ||
                     sub == "check" || sub == "remove" || sub == "crane" || sub == "corrections" ||
                     sub == "sync" || sub == "list";
  // The command word becomes part of the name given to CommandLine, so known commands are told
  // apart there.
  CommandLine command_line(known ? "register " + sub : "register", kUsage);
  // An unknown word is refused at once, as its options can't be known. No word, or one that starts
  // with a dash, goes on to Parse, so that "register --help" works.
  if (!known && !sub.empty() && sub[0] != '-') return command_line.Fail("неизвестная команда \"" + sub + "\"");
  CLI::App& app = command_line.app();
  // The variables from here to the first block of options are filled by callbacks that hold
  // references to them, so they have to stay in this scope until Parse is done.
  RegisterOptions options;
  app.add_option("--register", options.target);
  command_line.AddJson(options.json);
  command_line.AddProgramFolder(options.program_folder);
  std::vector<std::string> operands;
  std::optional<std::string> owner, search, output, since, until;
  std::optional<int> due;
  unsigned jobs = 0;
  bool force = false;
  std::optional<std::string> visit;
  std::optional<std::string> path;
  std::optional<std::string> crane;
  std::vector<DumpTrouble> troubles;
  CraneRename rename;
  if (known) {
    // The operands are gathered as a plain list for every command; how many are wanted, and what
    // they mean, is settled after Parse.
    app.add_option("operands", operands);
    if (sub == "visits") {
      app.add_option_function<std::string>("--owner", [&owner](const std::string& v) { owner = v; });
      // Pairs, not bindings: clang 14 (the fuzz build's) captures no structured binding.
      for (const auto& option : {std::pair{"--since", &since}, std::pair{"--until", &until}}) {
        const char* name = option.first;
        std::optional<std::string>* date = option.second;
        // The name and the pointer are captured by value because the callback runs in Parse, long
        // after this loop and its variables are gone. A reference to either would dangle.
        app.add_option_function<std::string>(name, [name, date](const std::string& v) {
          *date = DayOf(v);
          if (!*date) {
            // Thrown from within Parse, which calls the callback, so a bad date is a parameter
            // error and RunRegister goes no further with it.
            throw ParameterError(std::string(name) + " - дата ДД.ММ.ГГГГ или ГГГГ-ММ-ДД, а не \"" + Printable(v) + "\"");
          }
        });
      }
    }
    if (sub == "cranes") {
      app.add_option_function<std::string>("--owner", [&owner](const std::string& v) { owner = v; });
      app.add_option_function<std::string>("--search", [&search](const std::string& v) { search = v; });
      app.add_option_function<std::string>("--due", [&due](const std::string& v) {
        // -1 marks a bad value. stoi throws on text without a number and on a number too large,
        // and both leave the -1. 0 is accepted.
        int months = -1;
        try {
          std::size_t used = 0;
          months = std::stoi(v, &used);
          // stoi stops at the first character that isn't a digit: "12x" gives 12 with 2 of 3
          // characters used, and is refused here instead of passing as 12.
          if (used != v.size()) months = -1;
        } catch (const std::exception&) {
        }
        if (months < 0) throw ParameterError("--due - целое число месяцев, а не \"" + Printable(v) + "\"");
        due = months;
      });
    }
    if (sub == "list") {
      for (const auto& flag : {std::pair{"--unrecognised", DumpTrouble::kUnrecognised},
                               std::pair{"--damaged", DumpTrouble::kDamaged},
                               std::pair{"--log-errors", DumpTrouble::kLogErrors}}) {
        const DumpTrouble kind = flag.second;
        // The kind is copied into the callback for the same reason as the dates above. A list
        // collects the flags so that both none and several can be noticed afterwards.
        app.add_flag_callback(flag.first, [&troubles, kind] { troubles.push_back(kind); });
      }
    }
    if (sub == "export") {
      app.add_option_function<std::string>("--crane", [&crane](const std::string& v) { crane = v; });
      app.add_option_function<std::string>("-o", [&output](const std::string& v) { output = v; });
      app.add_flag("--force", force);
      app.add_option_function<std::string>("--visit", [&visit](const std::string& v) {
        // Up to 18 digits always fit a signed 64-bit number, whose largest value has 19, so the
        // later conversion can't overflow. The test for an empty text is needed because a search
        // for a wrong character finds none in it.
        if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos) {
          throw ParameterError("--visit - номер посещения, а не \"" + Printable(v) + "\"");
        }
        visit = v;
      });
    }
    if (sub == "remove") {
      app.add_option_function<std::string>("--path", [&path](const std::string& v) { path = v; });
    }
    if (sub == "crane") {
      for (const auto& option : {std::pair{"--model", &rename.model}, std::pair{"--serial", &rename.serial},
                                 std::pair{"--registration", &rename.registration}}) {
        auto* part = option.second;
        // Sets one part of the rename. A part not given stays unset, and that is how the crane
        // command below tells whether there is anything to correct.
        app.add_option_function<std::string>(option.first, [part](const std::string& v) { *part = v; });
      }
    }
    if (sub == "add") {
      // jobs stays 0 without this option, which tells RunRegisterAdd that no number was chosen; 0
      // can't be asked for by hand, as the lowest number accepted is 1.
      app.add_option_function<std::string>("--jobs", [&jobs](const std::string& v) {
        int count = 0;
        try {
          std::size_t used = 0;
          count = std::stoi(v, &used);
          if (used != v.size()) count = 0;
        } catch (const std::exception&) {
        }
        // One test covers text that isn't a number, trailing characters, zero, negative numbers
        // and too many threads, since the first two leave count at 0.
        if (count < 1 || count > static_cast<int>(kMaxImportJobs)) {
          throw ParameterError("--jobs - число потоков от 1 до " + std::to_string(kMaxImportJobs) + ", а не \"" +
                               Printable(v) + "\"");
        }
        jobs = static_cast<unsigned>(count);
      });
    }
  }
  // The command word is cut off, or it would be taken for the first operand. Without a known
  // command there is nothing to cut.
  if (std::optional<int> done = command_line.Parse(known ? args.subspan(1) : args)) return *done;
  // Reached without a command or with an option first, when Parse itself found no reason to end
  // the run.
  if (!known)
    return command_line.Fail(sub.empty() ? "не указана команда реестра" : "неизвестная команда \"" + sub + "\"");

  // Returns nothing when the number of operands fits and otherwise the exit code to end with. The
  // first surplus operand is named: with 1 wanted and "A B" given, the message is about "B". The
  // description is used when one is missing, so calls that want 0 pass an empty one.
  auto count = [&](std::size_t wanted, const char* what) -> std::optional<int> {
    if (operands.size() < wanted) return command_line.Fail(std::string("не указан ") + what);
    if (operands.size() > wanted) return command_line.Fail("лишний аргумент \"" + operands[wanted] + "\"");
    return std::nullopt;
  };
  if (sub == "add") {
    // Any number of paths from one up is accepted, so the exact count above doesn't serve here.
    if (operands.empty()) return command_line.Fail("не указан ни один файл или папка");
    return RunRegisterAdd(options, operands, jobs);
  }
  if (sub == "cranes") {
    if (std::optional<int> bad = count(0, "")) return *bad;
    return RunRegisterCranes(options, owner, due, search);
  }
  if (sub == "visits") {
    // An owner alone names the cranes: every one of theirs.
    if (std::optional<int> bad = count(owner && operands.empty() ? 0 : 1, "кран или регистратор (или --owner)")) {
      return *bad;
    }
    // An empty text is part of every name, and would list unrelated cranes.
    for (const std::optional<std::string>& text : {operands.empty() ? std::nullopt : std::optional(operands[0]), owner}) {
      // An operand or owner that wasn't given is skipped; one made of spaces or tabs counts as
      // empty.
      if (text && text->find_first_not_of(" \t") == std::string::npos) {
        return command_line.Fail("кран, регистратор или владелец пуст: укажите номер крана или регистратора");
      }
    }
    // Both are "yyyy-mm-dd" by now, so comparing the texts compares the days. The same day for
    // both is allowed and asks for that one day.
    if (since && until && *until < *since) return command_line.Fail("--until раньше --since");
    VisitsChoice choice{operands.empty() ? std::nullopt : std::optional(operands[0]), owner, since, until};
    return RunRegisterVisits(options, choice);
  }
  if (sub == "list") {
    if (std::optional<int> bad = count(0, "")) return *bad;
    // Exactly one kind is listed at a time; front() on the next line relies on this check for a
    // list that isn't empty.
    if (troubles.size() != 1) return command_line.Fail("укажите одно из --unrecognised, --damaged, --log-errors");
    return RunRegisterList(options, troubles.front());
  }
  // Stands before the plain export because the command word is the same: here -o is a folder and
  // the crane comes from its option, so an operand would have no meaning.
  if (sub == "export" && crane) {
    if (std::optional<int> bad = count(0, "")) return *bad;
    if (visit) return command_line.Fail("--crane и --visit вместе не указываются");
    if (!output || output->empty()) return command_line.Fail("не указана папка (-o)");
    return RunRegisterExportCrane(options, *crane, *output, force);
  }
  if (sub == "export") {
    // --visit takes the place of the operand, so the number wanted is 0 with it and 1 without.
    if (visit) {
      if (std::optional<int> bad = count(0, "")) return *bad;
    } else if (std::optional<int> bad = count(1, "хеш или номер посещения (--visit)")) {
      return *bad;
    }
    // Checked in both forms of export, as -o has no default; the calls below dereference it.
    if (!output || output->empty()) return command_line.Fail("не указан файл (-o)");
    if (visit) return RunRegisterExport(options, DumpToExport(*visit, true), *output, force);
    const std::string& name = operands[0];
    // A name of digits alone may be a visit or the beginning of a hash. "12345678" passes as a
    // number with the notice below, while "12ab" must satisfy LooksLikeDigest and is otherwise
    // refused with the shortest length allowed.
    const bool number = name.find_first_not_of("0123456789") == std::string::npos;
    if (!number && !LooksLikeDigest(name)) {
      return command_line.Fail("\"" + name + "\" - не хеш дампа (нужно от " + std::to_string(kMinDigestPrefix) +
                               " шестнадцатеричных цифр) и не номер посещения (--visit НОМЕР)");
    }
    // The notice goes to stderr, leaving stdout to the export itself. The name needs no Printable
    // here, as it was just found to hold digits alone.
    if (number) {
      // Numbers named visits before --visit did; they still do, for one release.
      std::fprintf(stderr,
                   "zorvel-cli register export: \"%s\" понято как номер посещения; пишите --visit %s: в следующей "
                   "версии число без --visit будет началом хеша\n",
                   name.c_str(), name.c_str());
    }
    return RunRegisterExport(options, DumpToExport(name), *output, force);
  }
  if (sub == "copy") {
    // The order of the operands is the direction: the first register is read from, the second is
    // added to.
    if (std::optional<int> bad = count(2, "реестр, откуда и куда переносить")) return *bad;
    return RunRegisterCopy(options, operands[0], operands[1]);
  }
  if (sub == "remove") {
    if (std::optional<int> bad = count(1, "хеш или номер посещения")) return *bad;
    // Without --path the dump itself is removed, and with it one place where it was met. An empty
    // path would be neither, so it is refused before anything is removed.
    if (path && path->empty()) return command_line.Fail("--path пуст: укажите место, где встречался дамп");
    return RunRegisterRemove(options, operands[0], path);
  }
  if (sub == "crane") {
    // The action is itself the first operand, so the counts below include it: merge wants 3 for
    // two cranes, rename 2 for one.
    const std::string action = operands.empty() ? std::string() : operands[0];
    const bool renaming = rename.model || rename.serial || rename.registration;
    if (action == "merge") {
      // The options for correcting a crane are known to the parser for both actions, so merge has
      // to refuse them itself; ignoring them would let the user believe that the names were
      // corrected too.
      if (renaming) return command_line.Fail("--model, --serial и --registration - только для crane rename");
      if (std::optional<int> bad = count(3, "кран и кран, с которым его объединить")) return *bad;
      return RunRegisterCraneMerge(options, operands[1], operands[2]);
    }
    if (action == "rename") {
      if (std::optional<int> bad = count(2, "кран")) return *bad;
      // A rename without a new model, serial or registration would change nothing, so it is
      // treated as a mistake.
      if (!renaming) return command_line.Fail("не указано, что исправить: --model, --serial или --registration");
      return RunRegisterCraneRename(options, operands[1], rename);
    }
    return command_line.Fail(action.empty() ? "не указано, что сделать с краном: merge или rename"
                                            : "неизвестная команда \"crane " + action + "\"");
  }
  // What is left at this point is corrections, sync and check, and none of them takes an operand.
  if (std::optional<int> bad = count(0, "")) return *bad;
  if (sub == "corrections") return RunRegisterCorrections(options);
  if (sub == "sync") return RunRegisterSync(options);
  // The last known word, check, has no test of its own: every other one has returned above.
  return RunRegisterCheck(options);
}

}  // namespace zorvel::cli
