// zorvel-cli register cranes and visits: the register's lists.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/local_time.h"
#include "json_output.h"
#include "locations.h"
#include "log_value_json.h"
#include "register/crane_filter.h"
#include "register/dump_digest.h"
#include "register/reading_changes.h"
#include "register/records_added.h"
#include "register_command.h"
#include "terminal_text.h"

namespace zorvel::cli {
namespace {

using json = Json;

// Prints the register's cranes and its visits, as JSON or as text, opening the register with
// kExisting access. The crane list is filtered and printed directly. For visits the readings are
// gathered first, each is linked to its previous reading, and only then do the dates and the owner
// narrow what is shown; the records gained are worked out last, for the shown visits. The links,
// the records gained and the list of shown visits all refer to one vector by index, so that vector
// must not be sorted or shortened once the links are made.
std::string Dumped(const json& value) { return JsonLine(value); }

// Empty text becomes null, so that a reader of the JSON need not treat an empty string as a
// special case.
json OrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

// As `compare --json` writes a counter: its shown digits, a float's shortest.
json ValueJson(const LogValue& value) {
  // Rounded to single precision first, as Shown does, so that the JSON and the text output give
  // the same digits for a counter.
  const LogValue shown = AsSinglePrecisionValue(value, kStoredDecimalSeparator);
  if (shown.kind == LogValueKind::kNumber) {
    // A text the layout framed ("17,7 т") is no JSON number: its value then.
    std::string plain = shown.text;
    // std::from_chars takes only a point as the decimal separator, whatever the locale, so "17,7"
    // has to become "17.7" first.
    for (char& c : plain) c = c == kStoredDecimalSeparator ? '.' : c;
    double number = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), number);
    // The text is kept only if it parses to its very end and has no exponent. "17.7 т" stops after
    // 17.7 with characters left over, "+5" fails on the plus sign, and "1e5" parses but is turned
    // away by the search for e; all three are written from the number instead. JSON has no
    // infinity or NaN, so those become null.
    if (error != std::errc() || end != plain.data() + plain.size() || plain.find_first_of("eE") != std::string::npos) {
      return std::isfinite(shown.number) ? json(shown.number) : json(nullptr);
    }
  }
  return JsonLogValue(shown, kStoredDecimalSeparator);
}

// An empty value gets a visible word, so a change from nothing to a number does not print as a
// blank before the arrow.
std::string Shown(const LogValue& value) {
  return value.empty() ? "(нет)" : Printable(AsSinglePrecisionValue(value, kStoredDecimalSeparator).text);
}

// What the newer reading's logs gained, by title: the records added, or
// none when the dumps could not be read.
const LogRecordsAdded* AddedTo(const std::optional<std::vector<LogRecordsAdded>>& added, const std::string& title) {
  // Null has two meanings here: the dumps were not read, or they were read and no log has this
  // title. ChangedLogs tells them apart by testing `added` itself. The pointer returned leads into
  // `added` and is good only while that vector lives unchanged.
  if (!added) return nullptr;
  for (const LogRecordsAdded& log : *added) {
    if (log.title == title) return &log;
  }
  return nullptr;
}

// The logs of a change: those whose count changed, then those that gained
// records with the count unchanged (a full ring), in the newer reading's order.
struct ChangedLog {
  std::string title;
  std::int64_t old_records = 0;
  std::int64_t new_records = 0;
  // Unset when the dumps could not be read; zero when they were read and this log has no entry
  // among the gains. The output keeps the two apart.
  std::optional<std::int64_t> added;
};

// Makes one pass over the newer reading's logs, so the result keeps their order, and a log present
// only in the older reading is not listed. A title the older reading lacks counts as having had 0
// records.
std::vector<ChangedLog> ChangedLogs(const RegisterEntry& older, const RegisterEntry& newer,
                                    const std::optional<std::vector<LogRecordsAdded>>& added) {
  std::vector<ChangedLog> logs;
  for (const LogSummary& log : newer.logs) {
    std::int64_t before = 0;
    for (const LogSummary& old : older.logs) {
      if (old.title == log.title) before = old.records;
    }
    const LogRecordsAdded* gained = AddedTo(added, log.title);
    // Equal counts alone do not prove that nothing happened. A ring that holds 500 records in both
    // readings but has an entry with 37 gained stays in the list as 500, 500 and 37; with no such
    // entry it is dropped.
    if (before == log.records && gained == nullptr) continue;
    ChangedLog changed{log.title, before, log.records, std::nullopt};
    if (added) changed.added = gained != nullptr ? gained->records : 0;
    logs.push_back(std::move(changed));
  }
  return logs;
}

