// zorvel-cli report and layout end to end: simulated dumps of every model are
// reported into the installed templates, and the .xlsx is read back with
// openpyxl, an independent reader. Its cells must be exactly those the same
// run leaves in the recording sink (whose rules the unit tests pin down), and
// the passport and counters must be those the simulator put into the dump.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/file_io.h"
#include "base/utf8_path.h"
#include "command_run.h"
#include "dump/dump_passport.h"
#include "dump/models/all_models.h"
#include "report/conversion_run.h"
#include "report/layout_file.h"
#include "report/report_request.h"
#include "simulator/simulator.h"
#include "spreadsheet/recording_sink.h"
#include "base/typed_text.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using test::CliRun;

CliRun RunCommand(const TestFolder& folder, const std::string& program, const std::vector<std::string>& args) {
  return test::RunCommand(folder.path(), program, args);
}

CliRun RunCli(const TestFolder& folder, const std::vector<std::string>& args) {
  return test::RunCli(folder.path(), args);
}

struct XlsxCell {
  std::string type;
  std::string value;
  std::string format;  // the number format
};
using XlsxCells = std::map<std::pair<int, std::string>, XlsxCell>;

std::string Unescaped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    char c = s[++i];
    out.push_back(c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c);
  }
  return out;
}

struct Readout {
  std::filesystem::path xlsx;
  std::vector<std::string> windows;  // "sheet:first_row:last_row"
};

// The cells openpyxl reads in each workbook's windows, one interpreter for all.
std::vector<XlsxCells> ReadReports(const TestFolder& folder, const std::vector<Readout>& readouts) {
  std::vector<std::string> args = {std::string(ZORVEL_SOURCE_DIR) + "/tests/report/report_cells.py", "+formats"};
  for (const Readout& r : readouts) {
    args.push_back("@" + PathToUtf8(r.xlsx));
    args.insert(args.end(), r.windows.begin(), r.windows.end());
  }
  CliRun run = RunCommand(folder, "/usr/bin/python3", args);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<XlsxCells> books(readouts.size());
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> parts;
    std::istringstream fields(line);
    for (std::string part; std::getline(fields, part, '\t');) parts.push_back(part);
    if (parts.size() != 6) continue;
    books.at(std::stoul(parts[0]))[{std::stoi(parts[1]), parts[2]}] = {parts[3], Unescaped(parts[4]), parts[5]};
  }
  return books;
}

XlsxCells ReadReport(const TestFolder& folder, const std::filesystem::path& xlsx,
                     const std::vector<std::string>& windows) {
  return ReadReports(folder, {{xlsx, windows}}).front();
}

// The same report, run in-process against the recording sink.
std::unique_ptr<RecordingWorkbookSink> RecordReport(const std::filesystem::path& dump, char separator) {
  auto sink = std::make_unique<RecordingWorkbookSink>();
  ReportRequest request;
  request.program_folder = ZORVEL_PROGRAM_DIR;
  request.work_folder = dump.parent_path();
  request.file_name = PathToUtf8(dump.filename());
  request.passport = LoadPassportForFile(dump, Now()).value();
  request.decimal_separator = separator;
  Result<PreparedReport> prepared = PrepareReport(request);
  EXPECT_TRUE(prepared.ok()) << prepared.error().message;
  if (!prepared.ok()) return sink;
  ConversionRun run(std::move(*prepared), *sink, nullptr);
  EXPECT_TRUE(run.Run().ok()) << run.StatusText();
  return sink;
}

// Days from 30.12.1899 of a date openpyxl shows ("2017-12-25 08:45:30"), or
// days of a time ("15:11:07", "1 day, 2:03:04"); nothing for other texts.
std::optional<double> SerialOf(const std::string& shown) {
  int year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, days = 0;
  if (std::sscanf(shown.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hours, &minutes, &seconds) == 6) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    std::tm epoch{};
    epoch.tm_year = -1;
    epoch.tm_mon = 11;
    epoch.tm_mday = 30;
    double whole = std::round(std::difftime(timegm(&date), timegm(&epoch)) / 86400);
    return whole + (hours * 3600 + minutes * 60 + seconds) / 86400.0;
  }
  const char* clock = shown.c_str();
  if (const char* comma = std::strchr(clock, ','); comma != nullptr && std::strstr(clock, " day") != nullptr) {
    if (std::sscanf(clock, "%d", &days) != 1) return std::nullopt;
    clock = comma + 2;
  }
  if (std::sscanf(clock, "%d:%d:%d", &hours, &minutes, &seconds) == 3) {
    return days + (hours * 3600 + minutes * 60 + seconds) / 86400.0;
  }
  return std::nullopt;
}

