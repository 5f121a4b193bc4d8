// zorvel-cli simulate, and the bundled samples it made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "command_run.h"
#include "dump/dump_format.h"
#include "dump/dump_passport.h"
#include "dump/models/all_models.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;
using test::RunCli;

const fs::path kSamples = fs::path(ZORVEL_SOURCE_DIR) / "samples";

// With -o the kind comes from the file extension, and --kind overrides it: b.sai gets the size of
// an .rpk. The .pkd file is larger than the bare image yet not of .rpk size, which tells the
// formats apart without parsing them.
TEST(SimulateCommand, KindFollowsTheOutputNameUnlessGiven) {
  TestFolder folder;
  const std::string pkd = PathToUtf8(folder.path() / "a.pkd");
  ASSERT_EQ(RunCli(folder.path(), {"simulate", "--model", "V5C", "--seed", "9", "-o", pkd}).exit_code, 0);
  EXPECT_GT(fs::file_size(pkd), kDumpImageSize);
  EXPECT_NE(fs::file_size(pkd), kRpkFileSize);
  Result<PassportFields> shown = LoadPassportForFile(PathFromUtf8(pkd), Now());
  ASSERT_TRUE(shown.ok());
  EXPECT_EQ((*shown)[0], "ВИТ-5С");

  const std::string forced = PathToUtf8(folder.path() / "b.sai");
  ASSERT_EQ(RunCli(folder.path(), {"simulate", "--model", "V3", "--kind", "rpk", "-o", forced}).exit_code, 0);
  EXPECT_EQ(fs::file_size(forced), kRpkFileSize);
}

TEST(SimulateCommand, OutDirUsesTheEngineersNameAndPrintsIt) {
  TestFolder folder;
  const test::CliRun run = RunCli(folder.path(), {"simulate", "--model", "V5B", "--seed", "3", "--kind", "sai",
                                                  "--out-dir", PathToUtf8(folder.path())});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The command prints the path on its first line. It is UTF-8, so it is cut at the line end and
  // converted before use as a path.
  const fs::path written = PathFromUtf8(run.out.substr(0, run.out.find('\n')));
  EXPECT_TRUE(fs::is_regular_file(written));
  EXPECT_EQ(written.extension(), ".sai");
  EXPECT_NE(PathToUtf8(written.filename()).find(" №"), std::string::npos);
}

