// Every save of the program against the faults of a real disk: a folder the
// user may not write, a full file system, a process killed in the middle. The
// previous file must stay as it was, the error must name the file, nothing may
// be reported as saved, and no half-written file may be left in the folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>

#include "base/file_io.h"
#include "base/ini_file.h"
#include "base/utf8_path.h"
#include "child_process.h"
#include "dump/rpk_file.h"
#include "dump/transfer_checksum.h"
#include "emulated_reading.h"
#include "spreadsheet/xlsx_workbook_sink.h"
#include "spreadsheet/xlsx_zip.h"
#include "test_folder.h"
#include "workbook_input.h"
#include "workspace/settings.h"

namespace zorvel {
namespace {

using ::testing::HasSubstr;

constexpr std::string_view kPrevious = "previous version of the file";

PassportFields PassportOfVersion(int version) {
  PassportFields fields;
  fields[kModelEntry] = "ВИТ-5М";
  fields[kCraneModelEntry] = "КС-45717 версия " + std::to_string(version);
  return fields;
}

std::string MinimalTemplate() {
  const std::string types =
      R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
      R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
      R"(</Types>)";
  const std::string root_rels =
      R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
      R"(</Relationships>)";
  const std::string workbook =
      R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
      R"(<sheet name="S1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  const std::string rels =
      R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(</Relationships>)";
  const std::string sheet =
      R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<sheetData/></worksheet>)";
  std::string parts;
  for (auto [name, text] : {std::pair{"[Content_Types].xml", &types},
                            {"_rels/.rels", &root_rels},
                            {"xl/workbook.xml", &workbook},
                            {"xl/_rels/workbook.xml.rels", &rels},
                            {"xl/worksheets/sheet1.xml", &sheet}}) {
    parts += std::string(fuzz::kPartMark) + name + "\n" + *text;
  }
  return parts;
}

// One save of the program. `inputs` is a folder every user may read, holding
// what the save reads; `folder` the folder it saves into.
struct Saver {
  const char* name;
  const char* file_name;
  // Lays down what the save reads: in `inputs`, and in `folder` (files of the
  // program folder the save needs besides its target).
  std::function<void(const std::filesystem::path& inputs, const std::filesystem::path& folder)> setup;
  // Ok only when the save says it is done.
  std::function<Result<void>(const std::filesystem::path& folder, const std::filesystem::path& inputs, int version)>
      save;
  // Whether the file is a complete saved version (0 or 1).
  std::function<bool(const std::filesystem::path& file)> complete;
};

void PrintTo(const Saver& saver, std::ostream* os) { *os << saver.name; }

bool FileIs(const std::filesystem::path& file, std::string_view bytes) {
  ReadOutcome read = ReadWholeFile(file);
  return read.ok && read.bytes == bytes;
}

const Saver kSavers[] = {
    {"Rpk", "КС-45717 №1 01.02.2024 10-00.rpk", nullptr,
     [](const auto& folder, const auto&, int v) {
       return WriteRpkFile(folder / PathFromUtf8("КС-45717 №1 01.02.2024 10-00.rpk"), ImageOfVersion(v),
                           PassportOfVersion(v));
     },
     [](const auto& file) {
       return FileIs(file, BuildRpkBytes(ImageOfVersion(0), PassportOfVersion(0))) ||
              FileIs(file, BuildRpkBytes(ImageOfVersion(1), PassportOfVersion(1)));
     }},
    {"Settings", kSettingsFileName, nullptr,
     [](const auto& folder, const auto&, int v) {
       Settings settings;
       settings.view_style = v;
       settings.work_folder = "/home/инженер/дампы/" + std::string(3000, 'x');
       return SaveSettings(folder, settings);
     },
     [](const auto& file) {
       ReadOutcome read = ReadWholeFile(file);
       if (!read.ok) return false;
       IniFile ini = IniFile::Parse(read.bytes);
       return ini.GetInt(kSettingsSection, kKeyViewStyle, -1) >= 0 &&
              ini.GetString(kSettingsSection, kKeyWorkFolder, "").size() > 3000;
     }},
    {"Report", "report.xlsx",
     [](const auto& inputs, const auto&) { ASSERT_TRUE(fuzz::PackParts(MinimalTemplate(), inputs / "t.xlsx")); },
     [](const auto& folder, const auto& inputs, int v) -> Result<void> {
       XlsxWorkbookSink sink(folder / "report.xlsx");
       if (auto r = sink.OpenTemplate(inputs / "t.xlsx"); !r.ok()) return r;
       if (auto r = sink.SelectSheet(1); !r.ok()) return r;
       const std::string text = "версия " + std::to_string(v) + std::string(5000, '.');
       if (auto r = sink.WriteValue("A1", "A1", CellValue{text}); !r.ok()) return r;
       return sink.Finish();
     },
     [](const auto& file) {
       auto package = ZipPackage::Open(file, 1 << 20);
       if (!package.ok()) return false;
       Result<std::string> sheet = (*package)->Read("xl/worksheets/sheet1.xml");
       return sheet.ok() &&
              (sheet->find("версия 0") != std::string::npos || sheet->find("версия 1") != std::string::npos);
     }},
    {"AcquisitionWorkingCopy", "default.tmp", nullptr,
     [](const auto& folder, const auto&, int v) { return ReadWithEmulator(folder, v); },
     [](const auto& file) {
       const DumpImage first = ImageOfVersion(0), second = ImageOfVersion(1);
       return FileIs(file, std::string(first.begin(), first.end())) ||
              FileIs(file, std::string(second.begin(), second.end()));
     }},
};

std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.insert(entry.path().filename());
  return names;
}