// Every cell the recording run left in rows first..last of `sheet` is in the
// .xlsx as the spreadsheet stores it: texts as typed in (numbers and dates
// unless the cell is formatted as Text), numbers as numbers; empty values
// leave no cell.
void ExpectSameCells(const RecordingWorkbookSink& sink, const XlsxCells& xlsx, int sheet, int first, int last,
                     char separator, const std::string& context) {
  int mismatches = 0;
  for (const auto& [ref, value] : sink.Cells(sheet)) {
    if (ref.row < first || ref.row > last) continue;
    std::string a1 = FormatCellRef(ref);
    auto found = xlsx.find({sheet, a1});
    std::string got = found == xlsx.end() ? "(none)" : found->second.type + " " + found->second.value;
    std::string want;
    bool same = std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            want = "(none)";
            return found == xlsx.end();
          } else if constexpr (std::is_same_v<T, std::string>) {
            if (v.empty()) {
              want = "(none)";
              return found == xlsx.end() || found->second.value.empty();
            }
            TypedText typed = ReadTypedText(v, separator);
            bool text_cell = found != xlsx.end() && found->second.format == "@";
            if (typed.kind == TypedKind::kText || text_cell) {
              want = "s " + v;
              return found != xlsx.end() && found->second.type == "s" && found->second.value == v;
            }
            if (typed.kind == TypedKind::kNumber) {
              want = "n " + v;
              return found != xlsx.end() && found->second.type == "n" &&
                     std::strtod(found->second.value.c_str(), nullptr) == typed.value;
            }
            want = "d " + v;
            std::optional<double> serial = found == xlsx.end() ? std::nullopt : SerialOf(found->second.value);
            return found != xlsx.end() && found->second.type == "d" && serial && std::abs(*serial - typed.value) < 1e-6;
          } else if constexpr (std::is_same_v<T, float>) {
            want = "n " + std::to_string(v);
            return found != xlsx.end() && found->second.type == "n" &&
                   std::strtod(found->second.value.c_str(), nullptr) == static_cast<double>(v);
          } else {
            want = "n " + std::to_string(v);
            return found != xlsx.end() && found->second.type == "n" && found->second.value == std::to_string(v);
          }
        },
        value);
    if (!same && ++mismatches <= 10)
      ADD_FAILURE() << context << " sheet " << sheet << " " << a1 << ": want " << want << ", got " << got;
  }
  EXPECT_EQ(mismatches, 0) << context;
}

std::string Text(const XlsxCells& cells, int sheet, const std::string& a1) {
  auto found = cells.find({sheet, a1});
  return found == cells.end() ? std::string() : found->second.value;
}

const CounterField& Counter(DeviceModel model, std::string_view heading) {
  for (const CounterField& field : MapOf(model).counters) {
    if (field.heading == heading) return field;
  }
  throw std::runtime_error("no counter " + std::string(heading));
}

std::int32_t Int32At(const DumpImage& image, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | image[offset + static_cast<size_t>(i)];
  return static_cast<std::int32_t>(v);
}

struct ModelCase {
  DeviceModel model;
  std::uint64_t seed;
  std::vector<std::string> windows;  // of the .xlsx to compare with the recording
};

// A seed whose recorder version is (or is not) the given one.
std::uint64_t SeedWithVersion(DeviceModel model, const std::string& version, bool equal) {
  for (std::uint64_t seed = 1; seed < 200; ++seed) {
    if ((Simulate(model, seed, DumpKind::kRpk).passport[kRecorderVersionEntry] == version) == equal) return seed;
  }
  ADD_FAILURE() << "no seed";
  return 1;
}

