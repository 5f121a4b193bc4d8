// zorvel-cli register on both engines, and the reading and report commands
// adding what they see.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/utf8_path.h"
#include "command_run.h"
#include "dump/rpk_file.h"
#include "register/dump_digest.h"
#include "register/sqlite_connection.h"
#include "register_fixture.h"
#include "sample_dumps.h"
#include "test_folder.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every command of a test goes to the fixture's `target_`, so what one call stores the next one
// reads, on whichever engine the test runs.
class RegisterCliTest : public RegisterTest {
 protected:
  // The words given are wrapped: {"cranes", "--json"} runs as `register cranes --json --register
  // <target_> --program-folder <folder>`. The options go last, so a test may leave out a command's
  // own arguments and still see the error for that.
  CliRun Cli(std::vector<std::string> args) {
    args.insert(args.begin(), "register");
    args.insert(args.end(), {"--register", target_, "--program-folder", ZORVEL_PROGRAM_DIR});
    return RunCommand(folder_.path(), ZORVEL_CLI, args);
  }
};

TEST_P(RegisterCliTest, TheSamplesAddedGiveTheBundledPairsAsTwoReadingsOfOneCrane) {
  CliRun add = Cli({"add", PathToUtf8(kSamplesFolder)});
  ASSERT_EQ(add.exit_code, 0) << add.err;
  // The expected count is taken from the samples folder, so a sample added there needs no change
  // here, provided no two samples hold the same bytes.
  EXPECT_NE(add.out.find("Новых дампов: " + std::to_string(SampleDumps().size())), std::string::npos) << add.out;
  // Again: nothing new.
  add = Cli({"add", PathToUtf8(kSamplesFolder), "--json"});
  ASSERT_EQ(add.exit_code, 0) << add.err;
  EXPECT_EQ(json::parse(add.out)["new"], 0);

  CliRun cranes = Cli({"cranes", "--json"});
  ASSERT_EQ(cranes.exit_code, 0) << cranes.err;
  std::map<std::string, json> by_serial;
  // Cranes are keyed by serial alone, so of two cranes sharing one only the last would remain.
  // That is good enough for the serials looked up below.
  for (const json& crane : json::parse(cranes.out)) by_serial[crane["serial"]] = crane;
  for (const char* serial : {"17986", "00001096", "6488"}) {
    ASSERT_TRUE(by_serial.count(serial)) << cranes.out;
    EXPECT_EQ(by_serial[serial]["readings"], 2) << serial;
    // Only the presence of these keys is checked, not their values.
    for (const char* key : {"crane", "registration", "owner", "recorder", "last_reading", "months_since"}) {
      EXPECT_TRUE(by_serial[serial].contains(key)) << key;
    }
  }
  EXPECT_EQ(by_serial["17986"]["last_reading"], "29.09.2023 16:05");

  CliRun visits = Cli({"visits", "17986", "--json"});
  ASSERT_EQ(visits.exit_code, 0) << visits.err;
  const json readings = json::parse(visits.out);
  ASSERT_EQ(readings.size(), 2u);
  // Readings come oldest first. The first has nothing before it, so its changes are null, and the
  // second names the first by visit number.
  EXPECT_TRUE(readings[0]["changes"].is_null());
  EXPECT_EQ(readings[1]["changes"]["since_visit"], readings[0]["visit"]);
  EXPECT_FALSE(readings[1]["changes"]["counters"].empty());
  // Float counters as compare shows them, in text and JSON alike.
  bool heaviest = false;
  for (const json& c : readings[1]["changes"]["counters"]) {
    if (c["name"] != "Наибольший поднятый груз, т") continue;
    heaviest = true;
    // `dump()` compares the JSON text and not the number, so 46.0200004577637 would fail here
    // although it is nearly equal. The difference is a string with a sign and a decimal comma:
    // 46.81 - 46.02 gives "+0,79".
    EXPECT_EQ(c["old"].dump(), "46.02");
    EXPECT_EQ(c["new"].dump(), "46.81");
    EXPECT_EQ(c["difference"], "+0,79");
  }
  // The loop skips every other counter, so without this flag a missing or renamed one would pass
  // unnoticed.
  EXPECT_TRUE(heaviest) << visits.out;

  // The older reading written back from the register, byte for byte.
  const fs::path restored = folder_.path() / "restored.rpk";
  // The first 12 characters of the digest are enough to name a dump; `readings[0]` is the one of
  // 14.09.2023.
  CliRun exported = Cli({"export", std::string(readings[0]["sha256"]).substr(0, 12), "-o", PathToUtf8(restored)});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  // Comparing inside `EXPECT_TRUE` keeps the two binary files out of the failure message.
  EXPECT_TRUE(ReadText(restored) == ReadText(kSamplesFolder / PathFromUtf8("КС-35714 №17986 14.09.2023 16-05.rpk")));

  CliRun check = Cli({"check"});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("Повреждений нет"), std::string::npos);

  CliRun text = Cli({"visits", "КС-35714 №17986"});
  EXPECT_EQ(text.exit_code, 0);
  EXPECT_NE(text.out.find("Изменения с посещения"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Наибольший поднятый груз, т: 46,02 -> 46,81 (+0,79)"), std::string::npos) << text.out;
  // The single-precision value as a double prints it; the text output must show the rounded 46,02
  // instead.
  EXPECT_EQ(text.out.find("46,0200004577637"), std::string::npos) << text.out;
}

// The bundled pairs: an earlier and a later reading of one recorder, and the
// crane `visits` finds them by.
struct BundledPair {
  // Passed to `visits` as it stands, so it has to single out one crane among all the pairs, which
  // gather in the same register as the loop goes on.
  const char* crane;
  const char* earlier;
  const char* later;
};
// The date in each file name gives the order within a pair. A new pair must have records and
// counters that moved between its readings, as the test below requires a gain above zero.
const BundledPair kBundledPairs[] = {
    {"17986", "КС-35714 №17986 14.09.2023 16-05.rpk", "КС-35714 №17986 29.09.2023 16-05.rpk"},
    {"00001096", "КС-45717 №00001096 06.04.2023 08-31.rpk", "КС-45717 №00001096 06.05.2023 08-31.rpk"},
    {"6488", "КС-54711 №6488 27.03.2024 12-04.rpk", "КС-54711 №6488 16.04.2024 12-04.rpk"},
};

// What each log gained and how each counter moved are what `compare` says of
// the same two dumps, whichever of them reached the register first.
TEST_P(RegisterCliTest, VisitsGiveWhatCompareGivesForEveryBundledPairInEitherOrderOfAdding) {
  for (const BundledPair& pair : kBundledPairs) {
    // The later reading first: the earlier gets the higher visit number.
    for (const char* file : {pair.later, pair.earlier}) {
      CliRun add = Cli({"add", PathToUtf8(kSamplesFolder / file)});
      ASSERT_EQ(add.exit_code, 0) << add.err;
    }
    // `compare` reads the two files directly and never opens the register, which makes it an
    // independent source for the expected values. The decimal comma is asked for because `visits`
    // writes its differences with one, and the counters are compared whole.
    CliRun compare =
        RunCommand(folder_.path(), ZORVEL_CLI,
                   {"compare", PathToUtf8(kSamplesFolder / pair.earlier), PathToUtf8(kSamplesFolder / pair.later),
                    "--json", "--decimal-separator", ",", "--program-folder", ZORVEL_PROGRAM_DIR});
    ASSERT_EQ(compare.exit_code, 0) << compare.err;
    const json compared = json::parse(compare.out);
    CliRun visits = Cli({"visits", pair.crane, "--json"});
    ASSERT_EQ(visits.exit_code, 0) << visits.err;
    const json readings = json::parse(visits.out);
    ASSERT_EQ(readings.size(), 2u) << pair.crane;
    // Index 1 is the later reading by date, even though it was added first and has the lower visit
    // number. If readings were ordered by visit, the gains would be taken the wrong way round.
    const json& changes = readings[1]["changes"];
    ASSERT_TRUE(changes.is_object()) << visits.out;

    std::map<std::string, json> added;
    std::int64_t total = 0;
    for (const json& log : changes["logs"]) {
      // `visits` may list logs that gained nothing, and these are left out of the map. Nothing is
      // left out on the side of `compare`, so an entry there with zero new records would make the
      // maps differ.
      if (log["added_records"] != 0) added[log["title"]] = log["added_records"];
      total += log["added_records"].get<std::int64_t>();
    }
    std::map<std::string, json> expected;
    std::int64_t expected_total = 0;
    for (const json& log : compared["logs"]) {
      expected[log["sheet"]] = log["new_records"];
      expected_total += log["new_records"].get<std::int64_t>();
    }
    EXPECT_EQ(added, expected) << pair.crane << "\n" << changes.dump() << "\n" << compare.out.substr(0, 2000);
    // Three figures have to agree: the total `visits` states, the sum of its logs and the sum of
    // the new records in `compare`.
    EXPECT_EQ(changes["added_records"], expected_total) << pair.crane;
    EXPECT_EQ(total, expected_total) << pair.crane;
    // Guards against a pair for which both sides report nothing, where all the equalities above
    // would hold trivially.
    EXPECT_GT(expected_total, 0) << pair.crane;
    EXPECT_EQ(changes["counters"], compared["counters"]) << pair.crane;
    // The counters of the reading itself as compare writes them: no float noise.
    for (const json& counter : readings[1]["counters"]) {
      if (counter["value"].is_number()) {
        // Twelve characters leave room for a rounded value such as 46.02, which takes 5, but not
        // for 46.0200004577637, which takes 16.
        EXPECT_LE(counter["value"].dump().size(), 12u) << counter.dump();
      }
    }
  }
}

// Finding readings as an engineer asks for them: by the forms the program
// prints, by owner and dates, by the words of a file name typed on either
// keyboard; and a number two cranes share names both.
TEST_P(RegisterCliTest, VisitsAndCranesAreFoundByTheFormsTheProgramPrintsAndByOwnerAndDates) {
  ASSERT_EQ(Cli({"add", PathToUtf8(kSamplesFolder)}).exit_code, 0);
  // Another crane with the serial of КС-54711 №6488.
  const fs::path sample = kSamplesFolder / PathFromUtf8("КС-54711 №6488 16.04.2024 12-04.rpk");
  Result<DumpImage> image = ReadDumpImage(sample);
  ASSERT_TRUE(image);
  PassportFields passport;
  // The passport is read from a real sample and only three fields are altered. The serial stays
  // 6488, which is what makes the two cranes collide, and the file remains a whole container
  // around a genuine image.
  ASSERT_TRUE(ReadPassportBlock(sample, passport, 0, 16));
  passport[3] = "77777";
  passport[5] = "КС-99999";
  passport[7] = "999";
  const fs::path other = folder_.path() / PathFromUtf8("КС-99999 №6488 01.05.2024 10-00.rpk");
  ASSERT_TRUE(WriteRpkFile(other, *image, passport));
  ASSERT_EQ(Cli({"add", PathToUtf8(other)}).exit_code, 0);

  // A shared serial is not an error: the command succeeds and names both cranes on stderr, which
  // leaves stdout to the readings. Giving the model as well settles the choice, and stderr is then
  // empty.
  CliRun shared = Cli({"visits", "6488"});
  EXPECT_EQ(shared.exit_code, 0) << shared.err;
  EXPECT_NE(shared.err.find("подходит к нескольким кранам (2)"), std::string::npos) << shared.err;
  EXPECT_NE(shared.err.find("КС-54711 зав. № 6488"), std::string::npos) << shared.err;
  EXPECT_NE(shared.err.find("КС-99999 зав. № 6488 рег. № 999"), std::string::npos) << shared.err;
  CliRun one = Cli({"visits", "КС-54711 №6488"});
  EXPECT_EQ(one.err, "");

  // The recorder as `visits` prints it, given back.
  CliRun text = Cli({"visits", "17986"});
  ASSERT_EQ(text.exit_code, 0);
  ASSERT_NE(text.out.find("Регистратор: ВИТ-5С № 00449597"), std::string::npos) << text.out;
  // The same recorder with a space after the sign, without it, in lower case with no spaces at
  // all, and as the bare number. Each form must lead to both readings.
  for (const char* recorder : {"ВИТ-5С № 00449597", "ВИТ-5С №00449597", "вит-5с№00449597", "00449597"}) {
    CliRun found = Cli({"visits", recorder, "--json"});
    ASSERT_EQ(found.exit_code, 0) << recorder << ": " << found.err;
    EXPECT_EQ(json::parse(found.out).size(), 2u) << recorder;
  }

  // An owner's cranes, and only the days asked for; the change is still
  // since the reading the dates leave out.
  CliRun owner = Cli({"visits", "--owner", "горводоканал", "--json"});
  ASSERT_EQ(owner.exit_code, 0) << owner.err;
  const json all = json::parse(owner.out);
  ASSERT_EQ(all.size(), 2u);
  // The two limits are written in the two accepted date forms. The reading of 29.09.2023 16:05 is
  // inside a range that ends on that day, so the last day counts in full; the one of 14.09.2023
  // falls before the start.
  CliRun late = Cli({"visits", "--owner", "Горводоканал", "--since", "20.09.2023", "--until", "2023-09-29", "--json"});
  ASSERT_EQ(late.exit_code, 0) << late.err;
  const json chosen = json::parse(late.out);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0]["reading_date"], "29.09.2023 16:05");
  EXPECT_EQ(chosen[0]["changes"]["since_visit"], all[0]["visit"]);
  EXPECT_GT(chosen[0]["changes"]["added_records"].get<int>(), 0);
  // Limits that are valid but leave no reading give 3: the first reading is of 14.09.2023, a day
  // after this one. The three calls below are mistakes in the question itself and give 2: a
  // reversed range, a word in place of a date, and dates with neither crane nor owner.
  EXPECT_EQ(Cli({"visits", "17986", "--until", "13.09.2023"}).exit_code, 3);
  EXPECT_EQ(Cli({"visits", "17986", "--since", "30.09.2023", "--until", "01.09.2023"}).exit_code, 2);
  EXPECT_EQ(Cli({"visits", "17986", "--since", "вчера"}).exit_code, 2);
  EXPECT_EQ(Cli({"visits", "--since", "01.01.2023"}).exit_code, 2);

  // The words of a file name, "KC" typed in Latin letters.
  CliRun search = Cli({"cranes", "--search", "KC-35714 №17986", "--json"});
  ASSERT_EQ(search.exit_code, 0) << search.err;
  ASSERT_EQ(json::parse(search.out).size(), 1u) << search.out;
  EXPECT_EQ(json::parse(search.out)[0]["serial"], "17986");
}