// Hands the locations back through `found` if the caller asks. They are set before the register is
// chosen, so they can be filled even when the result is null.
std::unique_ptr<DumpRegister> OpenListed(const RegisterOptions& options, const char* command,
                                         std::optional<DataLocations>* found = nullptr) {
  std::optional<DataLocations> locations = CommandLocations(options.program_folder, std::string("register ") + command);
  if (!locations) return nullptr;
  if (found != nullptr) *found = locations;
  std::optional<std::string> target = ChosenRegister(options, *locations, command);
  if (!target) return nullptr;
  return OpenForCommand(*target, RegisterAccess::kExisting, command, ChosenPlace(*locations));
}

}  // namespace

int RunRegisterCranes(const RegisterOptions& options, const std::optional<std::string>& owner,
                      const std::optional<int>& due_months, const std::optional<std::string>& search) {
  std::unique_ptr<DumpRegister> reg = OpenListed(options, "cranes");
  if (!reg) return kRegisterFailed;
  Result<std::vector<CraneSummary>> all = reg->Cranes();
  if (!all) {
    std::fprintf(stderr, "zorvel-cli register cranes: %s\n", Printable(all.error().message).c_str());
    return kRegisterFailed;
  }
  // Taken once, so that the filter and the months column count from the same moment even if the
  // day turns while the list is printed.
  const LocalDateTime today = Now();
  // The braces take owner, search, months, which is not the order of this function's parameters.
  // Owner and search are both text, so swapping them would still compile and filter by the wrong
  // one.
  const std::vector<CraneSummary> cranes = FilterCranes(*all, {owner, search, due_months}, today);
  if (options.json) {
    json out = json::array();
    for (const CraneSummary& crane : cranes) {
      // When there is no number of months, the JSON gets null and the table an empty last column,
      // so that it is not mistaken for 0 months.
      const std::optional<int> months = MonthsSince(crane.last_reading, today);
      out.push_back(
          {{"crane", crane.crane_model},
           {"serial", crane.serial},
           {"registration", crane.registration},
           {"owner", crane.owner},
           {"recorder", crane.recorder},
           {"last_reading", crane.last_reading.empty() ? json(nullptr) : json(ShownReadingDate(crane.last_reading))},
           {"readings", crane.readings},
           {"months_since", months ? json(*months) : json(nullptr)}});
    }
    std::fputs(Dumped(out).c_str(), stdout);
    return kRegisterOk;
  }
  if (cranes.empty()) {
    // Tells an empty register from a filter that matched nothing. Both end in kRegisterOk, unlike
    // the visits command, where nothing found is kRegisterPartly.
    std::printf(all->empty() ? "В реестре нет кранов.\n" : "Таких кранов в реестре нет.\n");
    return kRegisterOk;
  }
  std::printf("Кран\tЗав. №\tРег. №\tВладелец\tРегистратор\tПоследнее считывание\tСчитываний\tМесяцев назад\n");
  for (const CraneSummary& crane : cranes) {
    const std::optional<int> months = MonthsSince(crane.last_reading, today);
    // The string made by to_string lives until the whole printf call is done, so its c_str() may
    // be used inside the conditional. Kept in a pointer declared before the call, it would dangle.
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%lld\t%s\n", Printable(crane.crane_model).c_str(),
                Printable(crane.serial).c_str(), Printable(crane.registration).c_str(), Printable(crane.owner).c_str(),
                Printable(crane.recorder).c_str(), Printable(ShownReadingDate(crane.last_reading)).c_str(),
                static_cast<long long>(crane.readings), months ? std::to_string(*months).c_str() : "");
  }
  return kRegisterOk;
}

