// `zorvel-cli protocol` on every bundled reading: at most three pages, and
// what pdftotext reads back from them holds the crane and recorder serials,
// both reading dates, and the same counter growth, overload count and new
// log records as `zorvel-cli compare` gives for the same pair.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "command_run.h"
#include "logs/previous_dump.h"
#include "sample_dumps.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the program for its JSON and its PDF, then reads the PDF back with the poppler tools, so
// the page is checked apart from what the program says about it.
class ProtocolCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(fs::path(ZORVEL_PROGRAM_DIR) / "VersionRP.ini"))
        << "no installed data in " << ZORVEL_PROGRAM_DIR;
  }

  // Protocol and compare get the same program folder and separator, which lets their numbers be
  // compared as text.
  test::CliRun Cli(const std::string& command, std::vector<std::string> args) const {
    std::vector<std::string> all = {command, "--program-folder", ZORVEL_PROGRAM_DIR, "--decimal-separator", ","};
    all.insert(all.end(), args.begin(), args.end());
    return test::RunCommand(folder_.path(), ZORVEL_CLI, all);
  }

  // The last "-" sends the text to standard output, and -layout keeps it arranged as on the page.
  std::string PdfText(const fs::path& pdf) const {
    const test::CliRun run = test::RunCommand(folder_.path(), "pdftotext", {"-layout", PathToUtf8(pdf), "-"});
    EXPECT_EQ(run.exit_code, 0) << "pdftotext (poppler-utils) failed on " << pdf << ": " << run.err;
    return run.out;
  }

  int PdfPages(const fs::path& pdf) const {
    const test::CliRun run = test::RunCommand(folder_.path(), "pdfinfo", {PathToUtf8(pdf)});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::size_t at = run.out.find("Pages:");
    // Skips the six characters of "Pages:"; stoi passes over the blanks that follow and stops
    // after the digits. Without the label the result is -1, which fails the caller's check of at
    // least one page.
    return at == std::string::npos ? -1 : std::stoi(run.out.substr(at + 6));
  }

  TestFolder folder_;
};