TEST(ReportCli, EveryModelsReportHoldsTheCellsTheRulesDefine) {
  std::vector<ModelCase> cases = {
      {DeviceModel::kV5M, 11, {"1:1:40", "2:1:40", "3:1:40", "4:1:40"}},
      {DeviceModel::kV5B, 12, {"1:1:40", "2:1:12", "3:1:60", "4:1:12"}},
      {DeviceModel::kV5C, SeedWithVersion(DeviceModel::kV5C, "33", true), {"1:1:40", "2:1:12", "3:1:12", "4:1:12"}},
      {DeviceModel::kV5C, SeedWithVersion(DeviceModel::kV5C, "33", false), {"1:1:40", "4:1:12"}},
      {DeviceModel::kV3, 14, {"1:1:40", "2:1:12"}},
  };
  // Any other model: its passport sheet and a sheet for each of its ring tables.
  for (DeviceModel model : kAllModels) {
    if (std::ranges::any_of(cases, [model](const ModelCase& c) { return c.model == model; })) continue;
    ModelCase added{model, 11, {"1:1:40"}};
    for (std::size_t t = 0; t < MapOf(model).cycle_tables.size(); ++t)
      added.windows.push_back(std::to_string(t + 2) + ":1:40");
    cases.push_back(added);
  }
  TestFolder folder;
  std::vector<SimulatedDump> dumps;
  std::vector<std::filesystem::path> dump_paths;
  std::vector<Readout> readouts;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const ModelCase& c = cases[i];
    dumps.push_back(Simulate(c.model, c.seed, DumpKind::kRpk));
    dump_paths.push_back(folder.path() / (std::to_string(i) + " " + dumps.back().file_name));
    ASSERT_TRUE(WriteFileAtomically(dump_paths.back(), dumps.back().file_bytes).ok());
    readouts.push_back({folder.path() / ("отчет " + std::to_string(i) + ".xlsx"), c.windows});
    CliRun run = RunCli(folder, {"report", PathToUtf8(dump_paths.back()), "-o", PathToUtf8(readouts.back().xlsx),
                                 "--program-folder", ZORVEL_PROGRAM_DIR, "--decimal-separator", ",", "--no-register"});
    ASSERT_EQ(run.exit_code, 0) << dump_paths.back() << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("Отчет создан.\n"), std::string::npos) << run.out;
  }
  std::vector<XlsxCells> books = ReadReports(folder, readouts);

  for (size_t i = 0; i < std::size(cases); ++i) {
    const ModelCase& c = cases[i];
    const SimulatedDump& dump = dumps[i];
    XlsxCells& cells = books[i];
    std::string context = std::string(Designation(c.model)) + " seed " + std::to_string(c.seed);
    std::unique_ptr<RecordingWorkbookSink> recorded = RecordReport(dump_paths[i], ',');
    for (const std::string& window : c.windows) {
      int sheet = 0, first = 0, last = 0;
      ASSERT_EQ(std::sscanf(window.c_str(), "%d:%d:%d", &sheet, &first, &last), 3);
      ExpectSameCells(*recorded, cells, sheet, first, last, ',', context);
    }

    // The passport as the engineer saved it, long texts cut to the 49 bytes a
    // "Char" field reads; serial and registration numbers are texts with their
    // zeros, the dates dates.
    for (size_t entry = 0; entry < kPassportFieldCount; ++entry) {
      std::string expected = Cp1251ToUtf8(Utf8ToCp1251Lossy(dump.passport[entry]).substr(0, 49));
      const XlsxCell& cell = cells[{1, "B" + std::to_string(4 + entry)}];
      bool date = entry == 4 || entry == 15 || entry == 16;
      if (date && ReadTypedText(expected, ',').kind != TypedKind::kText) {
        EXPECT_EQ(cell.type, "d") << context << " entry " << entry;
        EXPECT_EQ(SerialOf(cell.value), ReadTypedText(expected, ',').value) << context << " entry " << entry;
      } else if (entry != 8) {  // the year of manufacture is a number
        EXPECT_EQ(cell.value, expected) << context << " entry " << entry;
        EXPECT_EQ(cell.format, "@") << context << " entry " << entry;
      }
    }
    // Counters where the simulator keeps them: the greater copy, a number.
    const CounterField& cycles = Counter(c.model, "Циклов нагружения всего");
    std::int32_t count = std::max(Int32At(dump.image, cycles.offset), Int32At(dump.image, cycles.second_offset));
    EXPECT_EQ((cells[{1, "B23"}].type), "n") << context;
    EXPECT_EQ(Text(cells, 1, "B23"), std::to_string(count)) << context;
    const CounterField& program = Counter(c.model, "Программа");
    std::string program_text(reinterpret_cast<const char*>(&dump.image[program.offset]), program.width);
    EXPECT_EQ(Text(cells, 1, "B29"), Cp1251ToUtf8(program_text.c_str())) << context;
    EXPECT_EQ((cells[{1, "B26"}].type), "n") << context << ": a scaled ShortInt is a number";
    if (c.model == DeviceModel::kV5C) {
      // Version 33 has a layout of its own in the version map, with its template.
      std::string heading =
          dump.passport[kRecorderVersionEntry] == "33" ? "Угол стрелы, град (целые)" : "Угол стрелы, град";
      EXPECT_EQ(Text(cells, 4, "E6"), heading) << context;
    }
  }
}

