// A user's own templates change the report and nothing else: with every
// template's sheets renamed and a heading reworded, the register stores the
// same summaries of the samples, and `logs` and `compare` print the same, as
// with the shipped files. Before, the stored log titles were the template's
// sheet names, so two laptops could describe the same bytes apart.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "command_run.h"
#include "sample_dumps.h"
#include "spreadsheet/template_cells.h"
#include "test_folder.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every XML part of the workbook with `edit` applied.
void EditParts(const fs::path& workbook, const std::function<std::string(std::string)>& edit) {
  // Flags of 0 open an existing archive for change and create nothing, so a wrong path fails the
  // next assertion, with libzip's code in `error`.
  int error = 0;
  zip_t* archive = zip_open(PathToUtf8(workbook).c_str(), 0, &error);
  ASSERT_NE(archive, nullptr) << workbook << ": libzip " << error;
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    if (!name.ends_with(".xml")) continue;
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat), 0);
    // `stat.size` is the uncompressed length, so one read into a string of that size takes the
    // whole part. A short read fails the test rather than passing on a text with zero bytes at its
    // end.
    std::string text(static_cast<std::size_t>(stat.size), '\0');
    zip_file_t* part = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    ASSERT_NE(part, nullptr) << name;
    ASSERT_EQ(zip_fread(part, text.data(), stat.size), static_cast<zip_int64_t>(stat.size)) << name;
    zip_fclose(part);
    const std::string edited = edit(text);
    // A part the edit leaves alone is not replaced, so libzip carries it over as it stands.
    if (edited == text) continue;
    // The replacement is read only when the archive is closed, long after `edited` has gone out of
    // scope, so it needs a buffer of its own. The last argument of `zip_source_buffer`, 1, hands
    // that buffer to libzip, which releases it with `free`; hence `malloc` and not `new`.
    void* copy = std::malloc(edited.size());
    std::memcpy(copy, edited.data(), edited.size());
    zip_source_t* source = zip_source_buffer(archive, copy, edited.size(), 1);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(zip_file_replace(archive, static_cast<zip_uint64_t>(i), source, 0), 0) << name;
  }
  // Nothing reaches the disk before this call: libzip writes all the replaced parts here, and a
  // failure here means the workbook was not changed.
  ASSERT_EQ(zip_close(archive), 0) << workbook;
}

// A copy of the program's data whose templates name every sheet anew and call
// the load column otherwise.
fs::path OwnTemplatesFolder(const fs::path& folder) {
  const fs::path program = folder / "own";
  fs::create_directories(program);
  for (const auto& entry : fs::directory_iterator(ZORVEL_PROGRAM_DIR)) {
    const std::string ext = PathToUtf8(entry.path().extension());
    // Only the files lying directly in the program folder are looked at, and of those only
    // settings, libraries and templates are taken.
    if (ext != ".ini" && ext != ".dll" && ext != ".xlsx") continue;
    fs::copy_file(entry.path(), program / entry.path().filename());
    if (ext != ".xlsx") continue;
    EditParts(program / entry.path().filename(), [](std::string text) {
      // The captured name is kept and lengthened, so "Перегрузки" becomes "Перегрузки (свой)". The
      // pattern needs `name` to be the first attribute of the sheet element.
      text = std::regex_replace(text, std::regex("<sheet name=\"([^\"]*)\""), "<sheet name=\"$1 (свой)\"");
      return std::regex_replace(text, std::regex("Груз, т"), "Масса груза, т");
    });
  }
  return program;
}