TEST_F(ProtocolCommandTest, EveryBundledReadingOnAtMostThreePagesWithTheComparisonsNumbers) {
  const std::vector<fs::path> samples = test::SampleDumps();
  // With no samples the loop below would check nothing.
  ASSERT_FALSE(samples.empty());
  std::size_t pairs = 0, first_readings = 0;
  for (const fs::path& dump : samples) {
    SCOPED_TRACE(PathToUtf8(dump.filename()));
    // The suffix is appended as text because the stem has dots in its date: replace_extension on
    // it would take ".2023 08-31" for the extension and cut it off.
    const fs::path pdf = folder_.path() / PathFromUtf8(PathToUtf8(dump.stem()) + ".pdf");
    // Without the register the earlier reading can come only from the dump's folder, which is
    // where FindPreviousDump looks below.
    const test::CliRun run = Cli("protocol", {PathToUtf8(dump), "-o", PathToUtf8(pdf), "--json", "--no-register"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Json protocol = Json::parse(run.out);
    const int pages = PdfPages(pdf);
    EXPECT_EQ(protocol["pages"].get<int>(), pages);
    EXPECT_GE(pages, 1);
    EXPECT_LE(pages, 3);
    const std::string text = PdfText(pdf);
    for (int page = 1; page <= pages; ++page) {
      EXPECT_NE(text.find("Страница " + std::to_string(page) + " из " + std::to_string(pages)), std::string::npos);
    }
    for (const char* serial : {"/crane/serial", "/recorder/serial"}) {
      const std::string value = protocol[Json::json_pointer(serial)].get<std::string>();
      // An empty serial is passed over, since a search for an empty string succeeds on any text.
      if (!value.empty()) {
        EXPECT_NE(text.find(value), std::string::npos) << serial << " " << value;
      }
    }
    EXPECT_NE(text.find(protocol["reading_date"].get<std::string>()), std::string::npos);

    // The core's own search decides which branch a sample takes: a first reading must say so in
    // the JSON and on the page, and a reading with an earlier one is held against the comparison.
    const std::optional<fs::path> previous = FindPreviousDump(dump, dump.parent_path(), Now());
    if (!previous) {
      ++first_readings;
      EXPECT_TRUE(protocol["previous"].is_null());
      EXPECT_NE(text.find("первое считывание"), std::string::npos);
      continue;
    }
    ++pairs;
    // Only file names are compared, so a different spelling of the same folder does not matter.
    EXPECT_EQ(PathFromUtf8(protocol["previous"].get<std::string>()).filename(), previous->filename());
    EXPECT_NE(text.find(protocol["previous_reading_date"].get<std::string>()), std::string::npos);
    // The earlier dump goes first, so that a difference has the same sign as the protocol's
    // growth.
    const test::CliRun compared = Cli("compare", {PathToUtf8(*previous), PathToUtf8(dump), "--json"});
    ASSERT_EQ(compared.exit_code, 0) << compared.err;
    const Json comparison = Json::parse(compared.out);

    // Every counter the comparison found changed grows in the protocol by
    // the same text, and the page shows it.
    std::map<std::string, std::string> growth;
    for (const Json& counter : protocol["counters"]) {
      // Counters without growth stay out of the map, so its size can be compared with the number
      // of differences found.
      if (!counter["growth"].is_null()) growth[counter["name"]] = counter["growth"];
    }
    std::size_t compared_growths = 0;
    for (const Json& counter : comparison["counters"]) {
      if (counter["difference"].is_null()) continue;
      ++compared_growths;
      const std::string difference = counter["difference"];
      // A counter the protocol lacks reads as an empty string here and fails against the
      // difference.
      EXPECT_EQ(growth[counter["name"]], difference) << counter["name"];
      EXPECT_NE(text.find(difference), std::string::npos) << difference;
    }
    // The loop above checks only what the comparison lists; this catches a growth that the
    // protocol shows and the comparison does not.
    EXPECT_EQ(growth.size(), compared_growths);

    // The records each log gained, and the overloads among them.
    std::map<std::string, std::size_t> gained;
    for (const Json& log : comparison["logs"]) gained[log["sheet"]] = log["new_records"];
    for (const Json& log : protocol["logs"]) {
      EXPECT_EQ(log["gained"].get<std::size_t>(), gained[log["sheet"]]) << log["sheet"];
    }
    const Json& overloads = protocol["overloads"];
    // A recorder may keep no overload log. Then the count must be zero and the page must say the
    // log is not kept, rather than report zero overloads.
    if (overloads["kept"].get<bool>()) {
      const std::size_t count = gained[overloads["sheet"]];
      EXPECT_EQ(overloads["count"].get<std::size_t>(), count);
      // The full stop after the number keeps 12 from matching 120.
      EXPECT_NE(text.find("Перегрузок: " + std::to_string(count) + "."), std::string::npos);
      // The page lists a limited number of overloads and counts the rest, so the two parts must
      // add up to all the new ones.
      EXPECT_EQ(overloads["listed"].get<std::size_t>() + overloads["more"].get<std::size_t>(), count);
    } else {
      EXPECT_EQ(overloads["count"].get<std::size_t>(), 0u);
      EXPECT_NE(text.find("не ведет журнал перегрузок"), std::string::npos);
    }
  }
  // The bundled pairs of three models, and readings without an earlier one.
  EXPECT_GE(pairs, 3u);
  // Both minimums guard the branches of the loop: if the samples lost their pairs or their first
  // readings, half of the checks would silently stop running.
  EXPECT_GE(first_readings, 1u);
}

// An accepted pair comes first, then the same pair swapped and a dump of another recorder. Both
// refusals give exit code 1 and are told apart by their message.
TEST_F(ProtocolCommandTest, PreviousReadingGivenExplicitlyMustBeEarlierAndOfTheSameRecorder) {
  const fs::path samples = test::kSamplesFolder;
  const fs::path earlier = samples / PathFromUtf8("КС-45717 №00001096 06.04.2023 08-31.rpk");
  const fs::path later = samples / PathFromUtf8("КС-45717 №00001096 06.05.2023 08-31.rpk");
  const fs::path other = samples / PathFromUtf8("КС-35714 №17986 14.09.2023 16-05.rpk");
  const fs::path pdf = folder_.path() / "protocol.pdf";

  test::CliRun run =
      Cli("protocol", {PathToUtf8(later), "--previous", PathToUtf8(earlier), "-o", PathToUtf8(pdf), "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Json::parse(run.out)["previous_reading_date"], "06.04.2023 08:31");

  run = Cli("protocol", {PathToUtf8(earlier), "--previous", PathToUtf8(later), "-o", PathToUtf8(pdf)});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("позже"), std::string::npos) << run.err;

  run = Cli("protocol", {PathToUtf8(later), "--previous", PathToUtf8(other), "-o", PathToUtf8(pdf)});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("другого регистратора"), std::string::npos) << run.err;

  // The dumps it reads are never written over.
  run = Cli("protocol", {PathToUtf8(later), "-o", PathToUtf8(later)});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("Протокол не создан"), std::string::npos) << run.err;
  // Leaving out the output path is a wrong command line, hence 2 and not 1.
  run = Cli("protocol", {PathToUtf8(later)});
  EXPECT_EQ(run.exit_code, 2);
}

// The same later dump is run three times: with a register that lacks the earlier reading, with one
// that has it, and with the register switched off. Only the second run may find a previous
// reading.
TEST_F(ProtocolCommandTest, PreviousReadingFromTheRegisterWhenTheFolderHoldsOnlyTheLatest) {
  const fs::path earlier = test::kSamplesFolder / PathFromUtf8("КС-45717 №00001096 06.04.2023 08-31.rpk");
  const fs::path alone = folder_.path() / "alone";
  fs::create_directories(alone);
  const fs::path later = alone / PathFromUtf8("КС-45717 №00001096 06.05.2023 08-31.rpk");
  // Only the later dump is copied. In the samples folder the earlier one lies beside it and would
  // be found without the register.
  fs::copy(test::kSamplesFolder / later.filename(), later);
  const fs::path reg = folder_.path() / "register.sqlite";
  const fs::path pdf = folder_.path() / "protocol.pdf";

  // Neither the folder nor the register knows an earlier reading yet.
  test::CliRun run =
      Cli("protocol", {PathToUtf8(later), "--register", PathToUtf8(reg), "-o", PathToUtf8(pdf), "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Json::parse(run.out)["previous"].is_null());

  // Not run through Cli, which would put its options between "register" and "add".
  const test::CliRun added = test::RunCommand(
      folder_.path(), ZORVEL_CLI,
      {"register", "add", PathToUtf8(earlier), "--register", PathToUtf8(reg), "--program-folder", ZORVEL_PROGRAM_DIR});
  ASSERT_EQ(added.exit_code, 0) << added.err;
  run = Cli("protocol", {PathToUtf8(later), "--register", PathToUtf8(reg), "-o", PathToUtf8(pdf), "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Json protocol = Json::parse(run.out);
  EXPECT_EQ(protocol["previous_source"], "из реестра");
  EXPECT_EQ(protocol["previous_reading_date"], "06.04.2023 08:31");
  const Json comparison = Json::parse(Cli("compare", {PathToUtf8(earlier), PathToUtf8(later), "--json"}).out);
  std::size_t growths = 0;
  for (const Json& counter : protocol["counters"]) growths += counter["growth"].is_null() ? 0 : 1;
  // In this pair every counter the comparison lists has grown, so its whole list is counted
  // without leaving out null differences.
  EXPECT_EQ(growths, comparison["counters"].size());
  EXPECT_NE(PdfText(pdf).find("из реестра"), std::string::npos);

  // Without the register the folder alone holds no earlier reading.
  run = Cli("protocol", {PathToUtf8(later), "--no-register", "-o", PathToUtf8(pdf), "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The register still holds the earlier reading at this point, so a null here shows that
  // --no-register really keeps it from being used.
  EXPECT_TRUE(Json::parse(run.out)["previous"].is_null());
}

}  // namespace
}  // namespace zorvel