TEST(ReportCli, ForeignDumpIsReportedThroughAWorkingCopyInMemory) {
  TestFolder folder;
  auto program = folder.path() / "program";
  std::filesystem::create_directory(program);
  for (const auto& entry : std::filesystem::directory_iterator(ZORVEL_PROGRAM_DIR)) {
    if (entry.path().extension() != ".xlsx" || PathToUtf8(entry.path().filename()).find("5С") != std::string::npos) {
      if (entry.path().filename() != "zorvel-cli")
        std::filesystem::copy(entry.path(), program / entry.path().filename());
    }
  }
  SimulatedDump dump = Simulate(DeviceModel::kV5C, 21, DumpKind::kSai);
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "x.sai", dump.file_bytes).ok());
  CliRun run = RunCli(folder, {"report", PathToUtf8(folder.path() / "x.sai"), "-o",
                               PathToUtf8(folder.path() / "x.xlsx"), "--program-folder", PathToUtf8(program)});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_FALSE(std::filesystem::exists(program / "default.tmp"));
  XlsxCells cells = ReadReport(folder, folder.path() / "x.xlsx", {"1:4:5"});
  EXPECT_EQ(Text(cells, 1, "B4"), "ВИТ-5С");
  EXPECT_EQ(Text(cells, 1, "B5"), dump.passport[kRecorderVersionEntry]);
}

TEST(ReportCli, FailuresExitNonZeroWithTheStatusAndWriteNothing) {
  TestFolder folder;
  SimulatedDump dump = Simulate(DeviceModel::kV3, 5, DumpKind::kRpk);
  std::string dump_path = PathToUtf8(folder.path() / "d.rpk");
  ASSERT_TRUE(WriteFileAtomically(dump_path, dump.file_bytes).ok());
  std::string out = PathToUtf8(folder.path() / "r.xlsx");

  CliRun no_layout = RunCli(folder, {"report", dump_path, "-o", out, "--program-folder", PathToUtf8(folder.path())});
  EXPECT_EQ(no_layout.exit_code, 1);
  EXPECT_NE(no_layout.err.find("Нет библиотеки. Модель ВИТ-3"), std::string::npos) << no_layout.err;
  EXPECT_NE(no_layout.err.find("rpV3.dll\": нет такого файла или папки"), std::string::npos) << no_layout.err;

  // A layout whose field line lacks its cells: the status names file and line.
  Result<std::string> layout = EncodeLayoutText("ВИТ-3\tОтчет ВИТ-3.xlsx\nкомментарий\nполе\t1\t0\tInt\t4\n");
  ASSERT_TRUE(layout.ok());
  auto program = folder.path() / "program";
  std::filesystem::create_directory(program);
  std::filesystem::copy(std::filesystem::path(ZORVEL_PROGRAM_DIR) / PathFromUtf8("Отчет ВИТ-3.xlsx"), program);
  ASSERT_TRUE(WriteFileAtomically(program / "rpV3.dll", *layout).ok());
  CliRun bad_line = RunCli(folder, {"report", dump_path, "-o", out, "--program-folder", PathToUtf8(program)});
  EXPECT_EQ(bad_line.exit_code, 1);
  EXPECT_NE(bad_line.err.find("rpV3.dll\", строка 3 (счет строк с 1): нет столбца 7"), std::string::npos)
      << bad_line.err;

  CliRun missing = RunCli(folder, {"report", PathToUtf8(folder.path() / PathFromUtf8("нет.rpk")), "-o", out,
                                   "--program-folder", ZORVEL_PROGRAM_DIR});
  EXPECT_EQ(missing.exit_code, 1);

  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(RunCli(folder, {"report", dump_path}).exit_code, 2);
  EXPECT_EQ(RunCli(folder, {"report", dump_path, "-o", out, "--decimal-separator", ",,"}).exit_code, 2);
}

