// zorvel-cli protocol: the visit protocol of a reading, the few pages an
// engineer hands the crane owner, as a PDF.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "app/make_protocol.h"
#include "app/previous_from_register.h"
#include "base/utf8_path.h"
#include "cli_app.h"
#include "commands.h"
#include "json_output.h"
#include "locale_separator.h"
#include "locations.h"
#include "protocol/visit_protocol.h"
#include "report/program_folder_files.h"
#include "terminal_text.h"
#include "workspace/settings.h"

namespace zorvel::cli {
namespace {

constexpr const char* kUsage =
    "Использование: zorvel-cli protocol ДАМП [--previous ДАМП2] -o ПРОТОКОЛ.pdf [--json]\n"
    "                                   [--register РЕЕСТР | --no-register]\n"
    "                                   [--program-folder ПАПКА] [--decimal-separator C]\n"
    "\n"
    "Протокол посещения: две-три страницы A4 о считывании ДАМПА для владельца крана.\n"
    "Кран и регистратор, даты этого и предыдущего считывания, счетчики тогда и сейчас\n"
    "и их прирост, перегрузки с предыдущего считывания (20 наибольших и сколько еще),\n"
    "сколько записей добавилось в каждый журнал и что он теперь охватывает, графики\n"
    "записей по месяцам и загрузки по времени, сервисная организация и удостоверение\n"
    "оператора (с предупреждением, если срок его действия истек к дате считывания),\n"
    "строки для подписей. Числа - те же, что показывает zorvel-cli compare для той же\n"
    "пары дампов. Предыдущее считывание - ДАМП2, иначе последнее более раннее\n"
    "считывание того же регистратора в реестре (настройка \"Реестр\"), иначе самый\n"
    "поздний более ранний дамп этого регистратора в папке ДАМПА; если его нет,\n"
    "протокол говорит, что это первое считывание.\n"
    "\n"
    "  --previous ДАМП2        предыдущее считывание того же регистратора\n"
    "  --register РЕЕСТР       реестр, в котором искать предыдущее считывание (по\n"
    "                          умолчанию - как у zorvel-cli register)\n"
    "  --no-register           не искать предыдущее считывание в реестре\n"
    "  -o ПРОТОКОЛ.pdf         куда записать протокол; исходные дампы и файлы программы\n"
    "                          не перезаписываются\n"
    "  --json                  вывести содержание протокола одним объектом JSON (UTF-8):\n"
    "                          {\"dump\", \"previous\" (null - первое считывание),\n"
    "                          \"previous_source\" (\"указано\", \"из реестра\", \"из папки\"),\n"
    "                          \"pages\", \"crane\", \"recorder\", \"reading_date\",\n"
    "                          \"previous_reading_date\", \"counters\": [{\"name\", \"then\",\n"
    "                          \"now\", \"growth\"}], \"overloads\": {\"kept\", \"count\",\n"
    "                          \"listed\", \"more\"}, \"logs\": [{\"sheet\", \"gained\",\n"
    "                          \"records\", \"first\", \"last\"}], \"service\"}\n"
    "  --program-folder ПАПКА  взять данные программы из ПАПКИ (по умолчанию - папки\n"
    "                          zorvel-cli paths)\n"
    "  --decimal-separator C   десятичный разделитель в текстах чисел (по умолчанию - из\n"
    "                          языковых настроек окружения)\n"
    "\n"
    "Код возврата: 0 - протокол записан; 1 - дамп не прочитан или протокол не записан;\n"
    "2 - ошибка в параметрах.\n";

// Turns the empty text the protocol uses for "not there" into null, so a JSON reader needs one
// test for a missing value and never meets an empty string in these members.
Json TextOrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// These words are part of the JSON output, so renaming one changes what scripts read. The switch
// has no default, which lets a compiler warn when a state is added without a word; a value outside
// the enumeration ends as "unread".
const char* CertificateStateName(CertificateState state) {
  switch (state) {
    case CertificateState::kNotGiven:
      return "not_given";
    case CertificateState::kUnread:
      return "unread";
    case CertificateState::kValid:
      return "valid";
    case CertificateState::kExpired:
      return "expired";
  }
  return "unread";
}

// Builds the two lists first and then the whole object around them, and prints it as one line. It
// is called after the protocol has been written, so the object describes a finished file. For a
// first reading the three members about the previous one are null, decided by first_reading and
// not by whether the fields are empty.
void PrintJson(const std::filesystem::path& output, const ProtocolOutcome& outcome) {
  const VisitProtocol& p = outcome.protocol;
  Json counters = Json::array();
  for (const ProtocolCounter& c : p.counters) {
    counters.push_back(
        {{"name", c.name}, {"then", TextOrNull(c.then)}, {"now", TextOrNull(c.now)}, {"growth", TextOrNull(c.growth)}});
  }
  Json logs = Json::array();
  for (const ProtocolLog& log : p.logs) {
    // The gain and the damaged count are optional numbers: 0 is printed as 0, while null means
    // there is no number to give. Merging the two would make "nothing was added" look like "not
    // known".
    logs.push_back({{"sheet", log.title},
                    {"gained", log.gained ? Json(*log.gained) : Json(nullptr)},
                    {"records", log.records},
                    {"first", TextOrNull(log.first)},
                    {"last", TextOrNull(log.last)},
                    {"damaged", log.damaged ? Json(*log.damaged) : Json(nullptr)}});
  }
  const ProtocolOverloads& o = p.overloads;
  // A nested pair of a text and a value becomes a member of an object, so the depth of the braces
  // decides between object and list. The lists are moved in and are not to be used after this
  // statement.
  const Json document = {
      {"dump", PathToUtf8(p.dump)},
      {"previous", p.first_reading ? Json(nullptr) : Json(PathToUtf8(p.previous_dump))},
      {"previous_source", p.first_reading ? Json(nullptr) : Json(p.previous_source)},
      {"output", PathToUtf8(output)},
      {"pages", outcome.pages},
      {"crane",
       {{"model", p.crane_model},
        {"serial", p.crane_serial},
        {"registration", p.crane_registration},
        {"owner", p.crane_owner}}},
      {"recorder", {{"model", p.recorder_model}, {"serial", p.recorder_serial}, {"version", p.recorder_version}}},
      {"reading_date", p.reading_date},
      {"previous_reading_date", p.first_reading ? Json(nullptr) : Json(p.previous_reading_date)},
      {"counters", std::move(counters)},
      {"overloads",
       {{"kept", o.kept},
        {"sheet", TextOrNull(o.title)},
        {"count", o.count},
        {"listed", o.largest.size()},
        {"more", o.more},
        {"counter_growth", TextOrNull(o.counter_growth)}}},
      {"logs", std::move(logs)},
      {"charts",
       {{"sheet", TextOrNull(p.charts.log_title)},
        {"months", p.charts.per_month.size()},
        {"load_points", p.charts.load.size()}}},
      {"service",
       {{"company", p.service.company},
        {"operator", p.service.operator_name},
        {"certificate", p.service.certificate},
        {"valid_until", p.service.valid_until},
        {"certificate_state", CertificateStateName(p.service.validity.state)},
        {"warning", TextOrNull(p.service.warning)}}},
  };
  // The document is written with fputs and not as a printf format, since a percent sign in an
  // owner's or operator's name would otherwise be read as a conversion.
  std::fputs(JsonLine(document).c_str(), stdout);
}

// A new, empty folder in the system's temporary folder; empty when none can be made.
std::filesystem::path RunFolder() {
  // The error-code forms are used throughout, so a missing or forbidden temporary folder gives an
  // empty path and no exception; the caller then goes on without the register.
  std::error_code ec;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  std::random_device random;
  // A name already taken, or a failed creation, leads to another random number, and after 16 tries
  // the function gives up. The limit matters when the temporary folder can't be written to:
  // without it the loop would never end.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::filesystem::path folder = temporary / ("zorvel-protocol-" + std::to_string(random()));
    // create_directory returns true just when it made the folder itself. A folder that already
    // exists gives false, so one belonging to another run is never taken over, nor removed later
    // by RunProtocol.
    if (std::filesystem::create_directory(folder, ec)) {
      // The mode is replaced by the owner's rights alone, because dumps taken out of the register
      // will lie in this folder.
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
      return folder;
    }
  }
  return {};
}

}  // namespace