// Sighting times are the clock's: everything else must be equal.
std::string WithoutTimes(std::string text) {
  // Only the form 2023-09-14 16:05:00 is replaced. A reading date printed as 29.09.2023 16:05 does
  // not match and stays part of the comparison.
  return std::regex_replace(text, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"), "T");
}

TEST(OwnTemplates, ChangeNeitherTheRegisterNorTheLogsNorTheComparison) {
  TestFolder folder;
  const fs::path own = OwnTemplatesFolder(folder.path());
  Result<TemplateCells> renamed = TemplateCells::Read(own / PathFromUtf8("Отчет ВИТ-5С.xlsx"));
  ASSERT_TRUE(renamed.ok()) << renamed.error().message;
  // Without this check a pattern that matched nothing would leave both folders with the same sheet
  // names, and every comparison below would pass while proving nothing.
  ASSERT_EQ(renamed->Title(2), "Перегрузки (свой)") << "the fixture renames the sheets";

  // The lambda returns a value, so it can't use a fatal assertion: a failed command is reported
  // with its stderr, and the test goes on with whatever it printed.
  const auto cli = [&](const fs::path& program, std::vector<std::string> args) {
    args.insert(args.end(), {"--program-folder", PathToUtf8(program)});
    CliRun run = RunCommand(folder.path(), ZORVEL_CLI, args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out;
  };
  const fs::path shipped = ZORVEL_PROGRAM_DIR;
  // Each set of templates fills a register of its own from the same samples, so anything taken
  // from a template would show as a difference between the two.
  const std::string shipped_register = PathToUtf8(folder.path() / "shipped.sqlite");
  const std::string own_register = PathToUtf8(folder.path() / "own.sqlite");
  cli(shipped, {"register", "add", PathToUtf8(kSamplesFolder), "--register", shipped_register});
  cli(own, {"register", "add", PathToUtf8(kSamplesFolder), "--register", own_register});

  const std::string cranes_text = cli(shipped, {"register", "cranes", "--json", "--register", shipped_register});
  // The list of cranes is compared as printed, byte for byte; only the visits further down need
  // their times masked.
  EXPECT_EQ(cli(own, {"register", "cranes", "--json", "--register", own_register}), cranes_text);
  const json cranes = json::parse(cranes_text);
  ASSERT_FALSE(cranes.empty());
  for (const json& crane : cranes) {
    const std::string recorder = crane["recorder"];
    SCOPED_TRACE(recorder);
    // `size()` counts bytes, and "№" takes three of them in UTF-8. Stepping over one byte would
    // leave half a character at the head of the serial.
    const std::string serial = recorder.substr(recorder.find("№") + std::string("№").size());
    const std::string stored =
        WithoutTimes(cli(shipped, {"register", "visits", serial, "--json", "--register", shipped_register}));
    // Two outputs without logs would also be equal. The text looked for includes the opening of a
    // first entry, so at least one visit must carry a log summary.
    EXPECT_NE(stored.find("\"logs\": [{\"title\""), std::string::npos) << stored;
    EXPECT_EQ(WithoutTimes(cli(own, {"register", "visits", serial, "--json", "--register", own_register})), stored);
  }

  const std::vector<fs::path> samples = SampleDumps();
  ASSERT_GE(samples.size(), 2u);
  for (const fs::path& dump : samples) {
    SCOPED_TRACE(PathToUtf8(dump.filename()));
    const std::string list = cli(shipped, {"logs", PathToUtf8(dump), "--json"});
    EXPECT_EQ(cli(own, {"logs", PathToUtf8(dump), "--json"}), list);
    // The sheet name comes from the shipped run and is then given to both. The user's folder can
    // answer to it only if `--sheet` does not go by the renamed template. `at(0)` throws if a dump
    // lists no logs.
    const std::string first = json::parse(list)["logs"].at(0)["sheet"];
    EXPECT_EQ(cli(own, {"logs", PathToUtf8(dump), "--sheet", first, "--json"}),
              cli(shipped, {"logs", PathToUtf8(dump), "--sheet", first, "--json"}));
  }
  EXPECT_EQ(cli(own, {"compare", PathToUtf8(samples[4]), PathToUtf8(samples[5]), "--json"}),
            cli(shipped, {"compare", PathToUtf8(samples[4]), PathToUtf8(samples[5]), "--json"}));
}

}  // namespace
}  // namespace zorvel::test