// One dump is stored first, so that visit 1 exists and the cases fail for the reason each of them
// names. Here 2 stands for a command line that can't be understood, 3 for a dump, crane or visit
// that can't be read or found, and 5 for an output that can't be written.
TEST_P(RegisterCliTest, ExitCodesSayWhatWentWrong) {
  ASSERT_EQ(Cli({"add", PathToUtf8(kSamplesFolder / PathFromUtf8("КС-54711 №6488 16.04.2024 12-04.rpk"))}).exit_code,
            0);
  const fs::path truncated = folder_.path() / "short.rpk";
  std::ofstream(truncated) << "short";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    // An empty message is found in any output, so a case that leaves it empty checks the exit code
    // alone. The export onto an existing folder is such a case.
    std::string message;
  };
  const Case cases[] = {
      {{"add", PathToUtf8(truncated)}, 3, "усечен"},
      {{"visits", "нет-такого"}, 3, "нет ни крана, ни регистратора"},
      {{"export", "999999", "-o", PathToUtf8(folder_.path() / "x.rpk")}, 3, "нет посещения или дампа"},
      {{"export", "1", "-o", PathToUtf8(folder_.path())}, 5, ""},
      {{"cranes", "--due", "много"}, 2, "целое число месяцев"},
      {{"visits"}, 2, "не указан кран или регистратор"},
      {{"export", "1"}, 2, "не указан файл (-o)"},
      {{"export", "abcdef", "-o", PathToUtf8(folder_.path() / "x.rpk")}, 2, "не хеш дампа"},
      {{"export", "--visit", "x1", "-o", PathToUtf8(folder_.path() / "x.rpk")}, 2, "номер посещения"},
      {{"visits", ""}, 2, "пуст"},
      {{"visits", "  "}, 2, "пуст"},
      {{"frobnicate"}, 2, "неизвестная команда"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args[0] << ": " << run.out << run.err;
    // The two streams are joined, so a case does not say which of them carries its message.
    EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
  }
}

