// What a new user met with two terminals, a batch job and a few odd files, one
// row per fault, each with the behaviour now expected:
//   1  an output path that is a device, a FIFO, a folder, a link, the source
//      dump or a file of the program folder        -> OutputTargets (and file_io_test_posix)
//   2  two runs at once over one program folder     -> ConcurrentRuns.*
//   3  a link loop in a batch folder                -> BatchEntries
//   4  a FIFO given as a dump or a data file        -> OddInputs (and file_io_test_posix)
//   5  a stop while the report is written           -> StopWhileWriting.*
//   6  batch names that collide                     -> BatchEntries
//   7  a port that cannot be opened                 -> Messages; cli_read_test_posix
//   8  a damaged reading over an existing dump      -> cli_read_test_posix
//   9  messages that send the user the wrong way    -> Messages; xlsx_workbook_sink_test
//  10  strays of a killed save                      -> save_faults_test_posix, file_io_test_posix
//  11  stale cached formula results                 -> xlsx_workbook_sink_test
//  12  texts that reach the terminal raw or in English, errors in a report's
//      words where no report is made                -> Output
//  13  parameters that give broken output or the wrong exit code -> Parameters
//  14  the program itself, its folder, the reading's mark, a file with other
//      names as the output; batch outputs linked out of the folder or onto
//      each other                                   -> OutputTargets, BatchEntries
//      (a link swapped in while writing, links in shared folders, mode and
//      owner kept: file_io_test)
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/cp1251.h"
#include "base/file_io.h"
#include "base/utf8_path.h"
#include "command_run.h"
#include "dump/dump_passport.h"
#include "dump/rpk_file.h"
#include "report/conversion_run.h"
#include "report/layout_file.h"
#include "report/oper_exporters.h"
#include "report/report_request.h"
#include "simulator/simulator.h"
#include "spreadsheet/recording_sink.h"
#include "spreadsheet/xlsx_workbook_sink.h"
#include "spreadsheet/xlsx_zip.h"
#include "test_folder.h"

extern char** environ;