namespace {

// The cranes among `visits` by their identity; more than one when a serial
// or a registration number is shared.
std::vector<std::string> CranesAmong(const std::vector<RegisterEntry>& visits) {
  std::vector<std::string> cranes;
  std::set<std::string> seen;
  for (const RegisterEntry& v : visits) {
    // A reading without a crane identity cannot be counted as a crane of its own, so it does not
    // add to the ambiguity.
    if (!HasCraneIdentity(v)) continue;
    // Readings under several names of one crane are one crane's.
    const std::string key = v.crane != 0 ? std::to_string(v.crane)
                                         : IdentityText(v.crane_model()) + "\n" + IdentityText(v.crane_serial()) +
                                               "\n" + IdentityText(v.registration());
    // Two readings with crane number 7 share the key "7" whatever names they carry, and the first
    // one supplies the name shown. Without a number the key is the three names joined by line
    // breaks, which keep "AB", "C" apart from "A", "BC" and keep such a key from matching a bare
    // number.
    if (!seen.insert(key).second) continue;
    std::string named = v.crane_model() + " зав. № " + v.crane_serial();
    if (!v.registration().empty()) named += " рег. № " + v.registration();
    if (!v.owner().empty()) named += " (" + v.owner() + ")";
    cranes.push_back(std::move(named));
  }
  return cranes;
}

bool Chosen(const RegisterEntry& v, const VisitsChoice& choice) {
  // Any part of the owner's name will do, since both sides are folded and then searched, not
  // compared whole.
  if (choice.owner && SearchFolded(v.owner()).find(SearchFolded(*choice.owner)) == std::string::npos) return false;
  // Fewer than 10 characters hold no full day. Such a reading is left out once a date bound is
  // given, but stays when none is.
  if ((choice.since || choice.until) && v.reading_date.size() < 10) return false;
  // Cut to the day so that the last day counts in full: a reading made at 14:20 on the `until` day
  // would otherwise sort after the bound and be lost. The comparison is by text, which needs both
  // sides in the same form, year first and with leading zeros.
  const std::string day = v.reading_date.substr(0, 10);
  if (choice.since && day < *choice.since) return false;
  if (choice.until && day > *choice.until) return false;
  return true;
}

Result<std::vector<RegisterEntry>> VisitsOf(DumpRegister& reg, const VisitsChoice& choice) {
  // A crane or recorder asked for by name is looked up directly; the owner is then applied only
  // later, by Chosen.
  if (choice.crane_or_recorder) return reg.Visits(*choice.crane_or_recorder);
  Result<std::vector<CraneSummary>> cranes = reg.Cranes();
  if (!cranes) return cranes.error();
  std::vector<RegisterEntry> all;
  // The owner picks cranes here, not readings. Each crane's readings come in whole, even those
  // that name another owner, so that previous readings can be found among them; Chosen then tests
  // every reading by itself.
  for (const CraneSummary& crane : FilterCranes(*cranes, {choice.owner, std::nullopt, std::nullopt}, Now())) {
    Result<std::vector<RegisterEntry>> readings = reg.CraneReadings(crane);
    // One crane that cannot be read fails the whole list; a shorter list would look complete.
    if (!readings) return readings.error();
    for (RegisterEntry& reading : *readings) all.push_back(std::move(reading));
  }
  // One list in reading order, as one crane's is.
  std::stable_sort(all.begin(), all.end(), [](const RegisterEntry& a, const RegisterEntry& b) {
    // The readings were appended crane by crane, so without this they would stay grouped that way.
    // The visit number settles equal dates, and a reading without a date comes first, as empty
    // text sorts before any other.
    return std::tie(a.reading_date, a.visit) < std::tie(b.reading_date, b.visit);
  });
  return all;
}

}  // namespace