// The save must fail, say which file, and leave the folder as it was. Empty
// when it did, else what went wrong; runs in the child.
std::string CheckRefused(const Saver& saver, const std::filesystem::path& folder, const std::filesystem::path& inputs) {
  const std::filesystem::path target = folder / saver.file_name;
  const std::set<std::string> before = Names(folder);
  Result<void> saved = saver.save(folder, inputs, 1);
  std::string problems;
  if (saved.ok())
    problems += "the save reported success; ";
  else if (saved.error().message.find(Quoted(target)) == std::string::npos) {
    problems += "the error does not name the file: " + saved.error().message + "; ";
  }
  if (!FileIs(target, kPrevious)) problems += "the previous file changed; ";
  if (Names(folder) != before) problems += "files were left in the folder; ";
  return problems;
}

class SaveFaults : public ::testing::TestWithParam<Saver> {
 protected:
  void SetUp() override {
    // The nobody user must reach both folders.
    ::chmod(inputs_.path().c_str(), 0755);
    ::chmod(folder_.path().c_str(), 0755);
    if (GetParam().setup) GetParam().setup(inputs_.path(), folder_.path());
    ASSERT_TRUE(WriteFileAtomically(Target(), kPrevious));
  }
  std::filesystem::path Target() const { return folder_.path() / GetParam().file_name; }

  TestFolder inputs_;
  TestFolder folder_;
};

TEST_P(SaveFaults, SavesWhenNothingIsWrong) {
  Result<void> saved = GetParam().save(folder_.path(), inputs_.path(), 0);
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_TRUE(GetParam().complete(Target()));
}

TEST_P(SaveFaults, ReadOnlyFolderKeepsThePreviousFile) {
  folder_.MakeReadOnly();
  ChildAnswer answer = RunInChild(
      [&] {
        std::string reason = BecomeNobody();
        if (reason.empty() && folder_.WritableDespiteMode()) reason = "the folder stays writable";
        return reason;
      },
      [&] { return CheckRefused(GetParam(), folder_.path(), inputs_.path()); });
  ASSERT_FALSE(answer.not_made) << "the condition cannot be made here: " << answer.text;
  EXPECT_EQ(answer.text, "");
}

TEST_P(SaveFaults, FileSizeLimitKeepsThePreviousFile) {
  ChildAnswer answer = RunInChild([] { return LimitFileSize(64); },
                                  [&] { return CheckRefused(GetParam(), folder_.path(), inputs_.path()); });
  ASSERT_FALSE(answer.not_made) << "the condition cannot be made here: " << answer.text;
  EXPECT_EQ(answer.text, "");
}

// A small file system filled up where one can be mounted; elsewhere (a
// container) the kernel answers each write to a file with ENOSPC.
TEST_P(SaveFaults, FullFileSystemKeepsThePreviousFile) {
  bool mounted = false;
  ChildAnswer answer = RunInChild(
      [&] {
        const std::string no_mount = MountSmallTmpfs(folder_.path());
        mounted = no_mount.empty();
        if (mounted) return std::string();
        const std::string no_filter = FailFileWritesAsFull();
        return no_filter.empty() ? no_filter : no_mount + "; " + no_filter;
      },
      [&]() -> std::string {
        if (mounted) {
          // The mount hides the folder's files: lay them down again.
          if (GetParam().setup) GetParam().setup(inputs_.path(), folder_.path());
          if (!WriteFileAtomically(Target(), kPrevious).ok()) return "no previous file";
          FillUp(folder_.path());
        }
        std::string problems = CheckRefused(GetParam(), folder_.path(), inputs_.path());
        return problems.empty() ? problems : (mounted ? "full tmpfs: " : "writes refused: ") + problems;
      });
  ASSERT_FALSE(answer.not_made) << "the condition cannot be made here: " << answer.text;
  EXPECT_EQ(answer.text, "");
}

// A kill can land anywhere. Only between naming the new data and the rename
// does it leave something: that writer's hidden ".NAME.PID-N" beside the
// target, and the next save of the same target removes it.
TEST_P(SaveFaults, KilledMidSaveLeavesAWholeFileAndTheNextSaveClearsUp) {
  const std::set<std::string> before = Names(folder_.path());
  const std::string temporary_prefix = "." + std::string(GetParam().file_name) + ".";
  for (int delay_ms : {1, 4, 9, 20, 45, 90}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int version = 0;; version ^= 1) (void)GetParam().save(folder_.path(), inputs_.path(), version);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(FileIs(Target(), kPrevious) || GetParam().complete(Target())) << "killed after " << delay_ms << " ms";
    for (const std::string& name : Names(folder_.path())) {
      if (before.count(name) > 0) continue;
      EXPECT_EQ(name.rfind(temporary_prefix + std::to_string(pid) + "-", 0), 0u)
          << "killed after " << delay_ms << " ms: " << name;
    }
  }
  Result<void> saved = GetParam().save(folder_.path(), inputs_.path(), 0);
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_TRUE(GetParam().complete(Target()));
  EXPECT_EQ(Names(folder_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveFaults, ::testing::ValuesIn(kSavers),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace zorvel