// Corrections by hand: each named in Russian, listed with who made it, and
// refused with nothing changed when they name what is not there or several.
TEST_P(RegisterCliTest, CorrectionsAreMadeListedAndRefusedByName) {
  ASSERT_EQ(Cli({"add", PathToUtf8(kSamplesFolder)}).exit_code, 0);
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  // The cases run in order on one register, and later ones build on earlier ones. Registration
  // 25801 exists only after the rename, and removing visit 1 a second time fails because the first
  // removal worked. Moving or adding a case changes what the others find.
  const Case cases[] = {
      {{"crane", "merge", "6488", "КС-35714 № 17986"}, 0, "объединен с краном КС-35714 зав. № 17986"},
      {{"crane", "rename", "25800", "--registration", "25801"}, 0, "переименован в КС-35714 зав. № 17986 рег. № 25801"},
      {{"remove", "1"}, 0, "удален из реестра"},
      {{"remove", "1"}, 3, "нет посещения или дампа"},
      {{"remove", "2", "--path", "/нет/такого"}, 1, "нет места /нет/такого"},
      {{"crane", "merge", "нет", "25801"}, 3, "нет крана \"нет\""},
      {{"crane", "rename", "25801"}, 2, "не указано, что исправить"},
      // Another crane's name: that is a merge.
      {{"crane", "rename", "71632", "--model", "КС-35714", "--serial", "17986", "--registration", "25801"},
       1,
       "уже есть кран КС-35714 зав. № 17986 рег. № 25801"},
      {{"crane", "fix", "1"}, 2, "неизвестная команда \"crane fix\""},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args[1] << ": " << run.out << run.err;
    EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
  }
  CliRun listed = Cli({"corrections", "--json"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  const json corrections = json::parse(listed.out);
  // Three of the cases end with 0, and only those are recorded, in the order they were made. The
  // refused ones leave no entry.
  ASSERT_EQ(corrections.size(), 3u);
  EXPECT_EQ(corrections[0]["kind"], "merge");
  EXPECT_EQ(corrections[1]["into"]["registration"], "25801");
  EXPECT_EQ(corrections[2]["kind"], "remove");
  EXPECT_NE(corrections[2]["made_by"].get<std::string>().find('@'), std::string::npos);
  CliRun cranes = Cli({"cranes", "--json"});
  ASSERT_EQ(cranes.exit_code, 0) << cranes.err;
  std::map<std::string, json> by_serial;
  for (const json& crane : json::parse(cranes.out)) by_serial[crane["serial"]] = crane;
  EXPECT_EQ(by_serial.count("6488"), 0u);
  // Two readings of 6488 join the two of 17986. The count also relies on visit 1, removed above,
  // belonging to some other crane; if the samples were added in another order, this could become
  // 3.
  EXPECT_EQ(by_serial["17986"]["readings"], 4);
  EXPECT_EQ(by_serial["17986"]["registration"], "25801");
  // A merged crane's readings are one crane's, not an ambiguous name.
  CliRun visits = Cli({"visits", "6488"});
  EXPECT_EQ(visits.exit_code, 0) << visits.err;
  EXPECT_EQ(visits.err.find("нескольким кранам"), std::string::npos) << visits.err;
}

// In a folder, extensions are compared exactly: "UPPER.SAI" and a name
// without one are named as skipped and added when named; a link to a folder
// given is followed; a file named twice is one file.
TEST_P(RegisterCliTest, FilesThatMayBeDumpsAreNamedAsSkippedAndAddedWhenNamed) {
  const fs::path in = folder_.path() / "in";
  fs::create_directories(in / "sub");
  fs::copy_file(kSamplesFolder / PathFromUtf8("КС-55713-1 №1131 06.03.2022 14-39.sai"), in / "UPPER.SAI");
  fs::copy_file(kSamplesFolder / PathFromUtf8("КС-54711 №6488 16.04.2024 12-04.rpk"),
                in / "sub" / PathFromUtf8("без расширения"));
  fs::copy_file(kSamplesFolder / PathFromUtf8("КС-35714 №17986 14.09.2023 16-05.rpk"), in / "a.rpk");
  // A desktop settings file is neither added nor named as skipped, as the exact list below shows.
  std::ofstream(in / ".directory") << "[Desktop Entry]\n";
  const fs::path link = folder_.path() / "link";
  fs::create_directory_symlink(in, link);
  // `a.rpk` is reached twice, through the linked folder and by its own path, and must count once:
  // one new dump and none known. Were it read twice, the second time would show up under "known".
  CliRun add = Cli({"add", PathToUtf8(link), PathToUtf8(link / "a.rpk"), "--json"});
  ASSERT_EQ(add.exit_code, 0) << add.err;
  json summary = json::parse(add.out);
  EXPECT_EQ(summary["new"], 1);
  EXPECT_EQ(summary["known"], 0);
  // Skipped files are named by the path the user gave, through the link and not by the folder it
  // points to. The array comparison fixes their order as well.
  EXPECT_EQ(summary["skipped"],
            json::array({PathToUtf8(link / "UPPER.SAI"), PathToUtf8(link / "sub" / PathFromUtf8("без расширения"))}));
  // Naming a file outright lifts the rule on extensions. Its kind then has to come from the
  // content, and both files must be recognised, one of them having no extension at all.
  add = Cli({"add", PathToUtf8(in / "UPPER.SAI"), PathToUtf8(in / "sub" / PathFromUtf8("без расширения")), "--json"});
  ASSERT_EQ(add.exit_code, 0) << add.err;
  EXPECT_EQ(json::parse(add.out)["new"], 2);
  EXPECT_EQ(json::parse(add.out)["unrecognised"], json::array());
  CliRun cranes = Cli({"cranes", "--json"});
  std::set<std::string> serials;
  for (const json& crane : json::parse(cranes.out)) serials.insert(crane["serial"]);
  // The serials show that all three files were read as the cranes they belong to, not merely
  // stored.
  EXPECT_EQ(serials, (std::set<std::string>{"1131", "6488", "17986"}));
}

// One file of no known kind is added along with the samples, so each listing of troubled dumps has
// exactly one right answer.
TEST_P(RegisterCliTest, TroubledDumpsAreListedAndACranesHistoryIsExportedUnderTheWindowsNames) {
  const fs::path odd = folder_.path() / "odd.rpk";
  std::string noise(300000, '\0');
  // A fixed pattern and not random bytes, so each run stores the same dump. It begins 0, 138, 25:
  // 7919 % 251 is 138, and twice that less 251 is 25.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
  std::ofstream(odd, std::ios::binary) << noise;
  ASSERT_EQ(Cli({"add", PathToUtf8(kSamplesFolder), PathToUtf8(odd)}).exit_code, 0);
  // The same file must appear in both lists: it is recognised as no model's dump, and it is no
  // whole file either.
  for (const char* trouble : {"--unrecognised", "--damaged"}) {
    CliRun listed = Cli({"list", trouble, "--json"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    const json dumps = json::parse(listed.out);
    ASSERT_EQ(dumps.size(), 1u) << trouble << listed.out;
    EXPECT_EQ(dumps[0]["paths"], json::array({PathToUtf8(odd)}));
    EXPECT_FALSE(dumps[0]["problem"].get<std::string>().empty());
  }
  // The noise has no logs that failed to parse, so it must not turn up here, and neither may any
  // sample. A bare `list` is refused because it has to be told which trouble to show.
  EXPECT_EQ(json::parse(Cli({"list", "--log-errors", "--json"}).out), json::array());
  EXPECT_EQ(Cli({"list"}).exit_code, 2);

  const fs::path out = folder_.path() / PathFromUtf8("история");
  // The target folder does not exist yet and the command makes it. File names are built from
  // crane, serial and reading time, and here they match the names of the samples.
  CliRun exported = Cli({"export", "--crane", "КС-35714 № 17986", "-o", PathToUtf8(out)});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  for (const char* name : {"КС-35714 №17986 14.09.2023 16-05.rpk", "КС-35714 №17986 29.09.2023 16-05.rpk"}) {
    EXPECT_EQ(ReadText(out / PathFromUtf8(name)), ReadText(kSamplesFolder / PathFromUtf8(name))) << name;
  }
  // The folder now holds files of the same names, so a second export is refused until `--force`
  // allows them to be replaced. An unknown crane gives 3, as elsewhere.
  EXPECT_EQ(Cli({"export", "--crane", "17986", "-o", PathToUtf8(out)}).exit_code, 5);
  EXPECT_EQ(Cli({"export", "--crane", "17986", "-o", PathToUtf8(out), "--force"}).exit_code, 0);
  EXPECT_EQ(Cli({"export", "--crane", "нет", "-o", PathToUtf8(out)}).exit_code, 3);
}

// Texts from the register reach the terminal only through the filter of
// control characters: a register changed by someone else cannot clear the
// screen or retitle the window of whoever lists it.
// check describes each dump again from its stored bytes: a log summary
// changed in the database is named as damage, the rest of the register not.
TEST_P(RegisterCliTest, CheckNamesASummaryItsBytesNoLongerGive) {
  ASSERT_EQ(Cli({"add", kSamplesFolder.string()}).exit_code, 0);
  CliRun clean = Cli({"check", "--json"});
  ASSERT_EQ(clean.exit_code, 0) << clean.out << clean.err;
  EXPECT_NE(clean.out.find("\"differing_descriptions\": []"), std::string::npos) << clean.out;

  // Declared outside the block because the visit number is needed after the direct connection has
  // gone out of scope; the command then opens the register for itself.
  std::int64_t visit = 0;
  {
    auto raw = Raw();
    ASSERT_TRUE(raw);
    // The lowest dump that has a log at all, so the test depends neither on how an engine numbers
    // its rows nor on which sample came first.
    visit = CellInteger(raw->Query("SELECT min(dump_id) FROM logs").value().at(0).at(0));
    const SqlValue id = visit;
    // One more record is a perfectly valid value, so only describing the stored bytes again can
    // expose it. A single row of one dump is touched, which is why exactly one difference is
    // expected below.
    ASSERT_TRUE(raw->Execute("UPDATE logs SET records = records + 1 WHERE dump_id = ? AND seq = 0", {&id, 1}).ok());
  }
  CliRun changed = Cli({"check"});
  // Damage found by `check` has an exit code of its own, 4, so a script can tell it from a command
  // that failed to run.
  EXPECT_EQ(changed.exit_code, 4) << changed.out << changed.err;
  EXPECT_NE(changed.out.find("Посещение " + std::to_string(visit) + " ("), std::string::npos) << changed.out;
  // The version of the description is part of the message, so raising that version means changing
  // this text too.
  EXPECT_NE(changed.out.find("сводка не та, что дает из байтов описание версии 2: журналы"), std::string::npos)
      << changed.out;
  changed = Cli({"check", "--json"});
  const json found = json::parse(changed.out)["differing_descriptions"];
  ASSERT_EQ(found.size(), 1u) << changed.out;
  EXPECT_EQ(found[0]["visit"], visit);
  EXPECT_EQ(found[0]["differs"], "журналы");
}

TEST_P(RegisterCliTest, NoControlCharacterFromTheRegisterReachesTheTerminal) {
  ASSERT_EQ(Cli({"add", PathToUtf8(kSamplesFolder / PathFromUtf8("КС-54711 №6488 16.04.2024 12-04.rpk"))}).exit_code,
            0);
  // The first sequence sets the window title and ends with the bell character, the second clears
  // the screen. The loop below looks for the two control bytes, 0x1b and 0x07, since without them
  // the rest is plain text.
  const std::string escape = "\x1b]0;pwned\x07\x1b[2J";
  {
    auto raw = Raw();
    // The values only view their texts, which must outlive the statements.
    const std::string digest_text = "ab" + escape;
    const SqlValue digest = std::string_view(digest_text);
    const std::string date_text = "2023-09-14 16:05" + escape;
    const SqlValue date = std::string_view(date_text);
    // The updates have no WHERE clause: a single dump was added, so they reach whatever rows it
    // has. The texts begin like a real digest and a real date, with the control characters
    // following.
    ASSERT_TRUE(raw->Execute("UPDATE dumps SET sha256 = ?", {&digest, 1}).ok());
    ASSERT_TRUE(raw->Execute("UPDATE dumps SET reading_date = ?", {&date, 1}).ok());
    ASSERT_TRUE(raw->Execute("UPDATE cranes SET latest_reading_date = ?", {&date, 1}).ok());
    ASSERT_TRUE(raw->Execute("UPDATE counters SET shown = ?", {&date, 1}).ok());
  }
  // These commands print the altered columns in lists, in reports of damage and in error messages.
  // Exit codes are not checked, as some of them may rightly fail on such a register; what counts
  // is that neither stream lets the bytes through.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"cranes"},
                                             {"visits", "6488"},
                                             {"check"},
                                             {"export", "--visit", "1", "-o", PathToUtf8(folder_.path() / "x.rpk")}}) {
    const CliRun run = Cli(args);
    EXPECT_EQ((run.out + run.err).find('\x1b'), std::string::npos) << args[0] << ": " << run.out << run.err;
    EXPECT_EQ((run.out + run.err).find('\x07'), std::string::npos) << args[0];
  }
}

// A visit number and the start of a digest never meet: a bare number is a
// visit and says it will not stay one, a digest's start has 8 digits at
// least, and a number that is both is refused. (The visit numbers are
// SQLite's row ids here, which the test sets.)
TEST(RegisterVisitOrDigest, AVisitNumberAndTheStartOfADigestAreNeverTakenForEachOther) {
  TestFolder folder;
  const fs::path file = folder.path() / "register.sqlite";
  // A file no model recognises whose digest begins with 8 decimal digits.
  std::string junk(270336, 'z');
  std::string digest;
  // Each turn changes the first four bytes and takes the digest again, which needs about 48 tries
  // on average. The first digit must not be 0, because a number such as 01234567 would lose it
  // when converted and no longer be the same text as the digest's start.
  for (unsigned i = 0;; ++i) {
    std::memcpy(junk.data(), &i, sizeof i);
    digest = DumpDigest(junk);
    if (digest[0] != '0' && digest.find_first_not_of("0123456789") >= 8) break;
  }
  const std::string number = digest.substr(0, 8);
  const fs::path junk_file = folder.path() / "junk.sai";
  std::ofstream(junk_file, std::ios::binary) << junk;
  auto cli = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "register");
    args.insert(args.end(), {"--register", PathToUtf8(file), "--program-folder", ZORVEL_PROGRAM_DIR});
    return RunCommand(folder.path(), ZORVEL_CLI, args);
  };
  // Creates the tables and lets go of the register at once, so that the row below can be inserted
  // through a plain connection.
  ASSERT_TRUE(OpenRegister(PathToUtf8(file), RegisterAccess::kCreateIfMissing).ok());
  {
    // A row before them, so that the dumps added next get visits
    // `number` - 1, `number` and `number` + 1.
    auto raw = OpenSqliteConnection(file, false).value();
    // SQLite gives a new row the highest id plus one. With a number of 12345678 this row gets
    // 12345676, and the three dumps added next get 12345677, 12345678 and 12345679.
    const SqlValue id = static_cast<std::int64_t>(std::stoll(number) - 2);
    ASSERT_TRUE(raw->Execute("INSERT INTO dumps (id, sha256, size, file_kind, recognised, reading_date, owner, "
                             "logs_error) VALUES (?, 'placeholder', 0, '', 0, '', '', '')",
                             {&id, 1})
                    .ok());
  }
  const fs::path sample = kSamplesFolder / PathFromUtf8("КС-54711 №6488 16.04.2024 12-04.rpk");
  ASSERT_EQ(cli({"add", PathToUtf8(sample)}).exit_code, 0);
  const fs::path other = kSamplesFolder / PathFromUtf8("КС-54711 №6488 27.03.2024 12-04.rpk");
  // The order of adding matters: this dump must come second, so that its visit is the very number
  // the digest of the junk file begins with.
  ASSERT_EQ(cli({"add", PathToUtf8(other)}).exit_code, 0);
  ASSERT_EQ(cli({"add", PathToUtf8(junk_file)}).exit_code, 0);
  const std::string other_bytes = ReadText(other);
  auto out = [&](const std::string& name) { return PathToUtf8(folder.path() / PathFromUtf8(name)); };

  // `number` fits two different dumps, the visit of `other` and the digest of the junk. The
  // command must refuse and leave no output file, since guessing would hand over the wrong dump.
  CliRun both = cli({"export", number, "-o", out("a.rpk")});
  EXPECT_EQ(both.exit_code, 1) << both.err;
  EXPECT_NE(both.err.find("и номер посещения, и начало хеша"), std::string::npos) << both.err;
  EXPECT_FALSE(fs::exists(out("a.rpk")));

  // Each way of being explicit resolves the clash: `--visit` takes the number as a visit, and 12
  // characters of the digest are more than the number both share.
  CliRun visit = cli({"export", "--visit", number, "-o", out("b.rpk")});
  EXPECT_EQ(visit.exit_code, 0) << visit.err;
  EXPECT_EQ(ReadText(out("b.rpk")), other_bytes);
  CliRun hashed = cli({"export", digest.substr(0, 12), "-o", out("c.sai")});
  EXPECT_EQ(hashed.exit_code, 0) << hashed.err;
  EXPECT_EQ(ReadText(out("c.sai")), junk);

  // One less than `number` is the visit of the first sample and begins no stored digest. It is
  // exported, with a note on stderr saying how the number was understood.
  CliRun bare = cli({"export", std::to_string(std::stoll(number) - 1), "-o", out("d.rpk")});
  EXPECT_EQ(bare.exit_code, 0) << bare.err;
  EXPECT_NE(bare.err.find("понято как номер посещения"), std::string::npos) << bare.err;
  EXPECT_EQ(ReadText(out("d.rpk")), ReadText(sample));
  // Six digits were a digest's start before; now they are too few.
  CliRun six = cli({"export", digest.substr(0, 6) + "x", "-o", out("e.rpk")});
  EXPECT_EQ(six.exit_code, 2) << six.err;
}