TEST(ReportCli, BatchReportsEveryDumpAndGoesOnPastFailures) {
  TestFolder folder;
  auto dumps = folder.path() / "dumps";
  std::filesystem::create_directory(dumps);
  ASSERT_TRUE(WriteFileAtomically(dumps / "a.rpk", Simulate(DeviceModel::kV5B, 1, DumpKind::kRpk).file_bytes).ok());
  ASSERT_TRUE(WriteFileAtomically(dumps / "a.pkd", Simulate(DeviceModel::kV3, 2, DumpKind::kPkd).file_bytes).ok());
  ASSERT_TRUE(WriteFileAtomically(dumps / "b.sai", std::string(1000, '\x55')).ok());  // no model recognised
  ASSERT_TRUE(WriteFileAtomically(dumps / "notes.txt", "x").ok());
  auto program = folder.path() / "program";
  std::filesystem::copy(ZORVEL_PROGRAM_DIR, program);

  CliRun run = RunCli(folder, {"report", "--batch", PathToUtf8(dumps), "--out-dir", PathToUtf8(folder.path() / "out"),
                               "--program-folder", PathToUtf8(program)});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("a.pkd: Отчет создан."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("a.rpk: Отчет создан."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("b.sai: Нет библиотеки."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Отчетов создано: 2 из 3"), std::string::npos) << run.out;
  // Names in the order of the dumps; the second "a" is numbered as the window
  // numbers its reports.
  EXPECT_NE(run.out.find("a.pkd: Отчет создан. -> " + PathToUtf8(folder.path() / "out" / "a.xlsx")), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("a.rpk: Отчет создан. -> " + PathToUtf8(folder.path() / "out" / "a (2).xlsx")),
            std::string::npos)
      << run.out;
  EXPECT_LT(run.out.find("a.pkd:"), run.out.find("a.rpk:"));
  EXPECT_LT(run.out.find("a.rpk:"), run.out.find("b.sai:"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out" / "b.xlsx"));
}

TEST(LayoutCli, InstalledLayoutsDecodeToTheirSourcesAndEncodingRefusesWhatCannotBeStored) {
  TestFolder folder;
  for (const char* name : {"rpV5M", "rpV5B", "rpV5C", "rpV5C_33", "rpV3"}) {
    CliRun decoded = RunCli(folder, {"layout", "decode", std::string(ZORVEL_PROGRAM_DIR) + "/" + name + ".dll"});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    EXPECT_EQ(decoded.out, ReadWholeFile(std::string(ZORVEL_SOURCE_DIR) + "/data/layouts/" + name + ".txt").bytes)
        << name;
  }
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "bad.txt", "строка\r\nеще ✓\r\n").ok());
  CliRun refused = RunCli(
      folder, {"layout", "encode", PathToUtf8(folder.path() / "bad.txt"), "-o", PathToUtf8(folder.path() / "bad.dll")});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("строка 2, позиция 5"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "bad.dll"));
}

}  // namespace
}  // namespace zorvel