// Checks the parameters, lists the files that must not be overwritten, prepares the register as a
// source of the previous reading when it may be used, and leaves the choice and the writing to
// MakeVisitProtocol. The folder for stored dumps lives from before that call until just after it.
// Results go to stdout as text or JSON, failures to stderr with exit code 1.
int RunProtocol(Args args) {
  std::string dump;
  std::optional<std::string> previous, output, register_target;
  bool json = false;
  bool no_register = false;
  std::optional<std::filesystem::path> program_folder;
  // The separator of the environment's locale is the starting value; --decimal-separator
  // overwrites it during Parse, so it has to be set before.
  char separator = LocaleDecimalSeparator();
  CommandLine command_line("protocol", kUsage);
  CLI::App& app = command_line.app();
  CLI::Option* dump_option = app.add_option("dump", dump);
  // Stores the value in an optional, which keeps "not given" apart from "given but empty". The
  // callback holds a reference to the variable and runs inside Parse, so the variables must
  // outlive that call, as these locals do.
  auto text_option = [&app](const std::string& name, std::optional<std::string>& value) {
    return app.add_option_function<std::string>(name, [&value](const std::string& text) { value = text; });
  };
  // The options are kept here so that one loop after Parse can refuse a repeated one; the
  // callbacks alone leave no trace that a value was given twice.
  const CLI::Option* once[] = {text_option("--previous", previous), text_option("-o", output),
                               text_option("--register", register_target)};
  app.add_flag("--no-register", no_register);
  command_line.AddJson(json);
  command_line.AddProgramFolder(program_folder);
  command_line.AddDecimalSeparator(separator);
  // A value from Parse is the exit code to end with at once; the checks below run when there is
  // none.
  if (std::optional<int> done = command_line.Parse(args)) return *done;
  for (const CLI::Option* option : once) {
    if (option->count() > 1) return command_line.Fail(option->get_name() + " указан дважды");
  }
  if (dump_option->count() != 1) return command_line.Fail("укажите один дамп");
  // One asks for a particular register and the other for none, so neither can be dropped without
  // going against the user.
  if (register_target && no_register) return command_line.Fail("--register и --no-register вместе не указываются");
  if (!output) return command_line.Fail("укажите -o ПРОТОКОЛ.pdf");
  std::optional<DataLocations> locations = CommandLocations(program_folder, "protocol");
  if (!locations) return 1;

  // The list must be complete before MakeVisitProtocol gets it. With the source dumps in it, a
  // slip such as giving the same name for the dump and for -o is stopped before the dump is lost.
  ProtectedFiles untouchable = ProgramFiles(*locations);
  untouchable.Add(PathFromUtf8(dump), "исходный дамп");
  if (previous) untouchable.Add(PathFromUtf8(*previous), "исходный дамп");
  ProtocolRequest request;
  request.dump = PathFromUtf8(dump);
  // Stays unset when --previous is absent, which leaves MakeVisitProtocol to look for an earlier
  // reading itself.
  if (previous) request.previous = PathFromUtf8(*previous);
  request.output = PathFromUtf8(*output);
  // A dump taken out of the register lives in a folder of this run's own.
  std::filesystem::path stored_dumps;
  // A previous dump named by the user needs no search, and --no-register forbids one. In both
  // cases no temporary folder is made and stored_dumps stays empty, which also skips the removal
  // below.
  if (!previous && !no_register) {
    const Result<Settings> settings = LoadSettings(locations->settings_folder);
    stored_dumps = RunFolder();
    // Unreadable settings or no temporary folder just take the register away as a source:
    // from_register stays unset and the protocol is still made.
    if (settings && !stored_dumps.empty()) {
      // --register replaces the target alone; the place still comes from the settings, which is
      // why they are read even when a register is given.
      request.from_register =
          PreviousReadingInRegister(register_target ? *register_target : RegisterTargetOf(*settings, *locations),
                                    RegisterPlaceOf(*settings), stored_dumps);
    }
  }
  const ProtocolOutcome outcome = MakeVisitProtocol(request, *locations, separator, untouchable);
  // The removal waits until the protocol is made, since the previous dump may be read from this
  // folder, and comes before the check of the outcome, so a failed run leaves no folder behind
  // either. From here on previous_dump may name a file that is gone: it can be printed but not
  // opened. A failed removal is no reason to fail the run.
  if (!stored_dumps.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(stored_dumps, ec);
  }
  if (!outcome.ok) {
    std::fprintf(stderr, "zorvel-cli protocol: %s\n", Printable(outcome.message).c_str());
    return 1;
  }
  if (json) {
    // In JSON mode this object is all that goes to stdout, so that the output can be parsed whole.
    PrintJson(PathFromUtf8(*output), outcome);
  } else {
    const VisitProtocol& p = outcome.protocol;
    std::printf("Протокол записан: %s (страниц: %d)\n", Printable(*output).c_str(), outcome.pages);
    if (p.first_reading) {
      std::printf("Первое считывание: более раннего считывания регистратора не найдено.\n");
    } else {
      // The file name alone is shown, next to where the reading came from, because the folder may
      // be the temporary one removed above.
      std::printf("Предыдущее считывание: %s (%s, %s)\n", Printable(p.previous_reading_date).c_str(),
                  Printable(PathToUtf8(p.previous_dump.filename())).c_str(), Printable(p.previous_source).c_str());
    }
    if (!p.service.warning.empty()) std::printf("%s\n", Printable(p.service.warning).c_str());
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace zorvel::cli