// Every TEST_P of this fixture runs once for each engine. That includes the one further down,
// because GoogleTest pairs tests with values at start-up and not where this line stands.
INSTANTIATE_TEST_SUITE_P(Engines, RegisterCliTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres),
                         EngineName);

// Works on a copy of the program folder, because with no `--register` given the register is
// created there, and the test rewrites the settings file as well.
TEST(RegisterInPassing, AReportAddsItsDumpUnlessToldNotToAndABrokenRegisterDoesNotStopIt) {
  TestFolder scratch;
  const fs::path program = ProgramFolderCopy(scratch.path());
  const fs::path dump = kSamplesFolder / PathFromUtf8("КС-54711 №6488 16.04.2024 12-04.rpk");
  auto report = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {
        "report",           PathToUtf8(dump),   "-o", PathToUtf8(scratch.path() / "r.xlsx"),
        "--program-folder", PathToUtf8(program)};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCommand(scratch.path(), ZORVEL_CLI, args);
  };
  CliRun run = report({"--no-register"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The register file must be absent here, or the next step could not show that an ordinary report
  // creates it.
  EXPECT_FALSE(fs::exists(program / "register.sqlite"));

  run = report({});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  CliRun cranes =
      RunCommand(scratch.path(), ZORVEL_CLI, {"register", "cranes", "--json", "--program-folder", PathToUtf8(program)});
  ASSERT_EQ(cranes.exit_code, 0) << cranes.err;
  // One crane from the second report; the run with `--no-register` has left nothing behind.
  ASSERT_EQ(json::parse(cranes.out).size(), 1u);
  EXPECT_EQ(json::parse(cranes.out)[0]["serial"], "6488");

  // The setting names a file that is no register: the report stands, the
  // register is named on stderr and the file is left as it was.
  std::ofstream(program / "notes.txt") << "заметки";
  // The settings are written in CP1251 here, while the tests below write them in UTF-8; both
  // encodings have to be read. The temporary stream closes at the end of the statement, so the
  // file is complete before the command starts.
  std::ofstream(program / "ZorvelXL.ini") << Utf8ToCp1251Lossy("[Настройки]\nРеестр=notes.txt\n");
  run = report({});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::exists(scratch.path() / "r.xlsx"));
  EXPECT_NE(run.err.find("не добавлен в реестр"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("notes.txt"), std::string::npos) << run.err;
  EXPECT_EQ(ReadText(program / "notes.txt"), "заметки");

  // The unusable register is still named, but adding is switched off. The empty stderr shows that
  // the setting is then not even complained about.
  std::ofstream(program / "ZorvelXL.ini") << Utf8ToCp1251Lossy("[Настройки]\nДобавлять в реестр=0\nРеестр=notes.txt\n");
  run = report({});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

// The settings a Linux editor saved, UTF-8, name the team's register: the
// report's dump goes there and nowhere else, and `paths` says so.
TEST_P(RegisterCliTest, TheRegisterOfAUtf8SettingsFileTakesTheReportAndPathsNamesIt) {
  const fs::path program = ProgramFolderCopy(folder_.path());
  // `target_` is whatever the engine under test uses, so the same setting has to carry a file path
  // in one run and a PostgreSQL connection string in the other.
  std::ofstream(program / "ZorvelXL.ini") << "[Настройки]\nРабочая директория=/tmp\nРеестр=" + target_ + "\n";
  const fs::path dump = kSamplesFolder / PathFromUtf8("КС-54711 №6488 16.04.2024 12-04.rpk");
  CliRun run = RunCommand(folder_.path(), ZORVEL_CLI,
                          {"report", PathToUtf8(dump), "-o", PathToUtf8(folder_.path() / "r.xlsx"), "--program-folder",
                           PathToUtf8(program)});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // With a register named in the settings, the default one beside the program must not appear as
  // well.
  EXPECT_FALSE(fs::exists(program / "register.sqlite"));
  CliRun cranes = Cli({"cranes", "--json"});
  ASSERT_EQ(cranes.exit_code, 0) << cranes.err;
  ASSERT_EQ(json::parse(cranes.out).size(), 1u) << cranes.out;
  CliRun paths = RunCommand(folder_.path(), ZORVEL_CLI, {"paths", "--program-folder", PathToUtf8(program)});
  ASSERT_EQ(paths.exit_code, 0) << paths.err;
  // `paths` prints the register in its display form, so the expected text goes through the same
  // function and not through the raw setting. The line break at the end makes sure nothing follows
  // it on that line.
  EXPECT_NE(paths.out.find("Реестр: " + ShownRegisterTarget(target_) + "\n"), std::string::npos) << paths.out;
}

TEST(RegisterSetting, ASettingThatNamesNoRegisterIsNamedByPathsAndTheCommandsAndNothingIsMade) {
  TestFolder scratch;
  const fs::path program = ProgramFolderCopy(scratch.path());
  // The key is "hots" where PostgreSQL expects "host", so the value is no usable connection
  // string. It must not be taken for the name of a new SQLite file either.
  std::ofstream(program / "ZorvelXL.ini") << "[Настройки]\nРеестр=hots=db.example dbname=zorvel\n";
  const fs::path dump = kSamplesFolder / PathFromUtf8("КС-54711 №6488 16.04.2024 12-04.rpk");
  const auto before = fs::directory_iterator(program);
  std::set<fs::path> files;
  // The listing is taken after the settings file is written and before any command runs. Reports
  // go to the folder above, so any new name in this one would have been made by a command.
  for (const auto& entry : before) files.insert(entry.path());
  const std::vector<std::vector<std::string>> commands = {
      {"report", PathToUtf8(dump), "-o", PathToUtf8(scratch.path() / "r.xlsx")},
      {"register", "add", PathToUtf8(dump)},
      {"register", "cranes"},
  };
  // `args` is a copy, since the program folder is appended to it for each command.
  for (std::vector<std::string> args : commands) {
    args.insert(args.end(), {"--program-folder", PathToUtf8(program)});
    const CliRun run = RunCommand(scratch.path(), ZORVEL_CLI, args);
    EXPECT_NE(run.err.find("Настройка \"Реестр\" файла " + PathToUtf8(program / "ZorvelXL.ini") + " не используется"),
              std::string::npos)
        << args[0] << ": " << run.err;
    // For a report the register is a side matter, so it still succeeds and only warns. The
    // register commands have nothing to work on without it and give 1.
    EXPECT_EQ(run.exit_code, args[0] == "report" ? 0 : 1) << args[0] << ": " << run.err;
  }
  std::set<fs::path> after;
  for (const auto& entry : fs::directory_iterator(program)) after.insert(entry.path());
  // Equal sets rule out both a default register and a file named after the mistyped setting.
  EXPECT_EQ(after, files);
  CliRun paths = RunCommand(scratch.path(), ZORVEL_CLI, {"paths", "--program-folder", PathToUtf8(program)});
  EXPECT_EQ(paths.exit_code, 0) << paths.err;
  // `paths` succeeds even so and puts the explanation where the register's place would stand.
  EXPECT_NE(paths.out.find("Реестр: Настройка \"Реестр\""), std::string::npos) << paths.out;
}

}  // namespace
}  // namespace zorvel::test