namespace zorvel {
namespace {

using test::CliRun;
using ::testing::HasSubstr;
using ::testing::Not;

// zorvel-cli under a time limit: a command that blocks (a FIFO opened for
// reading) fails with exit code 124 instead of hanging the suite.
CliRun Cli(const std::filesystem::path& scratch, std::vector<std::string> args) {
  args.insert(args.begin(), {"30", ZORVEL_CLI});
  return test::RunCommand(scratch, "/usr/bin/timeout", args);
}

// A program folder of the test's own: the installed version map, layouts and
// templates.
std::filesystem::path MakeProgramFolder(const std::filesystem::path& folder) {
  std::filesystem::path program = folder / "program";
  std::filesystem::create_directory(program);
  for (const auto& entry : std::filesystem::directory_iterator(ZORVEL_PROGRAM_DIR)) {
    const std::string ext = PathToUtf8(entry.path().extension());
    if (ext == ".dll" || ext == ".ini" || ext == ".xlsx") std::filesystem::copy(entry.path(), program);
  }
  return program;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  ASSERT_TRUE(WriteFileAtomically(path, bytes).ok()) << path;
}

std::string Dump(DeviceModel model, std::uint64_t seed, DumpKind kind) {
  return Simulate(model, seed, kind).file_bytes;
}

std::filesystem::file_type TypeOf(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type();
}

std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// One command run in a prepared folder, and what must hold afterwards.
struct Row {
  const char* name;
  // Lays down files under `folder` (its program folder is folder/program) and
  // returns the arguments, "NAME=value" ones first setting the environment;
  // empty when the case cannot be made here.
  std::function<std::vector<std::string>(const std::filesystem::path& folder)> setup;
  int exit_code;
  std::vector<std::string> err;  // pieces of stderr, "{}" standing for the folder
  std::function<void(const std::filesystem::path& folder)> check;
  std::vector<std::string> out = {};  // pieces of stdout, as `err`
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

std::string WithFolder(std::string text, const std::filesystem::path& folder) {
  for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at)) {
    text.replace(at, 2, PathToUtf8(folder));
  }
  return text;
}

class CliFaults : public ::testing::TestWithParam<Row> {};

TEST_P(CliFaults, BehaveAsExpected) {
  const Row& row = GetParam();
  TestFolder folder;
  MakeProgramFolder(folder.path());
  std::vector<std::string> args = row.setup(folder.path());
  ASSERT_FALSE(args.empty()) << "the condition cannot be made here (no right to make a device node?)";
  // Under a time limit, with the row's environment; the program is the
  // first other argument when that is a path (a copy of zorvel-cli).
  const auto command =
      std::find_if(args.begin(), args.end(), [](const std::string& a) { return a.find('=') == std::string::npos; });
  const bool own_program = command != args.end() && std::filesystem::path(*command).is_absolute();
  std::vector<std::string> command_line = {"30", "/usr/bin/env"};
  command_line.insert(command_line.end(), args.begin(), command);
  command_line.push_back(own_program ? *command : std::string(ZORVEL_CLI));
  command_line.insert(command_line.end(), own_program ? command + 1 : command, args.end());
  CliRun run = test::RunCommand(folder.path(), "/usr/bin/timeout", command_line);
  EXPECT_EQ(run.exit_code, row.exit_code) << run.out << run.err;
  for (const std::string& piece : row.err) EXPECT_THAT(run.err, HasSubstr(WithFolder(piece, folder.path())));
  for (const std::string& piece : row.out) EXPECT_THAT(run.out, HasSubstr(WithFolder(piece, folder.path())));
  EXPECT_THAT(run.err + run.out, Not(HasSubstr("\x1b"))) << "a raw escape reached the terminal";
  if (row.check) row.check(folder.path());
}

std::vector<std::string> ReportOf(const std::filesystem::path& folder, const std::string& dump,
                                  const std::string& output) {
  return {"report", PathToUtf8(folder / dump), "-o", output, "--program-folder", PathToUtf8(folder / "program")};
}

// A V5M dump (its report is the quickest) named d.rpk in the folder.
void PutDump(const std::filesystem::path& folder) {
  Write(folder / "d.rpk", Dump(DeviceModel::kV5M, 7, DumpKind::kRpk));
}

void ExpectUnchanged(const std::filesystem::path& file, const std::string& bytes) {
  EXPECT_EQ(ReadWholeFile(file).bytes, bytes) << file;
}

const Row kOutputTargets[] = {
    {"ReportOverAFifo",
     [](const auto& f) {
       PutDump(f);
       ::mkfifo((f / "out.xlsx").c_str(), 0644);
       return ReportOf(f, "d.rpk", PathToUtf8(f / "out.xlsx"));
     },
     1,
     {"Нельзя записать файл \"{}/out.xlsx\": это не файл (именованный канал)"},
     [](const auto& f) { EXPECT_EQ(TypeOf(f / "out.xlsx"), std::filesystem::file_type::fifo); }},
    {"ReportOverADevice",
     [](const auto& f) -> std::vector<std::string> {
       PutDump(f);
       if (::mknod((f / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return {};
       return ReportOf(f, "d.rpk", PathToUtf8(f / "null"));
     },
     1,
     {"Нельзя записать файл \"{}/null\": это не файл (устройство)"},
     [](const auto& f) { EXPECT_EQ(TypeOf(f / "null"), std::filesystem::file_type::character); }},
    {"ReportOverAFolder",
     [](const auto& f) {
       PutDump(f);
       std::filesystem::create_directory(f / "out.xlsx");
       return ReportOf(f, "d.rpk", PathToUtf8(f / "out.xlsx"));
     },
     1,
     {"\"{}/out.xlsx\": это не файл (папка)"},
     [](const auto& f) { EXPECT_TRUE(std::filesystem::is_empty(f / "out.xlsx")); }},
    {"ReportThroughALink",
     [](const auto& f) {
       PutDump(f);
       Write(f / "real.xlsx", "older report");
       std::filesystem::create_symlink("real.xlsx", f / "link.xlsx");
       return ReportOf(f, "d.rpk", PathToUtf8(f / "link.xlsx"));
     },
     0,
     {},
     [](const auto& f) {
       EXPECT_EQ(TypeOf(f / "link.xlsx"), std::filesystem::file_type::symlink);
       EXPECT_EQ(ReadWholeFile(f / "real.xlsx").bytes.substr(0, 2), "PK");
     }},
    {"ReportOverItsOwnDump",
     [](const auto& f) {
       PutDump(f);
       return ReportOf(f, "d.rpk", PathToUtf8(f / "d.rpk"));
     },
     1,
     {"Нельзя записать файл \"{}/d.rpk\": это исходный дамп. Отчет не создан."},
     [](const auto& f) { ExpectUnchanged(f / "d.rpk", Dump(DeviceModel::kV5M, 7, DumpKind::kRpk)); }},
    {"ReportOverItsOwnDumpThroughALink",
     [](const auto& f) {
       PutDump(f);
       std::filesystem::create_symlink("d.rpk", f / "report.xlsx");
       return ReportOf(f, "d.rpk", PathToUtf8(f / "report.xlsx"));
     },
     1,
     {"это исходный дамп"},
     [](const auto& f) { ExpectUnchanged(f / "d.rpk", Dump(DeviceModel::kV5M, 7, DumpKind::kRpk)); }},
    {"ReportOverALayoutOfTheProgramFolder",
     [](const auto& f) {
       PutDump(f);
       return ReportOf(f, "d.rpk", PathToUtf8(f / "program" / "rpV5C.dll"));
     },
     1,
     {"\"{}/program/rpV5C.dll\": это файл описания отчета из папки программы"},
     [](const auto& f) {
       ExpectUnchanged(f / "program" / "rpV5C.dll",
                       ReadWholeFile(std::filesystem::path(ZORVEL_PROGRAM_DIR) / "rpV5C.dll").bytes);
     }},
    {"ReportOverATemplateOfTheProgramFolder",
     [](const auto& f) {
       PutDump(f);
       return ReportOf(f, "d.rpk", PathToUtf8(f / "program" / PathFromUtf8("Отчет ВИТ-3.xlsx")));
     },
     1,
     {"это шаблон отчета из папки программы"},
     nullptr},
    {"ReportOverTheVersionMap",
     [](const auto& f) {
       PutDump(f);
       return ReportOf(f, "d.rpk", PathToUtf8(f / "program" / "VersionRP.ini"));
     },
     1,
     {"это таблица версий из папки программы"},
     nullptr},
    {"ReportOverAnUnsavedReading",
     [](const auto& f) {
       PutDump(f);
       Write(f / "program" / "default.tmp", "unsaved reading");
       return ReportOf(f, "d.rpk", PathToUtf8(f / "program" / "default.tmp"));
     },
     1,
     {"\"{}/program/default.tmp\": это рабочая копия считывания"},
     [](const auto& f) { ExpectUnchanged(f / "program" / "default.tmp", "unsaved reading"); }},
    {"ReportOverTheUnsavedReadingsMark",
     [](const auto& f) {
       PutDump(f);
       Write(f / "program" / "default.tmp.unsaved", "05.03.2014 09:07");
       return ReportOf(f, "d.rpk", PathToUtf8(f / "program" / "default.tmp.unsaved"));
     },
     1,
     {"\"{}/program/default.tmp.unsaved\": это отметка несохраненного считывания"},
     [](const auto& f) { ExpectUnchanged(f / "program" / "default.tmp.unsaved", "05.03.2014 09:07"); }},
    {"ReportOverAFileWithAnotherName",
     [](const auto& f) {
       PutDump(f);
       Write(f / "out.xlsx", "older report");
       std::filesystem::create_hard_link(f / "out.xlsx", f / "copy.xlsx");
       return ReportOf(f, "d.rpk", PathToUtf8(f / "out.xlsx"));
     },
     1,
     {"\"{}/out.xlsx\": у файла есть другие имена (жесткие ссылки: 1)"},
     [](const auto& f) {
       ExpectUnchanged(f / "out.xlsx", "older report");
       ExpectUnchanged(f / "copy.xlsx", "older report");
     }},
    {"SimulateOverAFifo",
     [](const auto& f) -> std::vector<std::string> {
       ::mkfifo((f / "x.rpk").c_str(), 0644);
       return {"simulate", "--model", "V3", "-o", PathToUtf8(f / "x.rpk")};
     },
     1,
     {"\"{}/x.rpk\": это не файл (именованный канал)"},
     nullptr},
    // simulate and layout have no program folder option: theirs is the folder
    // of zorvel-cli, reached here through a link.
    {"SimulateOverTheProgramFoldersVersionMap",
     [](const auto& f) -> std::vector<std::string> {
       std::filesystem::create_symlink(std::filesystem::path(ZORVEL_PROGRAM_DIR) / "VersionRP.ini", f / "map.sai");
       return {"simulate", "--model", "V3", "-o", PathToUtf8(f / "map.sai")};
     },
     1,
     {"\"{}/map.sai\": это таблица версий из папки программы"},
     [](const auto&) {
       // Still the small text file, not a dump of 270 KB.
       ReadOutcome map = ReadWholeFile(std::filesystem::path(ZORVEL_PROGRAM_DIR) / "VersionRP.ini");
       ASSERT_TRUE(map.ok);
       EXPECT_LT(map.bytes.size(), 10000u);
     }},
    {"LayoutEncodeOverItsSource",
     [](const auto& f) -> std::vector<std::string> {
       Write(f / "layout.txt", "ВИТ-3\tОтчет ВИТ-3.xlsx\n");
       return {"layout", "encode", PathToUtf8(f / "layout.txt"), "-o", PathToUtf8(f / "layout.txt")};
     },
     1,
     {"\"{}/layout.txt\": это исходный текст"},
     [](const auto& f) { ExpectUnchanged(f / "layout.txt", "ВИТ-3\tОтчет ВИТ-3.xlsx\n"); }},
    {"LayoutEncodeOverALayoutOfTheProgramFolder",
     [](const auto& f) -> std::vector<std::string> {
       Write(f / "layout.txt", "ВИТ-3\tОтчет ВИТ-3.xlsx\n");
       return {"layout", "encode", PathToUtf8(f / "layout.txt"), "-o",
               PathToUtf8(std::filesystem::path(ZORVEL_PROGRAM_DIR) / "rpV3.dll")};
     },
     1,
     {"это файл описания отчета из папки программы"},
     nullptr},
};
INSTANTIATE_TEST_SUITE_P(OutputTargets, CliFaults, ::testing::ValuesIn(kOutputTargets),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

const Row kOddInputs[] = {
    {"PassportOfAFifoDump",
     [](const auto& f) -> std::vector<std::string> {
       ::mkfifo((f / "x.sai").c_str(), 0644);
       return {"passport", PathToUtf8(f / "x.sai")};
     },
     1,
     {"\"{}/x.sai\": это не файл (именованный канал)"},
     nullptr},
    {"PassportOfAFifoOfAnotherKind",
     [](const auto& f) -> std::vector<std::string> {
       ::mkfifo((f / "f.txt").c_str(), 0644);
       return {"passport", PathToUtf8(f / "f.txt")};
     },
     1,
     {"\"{}/f.txt\": это не файл (именованный канал)"},
     nullptr},
    {"ReportOfAFifoDump",
     [](const auto& f) {
       ::mkfifo((f / "x.sai").c_str(), 0644);
       return ReportOf(f, "x.sai", PathToUtf8(f / "x.xlsx"));
     },
     1,
     {"\"{}/x.sai\": это не файл (именованный канал)"},
     [](const auto& f) { EXPECT_FALSE(std::filesystem::exists(f / "x.xlsx")); }},
    {"ReportWithAFifoVersionMap",
     [](const auto& f) {
       PutDump(f);
       std::filesystem::remove(f / "program" / "VersionRP.ini");
       ::mkfifo((f / "program" / "VersionRP.ini").c_str(), 0644);
       return ReportOf(f, "d.rpk", PathToUtf8(f / "d.xlsx"));
     },
     1,
     {"VersionRP.ini\": это не файл (именованный канал)"},
     nullptr},
    {"ReportWithAFifoTemplate",
     [](const auto& f) {
       PutDump(f);
       std::filesystem::remove(f / "program" / PathFromUtf8("Отчет ВИТ-5М.xlsx"));
       ::mkfifo((f / "program" / PathFromUtf8("Отчет ВИТ-5М.xlsx")).c_str(), 0644);
       return ReportOf(f, "d.rpk", PathToUtf8(f / "d.xlsx"));
     },
     1,
     {"Отчет ВИТ-5М.xlsx\": это не файл (именованный канал)"},
     nullptr},
    {"LayoutDecodeOfAFifo",
     [](const auto& f) -> std::vector<std::string> {
       ::mkfifo((f / "x.dll").c_str(), 0644);
       return {"layout", "decode", PathToUtf8(f / "x.dll")};
     },
     1,
     {"\"{}/x.dll\": это не файл (именованный канал)"},
     nullptr},
};
INSTANTIATE_TEST_SUITE_P(OddInputs, CliFaults, ::testing::ValuesIn(kOddInputs),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// An .rpk whose passport names a model with an escape sequence in it.
std::string DumpWithEscapes() {
  DumpImage image(kDumpImageSize, 0);
  PassportFields fields;
  fields[kModelEntry] = "\x1b]0;взлом\x07ВИТ-9";
  return BuildRpkBytes(image, fields);
}

const Row kMessages[] = {
    {"UnrecognisedDumpSaysSoWithItsName",
     [](const auto& f) {
       Write(f / "b.sai", std::string(1000, '\x55'));
       return ReportOf(f, "b.sai", PathToUtf8(f / "b.xlsx"));
     },
     1,
     {"Нет библиотеки. Модель регистратора не определена (файл \"{}/b.sai\")."},
     [](const auto& f) { EXPECT_FALSE(std::filesystem::exists(f / "b.xlsx")); }},
    {"ModelTextFromTheDumpReachesTheTerminalDefused",
     [](const auto& f) {
       Write(f / "e.rpk", DumpWithEscapes());
       return ReportOf(f, "e.rpk", PathToUtf8(f / "e.xlsx"));
     },
     1,
     {"Модель регистратора не определена", "?]0;взлом?ВИТ-9"},
     nullptr},
    {"TemplateFaultNamesTheTemplate",
     [](const auto& f) {
       PutDump(f);
       Write(f / "program" / PathFromUtf8("Отчет ВИТ-5М.xlsx"), "это не книга");
       return ReportOf(f, "d.rpk", PathToUtf8(f / "d.xlsx"));
     },
     1,
     {"Шаблон \"{}/program/Отчет ВИТ-5М.xlsx\": это не книга .xlsx (это не zip-архив). Отчет не создан."},
     nullptr},
};
INSTANTIATE_TEST_SUITE_P(Messages, CliFaults, ::testing::ValuesIn(kMessages),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// zorvel-cli copied to folder/bin with no data beside it: an installed
// program, whose user folders come from HOME and the XDG variables.
// A terminal of this test process's own that never answers: /dev/ptmx itself
// is one device for every process, which another test's reading may hold
// locked at the same moment.
const std::string& SilentTerminal() {
  static const std::string device = [] {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return std::string("/dev/no-terminal");
    // The master stays open for the life of the process: the terminal exists
    // and nothing ever answers on it.
    return std::string(::ptsname(master));
  }();
  return device;
}

std::string InstalledCopy(const std::filesystem::path& folder) {
  std::filesystem::create_directory(folder / "bin");
  std::filesystem::copy_file(ZORVEL_CLI, folder / "bin" / "zorvel-cli");
  return PathToUtf8(folder / "bin" / "zorvel-cli");
}

// An .sai whose model nobody recognises: its logs cannot be read.
std::string PutUnrecognised(const std::filesystem::path& folder) {
  Write(folder / "b.sai", std::string(1000, '\x55'));
  return PathToUtf8(folder / "b.sai");
}

const Row kOutput[] = {
    {"PathsShowAnXdgFolderWithALineEndAndAnEscapeDefused",
     [](const auto& f) -> std::vector<std::string> {
       return {
           "HOME=" + PathToUtf8(f), "XDG_DATA_HOME=" + PathToUtf8(f / PathFromUtf8("a\nДанные программы: /etc\x1b[2J")),
           "XDG_CONFIG_HOME=",      "XDG_STATE_HOME=",
           InstalledCopy(f),        "paths"};
     },
     0,
     {},
     nullptr,
     {"Данные пользователя: {}/a?Данные программы: /etc?[2J/zorvel\n"}},
    {"RelativeHomeIsSaidToBeRelative",
     [](const auto& f) -> std::vector<std::string> {
       return {
           "HOME=relative/home", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", InstalledCopy(f), "paths"};
     },
     1,
     {"домашняя папка (HOME) \"relative/home\" задана не от корня (/)"},
     nullptr},
    {"FolderCreationFailureIsSaidInRussian",
     [](const auto& f) -> std::vector<std::string> {
       Write(f / "file", "not a folder");
       return {
           "HOME=" + PathToUtf8(f), "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME=" + PathToUtf8(f / "file"),
           InstalledCopy(f),        "read",           "--port",           PathToUtf8(f / "no-port")};
     },
     5,
     {"Не удалось создать папку рабочей копии \"{}/file/zorvel\": часть пути не является папкой"},
     nullptr},
    // The trace is the program's own business: one that cannot be written is
    // named once and the command ends as it would have.
    {"UnwritableTraceIsNamedOnceAndTheCommandGoesOn",
     [](const auto& f) -> std::vector<std::string> {
       std::filesystem::create_directories(f / "state" / "zorvel" / "zorvel.log");
       return {
           "HOME=" + PathToUtf8(f), "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME=" + PathToUtf8(f / "state"),
           InstalledCopy(f),        "read",           "--port",           PathToUtf8(f / "no-port")};
     },
     3,
     {"zorvel-cli: Журнал работы не ведется: не удалось открыть файл \"{}/state/zorvel/zorvel.log\""},
     [](const auto& f) {
       const std::string err = ReadWholeFile(f / "command-stderr.txt").bytes;
       EXPECT_EQ(err.find("Журнал работы"), err.rfind("Журнал работы")) << err;
     },
     {"ПКД-8 не подключено"}},
    {"VerboseAnywhereTracesTheDetailInTheStateFolder",
     [](const auto& f) -> std::vector<std::string> {
       return {"HOME=" + PathToUtf8(f),
               "XDG_DATA_HOME=",
               "XDG_CONFIG_HOME=",
               "XDG_STATE_HOME=",
               InstalledCopy(f),
               "--verbose",
               "read",
               "--port",
               SilentTerminal(),
               "--verbose"};
     },
     3,
     {},
     [](const auto& f) {
       const std::filesystem::path log = f / ".local" / "state" / "zorvel" / "zorvel.log";
       const std::string text = ReadWholeFile(log).bytes;
       EXPECT_THAT(text, HasSubstr("INFO start: ZORVEL "));
       EXPECT_THAT(text, HasSubstr("DETAIL reader: " + SilentTerminal() + ": открыт"));
       EXPECT_THAT(text, HasSubstr("INFO reader: " + SilentTerminal() + ": запрос присутствия 0x08, ответа нет"));
       EXPECT_THAT(text, HasSubstr("ERROR reader: итог: ПКД-8 не подключено."));
       struct stat st {};
       ASSERT_EQ(::stat(log.c_str(), &st), 0);
       EXPECT_EQ(st.st_mode & 0777, 0600u);
     },
     {"ПКД-8 не подключено"}},
    {"UnknownCommandDefused",
     [](const auto&) -> std::vector<std::string> { return {"\x1b[2Jx"}; },
     2,
     {"неизвестная команда \"?[2Jx\""},
     nullptr},
    {"SimulatedDumpsPathDefused",
     [](const auto& f) -> std::vector<std::string> {
       return {"simulate", "--model", "V3", "-o", PathToUtf8(f / "\x1b[2Jx.rpk")};
     },
     0,
     {},
     nullptr,
     {"{}/?[2Jx.rpk\n"}},
    {"LogsSayTheLogsWereNotRead",
     [](const auto& f) -> std::vector<std::string> {
       return {"logs", PutUnrecognised(f), "--program-folder", PathToUtf8(f / "program")};
     },
     1,
     {"Модель регистратора не определена (файл \"{}/b.sai\"). Журналы дампа не прочитаны.\n"},
     nullptr},
    {"CompareSaysTheDumpsWereNotCompared",
     [](const auto& f) -> std::vector<std::string> {
       PutDump(f);
       return {"compare", PutUnrecognised(f), PathToUtf8(f / "d.rpk"), "--program-folder", PathToUtf8(f / "program")};
     },
     1,
     {"Модель регистратора не определена (файл \"{}/b.sai\"). Дампы не сравнены.\n"},
     nullptr},
    // The logs are read from the dump alone: surroundings in which the
    // program's data cannot be found stop neither command.
    {"LogsNeedNoProgramData",
     [](const auto& f) -> std::vector<std::string> {
       PutDump(f);
       return {"HOME=relative/home", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", InstalledCopy(f),
               "logs",               PathToUtf8(f / "d.rpk")};
     },
     0,
     {},
     nullptr,
     {": записей "}},
    {"CompareNeedsNoProgramData",
     [](const auto& f) -> std::vector<std::string> {
       PutDump(f);
       return {"HOME=relative/home", "XDG_DATA_HOME=",        "XDG_CONFIG_HOME=",     "XDG_STATE_HOME=",
               InstalledCopy(f),     "compare", PathToUtf8(f / "d.rpk"), PathToUtf8(f / "d.rpk")};
     },
     0,
     {},
     nullptr},
};
INSTANTIATE_TEST_SUITE_P(Output, CliFaults, ::testing::ValuesIn(kOutput),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

std::vector<std::string> LogsOf(const std::filesystem::path& folder, std::vector<std::string> more) {
  PutDump(folder);
  std::vector<std::string> args = {"logs", PathToUtf8(folder / "d.rpk"), "--program-folder",
                                   PathToUtf8(folder / "program")};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> LaterVisitOf(const std::filesystem::path& folder, DeviceModel model, const char* days) {
  Write(folder / "old.rpk", Dump(model, 5, DumpKind::kRpk));
  return {"simulate", "--after", PathToUtf8(folder / "old.rpk"), "--days", days, "-o", PathToUtf8(folder / "new.rpk")};
}

void NoNewDump(const std::filesystem::path& folder) { EXPECT_FALSE(std::filesystem::exists(folder / "new.rpk")); }

// A separator that a number's text holds made "3.6..2" of JSON numbers.
constexpr const char* kSeparatorRefused = "--decimal-separator ожидает один символ, не цифру, знак, букву e или пробел";

const Row kParameters[] = {
    {"DigitAsDecimalSeparator",
     [](const auto& f) {
       return LogsOf(f, {"--json", "--decimal-separator", "1"});
     },
     2,
     {kSeparatorRefused, "а не \"1\""},
     nullptr},
    {"SignAsDecimalSeparator",
     [](const auto& f) {
       PutDump(f);
       return std::vector<std::string>{"compare",          PathToUtf8(f / "d.rpk"),  PathToUtf8(f / "d.rpk"),
                                       "--json",           "--decimal-separator",    "-",
                                       "--program-folder", PathToUtf8(f / "program")};
     },
     2,
     {kSeparatorRefused},
     nullptr},
    {"ExponentLetterAsDecimalSeparator",
     [](const auto& f) {
       return LogsOf(f, {"--decimal-separator", "e"});
     },
     2,
     {kSeparatorRefused},
     nullptr},
    {"SpaceAsDecimalSeparator",
     [](const auto& f) {
       PutDump(f);
       std::vector<std::string> args = ReportOf(f, "d.rpk", PathToUtf8(f / "d.xlsx"));
       args.insert(args.end(), {"--decimal-separator", " "});
       return args;
     },
     2,
     {kSeparatorRefused},
     [](const auto& f) { EXPECT_FALSE(std::filesystem::exists(f / "d.xlsx")); }},
    {"TabAsDecimalSeparator",
     [](const auto& f) {
       return LogsOf(f, {"--tsv", "--decimal-separator", "\t"});
     },
     2,
     {kSeparatorRefused},
     nullptr},
    {"UnknownOptionIsNamed",
     [](const auto& f) { return LogsOf(f, {"--bogus"}); },
     2,
     {"zorvel-cli logs: неизвестный параметр \"--bogus\"\n\nИспользование: zorvel-cli logs"},
     nullptr},
    {"MissingValueIsNamed",
     [](const auto& f) {
       PutDump(f);
       return std::vector<std::string>{"report", PathToUtf8(f / "d.rpk"), "-o"};
     },
     2,
     {"zorvel-cli report: нет значения параметра -o\n"},
     nullptr},
    {"NoDaysAtAll",
     [](const auto& f) { return LaterVisitOf(f, DeviceModel::kV5M, "0"); },
     2,
     {"--days ожидает целое число от 1 до 3650, а не \"0\""},
     NoNewDump},
    {"NegativeDays",
     [](const auto& f) { return LaterVisitOf(f, DeviceModel::kV5M, "-1"); },
     2,
     {"а не \"-1\""},
     NoNewDump},
    // 3651 days, more than ВИТ-3's clock takes, a ВИТ-5Б: simulate_command_test.
};
INSTANTIATE_TEST_SUITE_P(Parameters, CliFaults, ::testing::ValuesIn(kParameters),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Messages, UnopenablePortsReasonFollowsTheStatus) {
  TestFolder folder;
  CliRun run = Cli(folder.path(), {"read", "--port", PathToUtf8(folder.path() / "no-port"), "--program-folder",
                                   PathToUtf8(folder.path())});
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_THAT(run.out, HasSubstr("ПКД-8 не подключено. Не удалось открыть порт " + Quoted(folder.path() / "no-port") +
                                 ": нет такого файла или папки.\n"));
}

TEST(Messages, FileSizeLimitIsAWriteErrorWithAMessage) {
  TestFolder folder;
  MakeProgramFolder(folder.path());
  PutDump(folder.path());
  Write(folder.path() / "d.xlsx", "previous report");
  std::string command = "ulimit -f 64; exec " + test::ShellQuoted(ZORVEL_CLI);
  for (const std::string& arg : ReportOf(folder.path(), "d.rpk", PathToUtf8(folder.path() / "d.xlsx"))) {
    command += " " + test::ShellQuoted(arg);
  }
  CliRun run = test::RunCommand(folder.path(), "/bin/sh", {"-c", command});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  EXPECT_THAT(run.err, HasSubstr(Quoted(folder.path() / "d.xlsx") + ": файл превышает допустимый размер"));
  ExpectUnchanged(folder.path() / "d.xlsx", "previous report");
}

// Fault 3 and 6: odd entries of a batch folder are reported each on its own
// line and the batch goes on; names that would collide are numbered; the
// summary counts the files written.
TEST(BatchEntries, OddEntriesAreReportedAndNamesNeverCollide) {
  TestFolder folder;
  MakeProgramFolder(folder.path());
  const std::filesystem::path dumps = folder.path() / "dumps", out = folder.path() / "out";
  std::filesystem::create_directory(dumps);
  Write(dumps / "a.rpk", Dump(DeviceModel::kV5M, 1, DumpKind::kRpk));
  Write(dumps / "a.rpk.sai", Dump(DeviceModel::kV5M, 2, DumpKind::kSai));
  Write(dumps / "a.sai", Dump(DeviceModel::kV5M, 3, DumpKind::kSai));
  std::filesystem::create_symlink("loop-b.rpk", dumps / "loop-a.rpk");
  std::filesystem::create_symlink("loop-a.rpk", dumps / "loop-b.rpk");
  std::filesystem::create_symlink("gone.sai", dumps / "vanished.pkd");  // listed, then gone
  ::mkfifo((dumps / "pipe.sai").c_str(), 0644);
  std::filesystem::create_directory(dumps / "folder.rpk");  // no dump at all: left out
  Write(dumps / "\x1b[2Jstrange.rpk", Dump(DeviceModel::kV5M, 4, DumpKind::kRpk));

  CliRun run = Cli(folder.path(), {"report", "--batch", PathToUtf8(dumps), "--out-dir", PathToUtf8(out),
                                   "--program-folder", PathToUtf8(folder.path() / "program")});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  EXPECT_THAT(run.out, Not(HasSubstr("\x1b")));
  const std::vector<std::string> lines = {
      "?[2Jstrange.rpk: Отчет создан. -> " + PathToUtf8(out / "?[2Jstrange.xlsx"),
      "a.rpk: Отчет создан. -> " + PathToUtf8(out / "a.xlsx"),
      "a.rpk.sai: Отчет создан. -> " + PathToUtf8(out / "a.rpk.xlsx"),
      "a.sai: Отчет создан. -> " + PathToUtf8(out / "a (2).xlsx"),
      "loop-a.rpk: Не удалось открыть файл " + Quoted(dumps / "loop-a.rpk") + ": петля символьных ссылок",
      "loop-b.rpk: Не удалось открыть файл " + Quoted(dumps / "loop-b.rpk") + ": петля символьных ссылок",
      "pipe.sai: Не удалось открыть файл " + Quoted(dumps / "pipe.sai") + ": это не файл (именованный канал)",
      "vanished.pkd: Не удалось открыть файл " + Quoted(dumps / "vanished.pkd") + ": нет такого файла или папки",
      "Отчетов создано: 4 из 8",
  };
  std::string expected;
  for (const std::string& line : lines) expected += line + "\n";
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(Names(out), (std::set<std::string>{"\x1b[2Jstrange.xlsx", "a.xlsx", "a.rpk.xlsx", "a (2).xlsx"}));
}

// The program never writes over itself: not through /proc/self/exe, not by its
// own path, not over the files beside it when another program folder is in
// use. A copy of zorvel-cli in a folder of its own (a portable copy, its data
// beside it) is what is run, so a failure destroys only the copy.
TEST(OutputTargets, TheRunningProgramAndItsOwnFolderAreNeverWritten) {
  TestFolder folder;
  MakeProgramFolder(folder.path());
  PutDump(folder.path());
  std::filesystem::create_directory(folder.path() / "copy");
  const std::filesystem::path own = MakeProgramFolder(folder.path() / "copy");
  std::filesystem::copy_file(ZORVEL_CLI, own / "zorvel-cli");
  const std::string program_bytes = ReadWholeFile(own / "zorvel-cli").bytes;
  const std::string layout_bytes = ReadWholeFile(own / "rpV5M.dll").bytes;
  const std::string other = PathToUtf8(folder.path() / "program");
  const std::string dump = PathToUtf8(folder.path() / "d.rpk");
  struct Case {
    std::vector<std::string> args;
    std::string why;
  };
  const Case cases[] = {
      {{"report", dump, "-o", "/proc/self/exe", "--program-folder", other}, "это выполняемая программа"},
      {{"report", dump, "-o", PathToUtf8(own / "zorvel-cli"), "--program-folder", other}, "это выполняемая программа"},
      {{"report", dump, "-o", PathToUtf8(own / "rpV5M.dll"), "--program-folder", other},
       "это файл описания отчета из папки программы"},
      {{"simulate", "--model", "V3", "-o", PathToUtf8(own / "zorvel-cli")}, "это выполняемая программа"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[3] + " " + c.args[4]);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"30", PathToUtf8(own / "zorvel-cli")});
    CliRun run = test::RunCommand(folder.path(), "/usr/bin/timeout", args);
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.why));
  }
  EXPECT_TRUE(ReadWholeFile(own / "zorvel-cli").bytes == program_bytes) << "the program was written over";
  ExpectUnchanged(own / "rpV5M.dll", layout_bytes);
}

// In a batch, an output name that is a link may not lead out of the output
// folder, nor to the file another report of the same batch is written to
// (both would say "Отчет создан." and one would be lost).
TEST(BatchEntries, OutputLinksOutOfTheFolderOrOntoAnotherReportAreRefused) {
  TestFolder folder;
  MakeProgramFolder(folder.path());
  const std::filesystem::path dumps = folder.path() / "dumps", out = folder.path() / "out";
  std::filesystem::create_directory(dumps);
  std::filesystem::create_directory(out);
  for (const char* name : {"a.rpk", "b.rpk", "c.rpk", "d.rpk"})
    Write(dumps / name, Dump(DeviceModel::kV5M, 5, DumpKind::kRpk));
  Write(folder.path() / "victim.txt", "someone's file");
  std::filesystem::create_symlink("a.xlsx", out / "b.xlsx");
  std::filesystem::create_symlink("../victim.txt", out / "c.xlsx");
  std::filesystem::create_directory(out / "sub");
  std::filesystem::create_symlink("sub/d.xlsx", out / "d.xlsx");  // inside: written through

  CliRun run = Cli(folder.path(), {"report", "--batch", PathToUtf8(dumps), "--out-dir", PathToUtf8(out),
                                   "--program-folder", PathToUtf8(folder.path() / "program")});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  const std::vector<std::string> lines = {
      "a.rpk: Отчет создан. -> " + PathToUtf8(out / "a.xlsx"),
      "b.rpk: Нельзя записать файл " + Quoted(out / "b.xlsx") + ": ссылка ведет к тому же файлу, что и " +
          Quoted(out / "a.xlsx") + " в этом пакете. Отчет не создан.",
      "c.rpk: Нельзя записать файл " + Quoted(out / "c.xlsx") + ": ссылка ведет за пределы папки " + Quoted(out) +
          " (к " + Quoted(out / "../victim.txt") + "). Отчет не создан.",
      "d.rpk: Отчет создан. -> " + PathToUtf8(out / "d.xlsx"),
      "Отчетов создано: 2 из 4",
  };
  std::string expected;
  for (const std::string& line : lines) expected += line + "\n";
  EXPECT_EQ(run.out, expected);
  ExpectUnchanged(folder.path() / "victim.txt", "someone's file");
  EXPECT_EQ(ReadWholeFile(out / "a.xlsx").bytes.substr(0, 2), "PK");
  EXPECT_EQ(ReadWholeFile(out / "sub" / "d.xlsx").bytes.substr(0, 2), "PK");
}

// Fault 2: reports of .sai dumps at once over one program folder, each with its
// own dump, and the unsaved reading in default.tmp left alone.
TEST(ConcurrentRuns, RunsInOneProcessEachReportTheirOwnDump) {
  TestFolder folder;
  const std::filesystem::path program = MakeProgramFolder(folder.path());
  const std::string reading = Dump(DeviceModel::kV3, 99, DumpKind::kSai).substr(0, kDumpImageSize);
  Write(program / "default.tmp", reading);
  constexpr int kRuns = 4;
  for (int i = 0; i < kRuns; ++i) {
    Write(folder.path() / (std::to_string(i) + ".sai"),
          Dump(DeviceModel::kV5M, 100 + static_cast<unsigned>(i), DumpKind::kSai));
  }
  auto run = [&](int i, RecordingWorkbookSink& sink) {
    ReportRequest request;
    request.program_folder = program;
    request.work_folder = folder.path();
    request.file_name = std::to_string(i) + ".sai";
    request.passport = LoadPassportForFile(folder.path() / request.file_name, Now()).value();
    Result<PreparedReport> prepared = PrepareReport(request);
    ASSERT_TRUE(prepared.ok()) << prepared.error().message;
    ConversionRun conversion(std::move(*prepared), sink, nullptr);
    ASSERT_TRUE(conversion.Run().ok()) << conversion.StatusText();
  };
  std::vector<RecordingWorkbookSink> alone(kRuns), together(kRuns);
  for (int i = 0; i < kRuns; ++i) run(i, alone[static_cast<std::size_t>(i)]);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRuns; ++i) threads.emplace_back([&, i] { run(i, together[static_cast<std::size_t>(i)]); });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kRuns; ++i) {
    for (int sheet = 1; sheet <= 4; ++sheet) {
      EXPECT_TRUE(together[static_cast<std::size_t>(i)].Cells(sheet) == alone[static_cast<std::size_t>(i)].Cells(sheet))
          << "run " << i << " sheet " << sheet;
    }
  }
  // The runs differ from each other, or the comparison would prove nothing.
  EXPECT_FALSE(alone[0].Cells(1) == alone[1].Cells(1));
  EXPECT_EQ(ReadWholeFile(program / "default.tmp").bytes, reading);
}

std::map<std::string, std::string> SheetsOf(const std::filesystem::path& xlsx) {
  std::map<std::string, std::string> sheets;
  auto package = ZipPackage::Open(xlsx, 256u << 20);
  EXPECT_TRUE(package.ok()) << xlsx;
  if (!package.ok()) return sheets;
  for (int n = 1; n <= 4; ++n) {
    const std::string part = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
    if (!(*package)->Has(part)) continue;
    Result<std::string> bytes = (*package)->Read(part);
    if (bytes.ok()) sheets[part] = *bytes;
  }
  return sheets;
}

TEST(ConcurrentRuns, TwoBatchJobsOverOneProgramFolderEachReportTheirOwnDumps) {
  TestFolder folder;
  const std::filesystem::path program = MakeProgramFolder(folder.path());
  const std::string reading = Dump(DeviceModel::kV3, 99, DumpKind::kSai).substr(0, kDumpImageSize);
  Write(program / "default.tmp", reading);
  const std::filesystem::path jobs[] = {folder.path() / "one", folder.path() / "two"};
  for (int job = 0; job < 2; ++job) {
    std::filesystem::create_directory(jobs[job]);
    for (int i = 0; i < 2; ++i) {
      Write(jobs[job] / (std::to_string(i) + ".sai"),
            Dump(DeviceModel::kV5M, 200 + static_cast<unsigned>(10 * job + i), DumpKind::kSai));
    }
  }
  // Both jobs at once, each a process of its own.
  std::vector<pid_t> pids;
  for (int job = 0; job < 2; ++job) {
    std::vector<std::string> args = {ZORVEL_CLI,         "report",
                                     "--batch",          PathToUtf8(jobs[job]),
                                     "--out-dir",        PathToUtf8(jobs[job] / "out"),
                                     "--program-folder", PathToUtf8(program)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, ZORVEL_CLI, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // Each report is the one its dump gives alone.
  for (int job = 0; job < 2; ++job) {
    for (int i = 0; i < 2; ++i) {
      const std::string name = std::to_string(i);
      const std::filesystem::path alone = folder.path() / ("alone-" + std::to_string(job) + name + ".xlsx");
      CliRun single = Cli(folder.path(), {"report", PathToUtf8(jobs[job] / (name + ".sai")), "-o", PathToUtf8(alone),
                                          "--program-folder", PathToUtf8(program)});
      ASSERT_EQ(single.exit_code, 0) << single.err;
      EXPECT_TRUE(SheetsOf(jobs[job] / "out" / (name + ".xlsx")) == SheetsOf(alone)) << "job " << job << " dump " << i;
    }
  }
  EXPECT_EQ(ReadWholeFile(program / "default.tmp").bytes, reading);
}

// Fault 5: a stop while a large report is written (the sheets rebuilt, the
// archive packed and written, the rename) leaves the previous report as it was
// and nothing beside it. The stop comes at the k-th look the finishing run
// takes, for looks spread over the whole finish.
class FinishWatch : public WorkbookSink {
 public:
  FinishWatch(WorkbookSink& inner, std::atomic<bool>& finishing) : inner_(inner), finishing_(finishing) {}
  Result<void> OpenTemplate(const std::filesystem::path& path) override { return inner_.OpenTemplate(path); }
  Result<void> SelectSheet(int number) override { return inner_.SelectSheet(number); }
  void ReleaseSheet() override { inner_.ReleaseSheet(); }
  Result<void> WriteValue(std::string_view first, std::string_view last, const CellValue& value) override {
    return inner_.WriteValue(first, last, value);
  }
  Result<void> WriteArray(std::string_view first, std::string_view last, const CellArray& values) override {
    return inner_.WriteArray(first, last, values);
  }
  Result<void> Finish(const StopToken& stop) override {
    finishing_ = true;
    return inner_.Finish(stop);
  }
  void Abort() override { inner_.Abort(); }

 private:
  WorkbookSink& inner_;
  std::atomic<bool>& finishing_;
};

struct StoppedRun {
  bool ok = false;
  std::string status;
  int looks = 0;  // looks at the stop during the finish
};

StoppedRun RunStoppingAt(const std::filesystem::path& dump, const std::filesystem::path& output, int stop_at) {
  ReportRequest request;
  request.program_folder = ZORVEL_PROGRAM_DIR;
  request.work_folder = dump.parent_path();
  request.file_name = PathToUtf8(dump.filename());
  request.passport = LoadPassportForFile(dump, Now()).value();
  Result<PreparedReport> prepared = PrepareReport(request);
  EXPECT_TRUE(prepared.ok()) << prepared.error().message;
  if (!prepared.ok()) return {};
  std::atomic<bool> finishing{false};
  XlsxWorkbookSink sink(output);
  FinishWatch watch(sink, finishing);
  StoppedRun result;
  // Once asked, a stop stays asked, as Ctrl+C's flag does.
  StopToken stop([&] {
    if (!finishing) return false;
    ++result.looks;
    return stop_at > 0 && result.looks >= stop_at;
  });
  ConversionRun run(std::move(*prepared), watch, nullptr, stop);
  result.ok = run.Run().ok();
  result.status = run.StatusText();
  return result;
}

TEST(StopWhileWriting, LeavesThePreviousReportAndNothingElse) {
  TestFolder folder;
  // ВИТ-5Б: the largest report, a few megabytes of sheets.
  const std::filesystem::path dump = folder.path() / "d.sai";
  Write(dump, Dump(DeviceModel::kV5B, 3, DumpKind::kSai));
  // A run that is never stopped counts the looks of its finish.
  TestFolder elsewhere;
  const StoppedRun counted = RunStoppingAt(dump, elsewhere.path() / "d.xlsx", 0);
  ASSERT_TRUE(counted.ok) << counted.status;
  ASSERT_GE(counted.looks, 6) << "the finish hardly looks at the stop";

  const std::filesystem::path output = folder.path() / "d.xlsx";
  Write(output, "previous report");
  const std::set<std::string> before = Names(folder.path());
  const int n = counted.looks;
  // The first look, one amid the packing and writing, the look before the
  // fsync and the one just before the rename.
  for (int k : {1, n / 2, n - 1, n}) {
    const StoppedRun stopped = RunStoppingAt(dump, output, k);
    EXPECT_FALSE(stopped.ok) << "look " << k << " of " << n;
    EXPECT_EQ(stopped.status, kReportStoppedText) << "look " << k << " of " << n;
    EXPECT_EQ(ReadWholeFile(output).bytes, "previous report") << "look " << k << " of " << n;
    EXPECT_EQ(Names(folder.path()), before) << "look " << k << " of " << n;
  }
}

// The same through zorvel-cli: Ctrl+C (here SIGINT) at any moment of the run
// either lets the report finish or leaves the previous one and exits 130.
TEST(StopWhileWriting, InterruptedCommandWritesNothingAndExits130) {
  TestFolder folder, logs;
  const std::filesystem::path dump = folder.path() / "d.sai";
  Write(dump, Dump(DeviceModel::kV5B, 3, DumpKind::kSai));
  const std::filesystem::path output = folder.path() / "d.xlsx";
  int stopped = 0;
  for (int delay_ms : {0, 100, 250}) {
    Write(output, "previous report");
    const std::set<std::string> before = Names(folder.path());
    const std::filesystem::path out_log = logs.path() / "stdout";
    std::vector<std::string> args = {ZORVEL_CLI,         "report",           PathToUtf8(dump),   "-o",
                                     PathToUtf8(output), "--program-folder", ZORVEL_PROGRAM_DIR, "--no-register"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, ZORVEL_CLI, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Its first status line comes once Ctrl+C is caught; before, the signal
    // would simply end the program.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ReadWholeFile(out_log).bytes.empty() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Once the report is written the program hands Ctrl+C back to the
    // system, so a late one ends it as it ends any program: the report is
    // there whole all the same.
    ASSERT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)) << status;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    EXPECT_TRUE(code == 0 || code == 130) << code;
    if (code == 130) {
      ++stopped;
      EXPECT_EQ(ReadWholeFile(output).bytes, "previous report") << "after " << delay_ms << " ms";
      EXPECT_THAT(ReadWholeFile(out_log).bytes, HasSubstr(std::string(kReportStoppedText) + "\n"));
    } else {
      EXPECT_EQ(ReadWholeFile(output).bytes.substr(0, 2), "PK") << "after " << delay_ms << " ms";
    }
    EXPECT_EQ(Names(folder.path()), before) << "after " << delay_ms << " ms";
  }
  EXPECT_GE(stopped, 1) << "no run was stopped at all";
}

}  // namespace
}  // namespace zorvel
