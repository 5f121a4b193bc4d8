/*
 * Runs the passport command on dump files built in a temporary folder, then compares exit code,
 * standard output and error text. Exit codes seen here are 0 for success or help, 1 when a file is
 * missing and 2 for wrong usage.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "command_run.h"
#include "dump/check_block.h"
#include "dump/models/all_models.h"
#include "dump/rpk_file.h"
#include "dump_fixture.h"
#include "json_text.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using test::CliRun;

CliRun RunCli(const TestFolder& folder, const std::vector<std::string>& args) {
  return test::RunCli(folder.path(), args);
}

TEST(CliPassport, JsonLinesInArgumentOrderAndExitCodeOneForAMissingFile) {
  TestFolder folder;
  std::string rpk = PathToUtf8(folder.path() / "a.rpk");
  std::string missing = PathToUtf8(folder.path() / PathFromUtf8("нет файла.sai"));
  PassportFields fields;
  fields[kModelEntry] = "ВИТ-5М";
  fields[kCraneModelEntry] = "КС \"Ивановец\"\\1\t№";
  fields[kCraneSerialEntry] = std::string("7\x01", 2);
  fields[kRegistrationEntry] = "\xC2\x98x\x7F";  // U+0098 (cp1251's undefined byte) and DEL: controls too
  ASSERT_TRUE(WriteRpkFile(rpk, DumpImage(kDumpImageSize, 0), fields));

  CliRun run = RunCli(folder, {"passport", "--json", rpk, missing, rpk});
  EXPECT_EQ(run.exit_code, 1);
  std::string line = "{\"file\": \"" + test::JsonEscaped(rpk) +
                     "\", \"model\": \"ВИТ-5М\", \"fields\": [\"ВИТ-5М\", \"\", \"\", \"\", \"\", " +
                     "\"КС \\\"Ивановец\\\"\\\\1\\t№\", \"7\\u0001\", \"\\u0098x\\u007F\", \"\", \"\", \"\", \"\", "
                     "\"\", \"\", \"\", " +
                     "\"\", \"\"]}\n";
  // The missing file sits between two readable ones: it adds nothing to standard output and must
  // not stop the run.
  EXPECT_EQ(run.out, line + line);
  EXPECT_NE(run.err.find("\"" + missing + "\""), std::string::npos) << run.err;
}

TEST(CliPassport, PlainOutputShowsTheModelAndLabelledFields) {
  TestFolder folder;
  test::Bytes dump = test::ZeroImage();
  test::Put(dump, 18, {0x03, 0x15, 0x09});
  // Sealing follows the date bytes, because a later change inside a block would upset its sum. An
  // unsealed zero image is recognised as no model, and this .sai has no model text to fall back
  // on.
  SealCheckBlocks(dump, DeviceModel::kV5M);
  // operator, with an escape sequence, cp1251's undefined byte and DEL
  test::PutRaw(dump, 270337, "\x1B[31m\x98\x7F\xC8\xE2\xE0\xED\xEE\xE2");
  std::string sai = PathToUtf8(folder.path() / "b.sai");
  test::WriteFile(sai, dump);

  CliRun run = RunCli(folder, {"passport", sai});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // ESC, 0x98 and DEL each turn into one question mark, while the printable "[31m" stays. The
  // untouched load group byte is 0, hence A0.
  for (const char* expected : {"Модель: ВИТ-5М\n", "Ограничитель\n", "  Марка прибора: ВИТ-5М\n",
                               "  Дата установки: 15.03.2009\n", "  Группа режима нагружения (паспортная): A0\n",
                               "Сервисная организация\n", "  Ф.И.О. оператора: ?[31m??Иванов\n"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\nin\n" << run.out;
  }
  EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
}

TEST(CliPassport, UsageErrorsAndHelp) {
  TestFolder folder;
  const struct {
    std::vector<std::string> args;
    int exit_code;
  } cases[] = {
      {{"passport", "--help"}, 0},
      {{"passport"}, 2},
      {{"passport", "--json"}, 2},
      {{"passport", "--xml", "a.rpk"}, 2},
  };
  for (const auto& c : cases) {
    CliRun run = RunCli(folder, c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args.back();
    // Help and usage errors may use different streams, so both are searched.
    EXPECT_NE((run.out + run.err).find("zorvel-cli passport [--json]"), std::string::npos) << c.args.back();
  }
}

}  // namespace
}  // namespace zorvel