// --out-dir creates missing folders, here two levels deep with a space and Cyrillic in the names,
// for a fresh dump and for a later visit alike.
TEST(SimulateCommand, OutDirIsMadeWhenMissingAndAFileInItsPlaceIsNamed) {
  TestFolder folder;
  const std::string earlier = PathToUtf8(kSamples / PathFromUtf8("КС-45717 №00001096 06.04.2023 08-31.rpk"));
  const std::vector<std::string> fresh = {"simulate", "--model", "V3", "--seed", "2"};
  const std::vector<std::string> later = {"simulate", "--after", earlier, "--days", "5"};
  for (const auto& args : {fresh, later}) {
    SCOPED_TRACE(args[1]);
    const fs::path out = folder.path() / ("new " + args[1]) / PathFromUtf8("дампы");
    std::vector<std::string> with_dir = args;
    with_dir.insert(with_dir.end(), {"--out-dir", PathToUtf8(out)});
    const test::CliRun run = RunCli(folder.path(), with_dir);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const fs::path written = PathFromUtf8(run.out.substr(0, run.out.find('\n')));
    EXPECT_EQ(written.parent_path(), out);
    EXPECT_TRUE(fs::is_regular_file(written));
  }

  // A file where the folder should be: nothing written, the folder named.
  const fs::path blocked = folder.path() / "blocked";
  // The temporary stream closes at the end of the statement, so the file is in place before the
  // command runs. A folder cannot be made below a regular file, so the command has to fail.
  std::ofstream(blocked) << "x";
  const test::CliRun run =
      RunCli(folder.path(), {"simulate", "--model", "V3", "--out-dir", PathToUtf8(blocked / "out")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(
      run.err.find("zorvel-cli simulate: Не удалось создать папку дампов \"" + PathToUtf8(blocked / "out") + "\""),
      std::string::npos)
      << run.err;
}

// Argument errors exit with 2 and print the usage text, unlike a failure to write, which exits
// with 1.
TEST(SimulateCommand, RejectsBadArgumentsWithUsage) {
  TestFolder folder;
  const std::string out = PathToUtf8(folder.path() / "x.rpk");
  const std::vector<std::vector<std::string>> cases = {
      {"simulate", "-o", out},                                       // no model
      {"simulate", "--model", "V6", "-o", out},                      // unknown model
      {"simulate", "--model", "V5M", "--seed", "12x", "-o", out},    // not a number
      {"simulate", "--model", "V5M", "--seed", "-1", "-o", out},     // negative
      {"simulate", "--model", "V5M", "--kind", "RPK", "-o", out},    // kinds are lower case
      {"simulate", "--model", "V5M"},                                // nowhere to write
      {"simulate", "--model", "V5M", "-o", out, "--out-dir", "."},   // two places
      {"simulate", "--model", "V5M", "-o"},                          // missing value
      {"simulate", "--model", "V5M", "--colour", "red", "-o", out},  // unknown option
      {"simulate", "--models", "--model", "V5M", "-o", out},         // a list is no dump
      {"simulate", "--model", "V5M", "--json", "-o", out},           // JSON only with the list
  };
  for (const auto& args : cases) {
    const test::CliRun run = RunCli(folder.path(), args);
    EXPECT_EQ(run.exit_code, 2) << args.back();
    EXPECT_NE(run.err.find("Использование"), std::string::npos);
  }
  // The cases that name an output file share this path, so one check at the end covers them
  // together.
  EXPECT_FALSE(fs::exists(out));
}

// The list scripts take the models from, and the help's, are the rows': every
// code the list gives makes a dump of its model, with its passport where the
// list says.
TEST(SimulateCommand, ModelsListsEveryRowAndEachCodeMakesThatModel) {
  TestFolder folder;
  const test::CliRun list = RunCli(folder.path(), {"simulate", "--models", "--json"});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  const nlohmann::json models = nlohmann::json::parse(list.out);
  // Sizes are asserted first because the loop uses one index for both lists: entry i of the JSON
  // must be row i of kAllModels, in the same order.
  ASSERT_EQ(models.size(), std::size(kAllModels));
  const std::string help = RunCli(folder.path(), {"simulate", "--help"}).out;
  for (std::size_t i = 0; i < models.size(); ++i) {
    const ModelDescriptor& row = MapOf(kAllModels[i]);
    const std::string code = models[i]["code"];
    EXPECT_EQ(code, row.code);
    EXPECT_EQ(models[i]["model"], std::string(row.designation));
    EXPECT_EQ(models[i]["passport_area"], row.check_blocks.base);
    EXPECT_EQ(models[i]["layout_file"], std::string(row.layout_file));
    EXPECT_NE(help.find(code + " (" + std::string(row.designation) + ")"), std::string::npos) << help;

    const std::string dump = PathToUtf8(folder.path() / (code + ".pkd"));
    ASSERT_EQ(RunCli(folder.path(), {"simulate", "--model", code, "-o", dump}).exit_code, 0) << code;
    Result<PassportFields> shown = LoadPassportForFile(PathFromUtf8(dump), Now());
    ASSERT_TRUE(shown.ok()) << code;
    EXPECT_EQ((*shown)[kModelEntry], row.designation) << code;
  }
  // As text, one line per model: the shipped ones first.
  const std::string shipped =
      "V5M\tВИТ-5М\t0\trpV5M.dll\nV5B\tВИТ-5Б\t0\trpV5B.dll\nV5C\tВИТ-5С\t232320\trpV5C.dll\n"
      "V3\tВИТ-3\t264000\trpV3.dll\n";
  // Tabs separate code, designation, passport area and layout file. Comparing a prefix as long as
  // the expected text lets further models follow these four without breaking the test.
  EXPECT_EQ(RunCli(folder.path(), {"simulate", "--models"}).out.substr(0, shipped.size()), shipped);
}

TEST(SimulateCommand, LaterVisitKeepsThePassportButTheReadingDateAndRefusesWhatItCannotContinue) {
  TestFolder folder;
  const std::string earlier = PathToUtf8(kSamples / PathFromUtf8("КС-45717 №00001096 06.04.2023 08-31.rpk"));
  const std::string out = PathToUtf8(folder.path() / "later.rpk");
  test::CliRun run = RunCli(folder.path(), {"simulate", "--after", earlier, "--days", "2", "-o", out});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  Result<PassportFields> before = LoadPassportForFile(PathFromUtf8(earlier), Now());
  Result<PassportFields> after = LoadPassportForFile(PathFromUtf8(out), Now());
  ASSERT_TRUE(before.ok() && after.ok());
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ((*after)[i], (*before)[i]) << i;
  // Two days after the sample's 06.04.2023 08:31. Entry 16 is the reading date; entries 0 to 15
  // must stay as they were.
  EXPECT_EQ((*after)[16], "08.04.2023 08:31");

  // Combinations that bring the usage text. The absence of a file cannot be checked here, as out
  // already exists from the first run.
  const std::vector<std::vector<std::string>> usage = {
      {"simulate", "--after", earlier, "-o", out},                                   // no days
      {"simulate", "--days", "3", "-o", out},                                        // nothing to continue
      {"simulate", "--after", earlier, "--days", "3", "--model", "V5M", "-o", out},  // model is the dump's
      {"simulate", "--after", earlier, "--days", "x", "-o", out},                    // not a number
      {"simulate", "--after", PathToUtf8(kSamples / PathFromUtf8("КБ-403 №00011474 17.12.2021 08-33.sai")), "--days",
       "3", "-o", out},  // not an .rpk
  };
  for (const auto& args : usage) {
    run = RunCli(folder.path(), args);
    EXPECT_EQ(run.exit_code, 2) << args[2];
    EXPECT_NE(run.err.find("Использование"), std::string::npos);
  }
  // These day counts are well-formed numbers but are refused for the dump they go with. The exit
  // code is 2 again, though the test asks for some message, not for the usage text.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {PathToUtf8(kSamples / PathFromUtf8("КС-54711 №6488 27.03.2024 12-04.rpk")), "181"},  // ВИТ-3 clocks have no year
      {earlier, "0"},
      {earlier, "3651"},
  };
  for (const auto& [dump, days] : refused) {
    // Appending days gives each attempt a name of its own, such as later.rpk181, so that a file
    // left by a refused run would show; later.rpk is taken by the good run above.
    run = RunCli(folder.path(), {"simulate", "--after", dump, "--days", days, "-o", out + days});
    EXPECT_EQ(run.exit_code, 2) << dump << " " << days;  // a parameter error, as the help says
    EXPECT_FALSE(run.err.empty());
    EXPECT_FALSE(fs::exists(out + days));
  }
}

// Unlike --out-dir, -o does not create the missing folder, so the write fails with 1. Searching
// for x.rpk with the closing quote checks that the message holds the path to its end.
TEST(SimulateCommand, AFileThatCannotBeWrittenIsNamedInTheError) {
  TestFolder folder;
  const fs::path target = folder.path() / "no such folder" / "x.rpk";
  const test::CliRun run = RunCli(folder.path(), {"simulate", "--model", "V5M", "-o", PathToUtf8(target)});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("x.rpk\""), std::string::npos) << run.err;
}