int RunRegisterVisits(const RegisterOptions& options, const VisitsChoice& choice) {
  std::optional<DataLocations> locations;
  std::unique_ptr<DumpRegister> reg = OpenListed(options, "visits", &locations);
  if (!reg) return kRegisterFailed;
  Result<std::vector<RegisterEntry>> visits = VisitsOf(*reg, choice);
  if (!visits) {
    std::fprintf(stderr, "zorvel-cli register visits: %s\n", Printable(visits.error().message).c_str());
    return kRegisterFailed;
  }
  const std::string asked = choice.crane_or_recorder.value_or("");
  if (visits->empty() && choice.crane_or_recorder) {
    std::fprintf(stderr, "zorvel-cli register visits: в реестре %s нет ни крана, ни регистратора \"%s\"\n",
                 Printable(reg->name()).c_str(), Printable(asked).c_str());
    // The reason goes to stderr, but a program reading stdout still gets a valid, empty array.
    if (options.json) std::fputs("[]\n", stdout);
    return kRegisterPartly;
  }
  if (choice.crane_or_recorder) {
    // Several cranes are only a warning: it goes to stderr, the readings of all of them are still
    // shown, and the exit code is not changed by it. The cranes are counted before the dates and
    // the owner narrow the list.
    if (const std::vector<std::string> cranes = CranesAmong(*visits); cranes.size() > 1) {
      std::string named;
      for (const std::string& crane : cranes) named += (named.empty() ? "" : "; ") + crane;
      std::fprintf(stderr,
                   "zorvel-cli register visits: \"%s\" подходит к нескольким кранам (%zu): %s; показаны посещения "
                   "всех, один кран называет \"марка №зав. номер\" или --owner\n",
                   Printable(asked).c_str(), cranes.size(), Printable(named).c_str());
    }
  }
  // The previous reading of each is looked for among all of them, also those
  // the dates or the owner leave out.
  std::vector<std::optional<std::size_t>> previous = PreviousReadings(*visits);
  // Holds positions in `visits`, not copies, so that the same index also finds the previous
  // reading and the records gained.
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < visits->size(); ++i) {
    if (Chosen((*visits)[i], choice)) shown.push_back(i);
  }
  if (shown.empty()) {
    std::fprintf(stderr, "zorvel-cli register visits: в реестре %s нет таких посещений\n",
                 Printable(reg->name()).c_str());
    if (options.json) std::fputs("[]\n", stdout);
    return kRegisterPartly;
  }
  // As long as `visits`, but filled only for the shown ones, so no comparison is asked for the
  // others. With five visits, each following the one before, and only 3 and 4 shown, entries 0 to
  // 2 stay empty and the last two hold 2 and 3. Visit 2 is not shown, yet it still serves as the
  // older side for 3.
  std::vector<std::optional<std::size_t>> compared(visits->size());
  for (std::size_t i : shown) compared[i] = previous[i];
  Result<std::vector<std::optional<std::vector<LogRecordsAdded>>>> added =
      RecordsAddedOf(*reg, *visits, compared);
  // A failure of the whole step ends the command before anything is printed. An empty element
  // inside the result is milder: for that visit alone the gains are unknown.
  if (!added) {
    std::fprintf(stderr, "zorvel-cli register visits: %s\n", Printable(added.error().message).c_str());
    return kRegisterFailed;
  }
  if (options.json) {
    json out = json::array();
    for (std::size_t i : shown) {
      const RegisterEntry& v = (*visits)[i];
      json item = {{"visit", v.visit},
                   {"sha256", v.digest},
                   {"reading_date", v.reading_date.empty() ? json(nullptr) : json(ShownReadingDate(v.reading_date))},
                   {"model", v.model()},
                   {"recorder_serial", v.recorder_serial()},
                   {"crane", v.crane_model()},
                   {"serial", v.crane_serial()},
                   {"registration", v.registration()},
                   {"owner", v.owner()},
                   {"recognised", v.recognised},
                   {"paths", json::array()},
                   {"counters", json::array()},
                   {"logs", json::array()},
                   {"changes", nullptr}};
      for (const Sighting& s : v.sightings) {
        item["paths"].push_back({{"path", s.path},
                                 {"first_seen", s.first_seen},
                                 {"last_seen", s.last_seen},
                                 {"zone", OrNull(s.zone)},
                                 {"computer", OrNull(s.computer)},
                                 {"user", OrNull(s.user)}});
      }
      for (const StoredCounter& c : v.counters)
        item["counters"].push_back({{"name", c.name}, {"value", ValueJson(c.value)}});
      for (const LogSummary& l : v.logs) {
        item["logs"].push_back({{"title", l.title},
                                {"records", l.records},
                                {"first", OrNull(l.first_date)},
                                {"last", OrNull(l.last_date)}});
      }
      // A visit with no previous reading keeps the null set above, which differs from a "changes"
      // object whose lists are empty.
      if (previous[i]) {
        const ReadingChanges changes = ChangesBetween((*visits)[*previous[i]], v);
        json changed = {{"since_visit", (*visits)[*previous[i]].visit},
                        {"passport", json::array()},
                        {"counters", json::array()},
                        {"logs", json::array()}};
        for (const PassportDifference& d : changes.comparison.passport) {
          changed["passport"].push_back({{"field", d.field}, {"old", d.old_value}, {"new", d.new_value}});
        }
        for (const CounterDifference& d : changes.comparison.counters) {
          changed["counters"].push_back(
              {{"name", d.name},
               {"old", ValueJson(d.old_value)},
               {"new", ValueJson(d.new_value)},
               {"difference", d.difference_text.empty() ? json(nullptr) : json(d.difference_text)}});
        }
        // Starts unset so that unknown and none stay different. Gains of 37 and 0 add up to 37. If
        // the dumps were read but no log changed, the loop sets nothing and the line after it
        // makes the total 0. If they were not read, it stays unset and is written as null.
        std::optional<std::int64_t> total;
        for (const ChangedLog& d : ChangedLogs((*visits)[*previous[i]], v, (*added)[i])) {
          changed["logs"].push_back({{"title", d.title},
                                     {"old_records", d.old_records},
                                     {"new_records", d.new_records},
                                     {"added_records", d.added ? json(*d.added) : json(nullptr)}});
          if (d.added) total = total.value_or(0) + *d.added;
        }
        if ((*added)[i]) total = total.value_or(0);
        changed["added_records"] = total ? json(*total) : json(nullptr);
        item["changes"] = std::move(changed);
      }
      out.push_back(std::move(item));
    }
    // Written in one go after the loop, so stdout holds a single array and not one value per
    // visit.
    std::fputs(Dumped(out).c_str(), stdout);
    return kRegisterOk;
  }
  for (std::size_t i : shown) {
    const RegisterEntry& v = (*visits)[i];
    std::printf(
        // The visit number is this register's; the digest's start names the
        // dump in every register.
        "%sПосещение %lld (%s): %s\n", i == shown.front() ? "" : "\n", static_cast<long long>(v.visit),
        Printable(v.digest.substr(0, kMinDigestPrefix)).c_str(),
        v.reading_date.empty() ? "дата считывания неизвестна" : Printable(ShownReadingDate(v.reading_date)).c_str());
    std::printf("  Регистратор: %s № %s\n", Printable(v.model()).c_str(), Printable(v.recorder_serial()).c_str());
    std::printf("  Кран: %s, зав. № %s, рег. № %s; владелец: %s\n", Printable(v.crane_model()).c_str(),
                Printable(v.crane_serial()).c_str(), Printable(v.registration()).c_str(), Printable(v.owner()).c_str());
    std::printf("  Хеш: %s\n", Printable(v.digest).c_str());
    for (const Sighting& s : v.sightings) {
      std::string seen;
      // User u1 on computer PC7 gives "u1@PC7, " before the time last seen. If only one of the two
      // is known, the "@" stays and its other side is empty; with neither, only the time is shown.
      if (!s.computer.empty() || !s.user.empty()) seen = s.user + "@" + s.computer + ", ";
      seen += s.last_seen + s.zone;
      std::printf("  Файл: %s (%s)\n", Printable(s.path).c_str(), Printable(seen).c_str());
    }
    // Unread logs do not end the visit: its counters and whatever else is stored are still
    // printed.
    if (!v.logs_error.empty()) std::printf("  Журналы не прочитаны: %s\n", Printable(v.logs_error).c_str());
    if (!v.counters.empty()) {
      std::printf("  Счетчики:\n");
      for (const StoredCounter& c : v.counters)
        std::printf("    %s: %s\n", Printable(c.name).c_str(), Printable(Shown(c.value)).c_str());
    }
    if (!v.logs.empty()) {
      std::printf("  Журналы:\n");
      for (const LogSummary& l : v.logs) {
        std::printf("    %s: записей %lld", Printable(l.title).c_str(), static_cast<long long>(l.records));
        if (!l.first_date.empty())
          std::printf(", с %s по %s", Printable(l.first_date).c_str(), Printable(l.last_date).c_str());
        std::printf("\n");
      }
    }
    // Everything below concerns changes, so a visit without a previous reading ends here. Output
    // meant for every visit has to stay above this line.
    if (!previous[i]) continue;
    const ReadingChanges changes = ChangesBetween((*visits)[*previous[i]], v);
    std::printf("  Изменения с посещения %lld:\n", static_cast<long long>((*visits)[*previous[i]].visit));
    const std::vector<ChangedLog> logs = ChangedLogs((*visits)[*previous[i]], v, (*added)[i]);
    // The logs must be tested too: a full ring can gain records while the passport, the counters
    // and the record counts all stay the same.
    if (!changes.comparison.HasDifferences() && logs.empty()) std::printf("    нет\n");
    for (const PassportDifference& d : changes.comparison.passport) {
      std::printf("    %s: \"%s\" -> \"%s\"\n", Printable(d.field).c_str(), Printable(d.old_value).c_str(),
                  Printable(d.new_value).c_str());
    }
    for (const CounterDifference& d : changes.comparison.counters) {
      std::string line =
          "    " + Printable(d.name) + ": " + Printable(Shown(d.old_value)) + " -> " + Printable(Shown(d.new_value));
      if (!d.difference_text.empty()) line += " (" + Printable(d.difference_text) + ")";
      std::printf("%s\n", line.c_str());
    }
    for (const ChangedLog& d : logs) {
      std::string line = "    " + Printable(d.title) + ": ";
      // Left out when the gain is unknown, but printed when it is 0. The full ring above reads
      // "новых записей 37; записей было 500, стало 500".
      if (d.added) line += "новых записей " + std::to_string(*d.added) + "; ";
      line += "записей было " + std::to_string(d.old_records) + ", стало " + std::to_string(d.new_records);
      std::printf("%s\n", line.c_str());
    }
  }
  return kRegisterOk;
}

}  // namespace zorvel::cli