// tools/samples/samples.txt lists model, kind and seed of every bundled sample.
// Regenerating them must give the committed files byte for byte: the same
// seed gives the same dump with any compiler and library.
TEST(BundledSamples, RegenerateByteForByte) {
  std::ifstream list(fs::path(ZORVEL_SOURCE_DIR) / "tools" / "samples" / "samples.txt");
  ASSERT_TRUE(list) << "tools/samples/samples.txt";
  TestFolder folder;
  std::set<std::string> made;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string model, kind, seed, after, days;
    ASSERT_TRUE(fields >> model >> kind >> seed) << line;
    // Two optional words, as in "V5M rpk 7 after 30", ask for a later visit: a first dump with
    // seed 7, then a second run that continues it by 30 days. When they are missing the extraction
    // fails and the flag is false.
    const bool later = static_cast<bool>(fields >> after >> days);
    ASSERT_TRUE(!later || after == "after") << line;
    // The first dump of such a pair goes to a subfolder, so the folder compared below receives
    // just the final ones.
    const fs::path out = later ? folder.path() / "earlier" : folder.path();
    fs::create_directories(out);
    test::CliRun run = RunCli(
        folder.path(), {"simulate", "--model", model, "--kind", kind, "--seed", seed, "--out-dir", PathToUtf8(out)});
    ASSERT_EQ(run.exit_code, 0) << line << ": " << run.err;
    if (later) {
      // The path printed by the first run becomes the --after argument, which takes an .rpk, so
      // such lines need that kind. Both runs use the same seed.
      run = RunCli(folder.path(), {"simulate", "--after", run.out.substr(0, run.out.find('\n')), "--days", days,
                                   "--seed", seed, "--out-dir", PathToUtf8(folder.path())});
      ASSERT_EQ(run.exit_code, 0) << line << ": " << run.err;
    }
    // After a later visit, run holds the second command's output, so the name of the first dump
    // does not get into the set.
    made.insert(PathToUtf8(PathFromUtf8(run.out.substr(0, run.out.find('\n'))).filename()));
  }
  // Guards against an empty or cut list, which would leave the byte comparison below with little
  // or nothing to do.
  ASSERT_GE(made.size(), 6u);

  std::set<std::string> committed;
  for (const fs::directory_entry& e : fs::directory_iterator(kSamples)) {
    // Skips other files in the folder, which would otherwise count as samples that the list does
    // not make.
    if (KindOfFile(PathToUtf8(e.path().filename())) != DumpKind::kOther)
      committed.insert(PathToUtf8(e.path().filename()));
  }
  // Works both ways: a listed dump absent from the samples and a sample absent from the list both
  // fail.
  EXPECT_EQ(made, committed);
  for (const std::string& name : made) {
    // Comparing inside EXPECT_TRUE makes a mismatch print the name and not the binary contents of
    // both files.
    EXPECT_TRUE(test::ReadText(folder.path() / PathFromUtf8(name)) == test::ReadText(kSamples / PathFromUtf8(name)))
        << name << " differs";
  }
}

}  // namespace
}  // namespace zorvel
