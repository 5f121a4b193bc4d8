#pragma once
// A conversion run against the recording sink, with a dump written into a test
// folder: tests put bytes into the dump, give field lines and look at the
// calls, the cells and the statuses the run produced.
#include <atomic>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/file_io.h"
#include "dump/dump_format.h"
#include "report/conversion_run.h"
#include "spreadsheet/recording_sink.h"
#include "test_folder.h"

namespace zorvel {

// Joins columns with tabs.
inline std::string Tabs(std::initializer_list<std::string> columns) {
  std::string line;
  for (const std::string& c : columns) {
    if (&c != columns.begin()) line.push_back('\t');
    line += c;
  }
  return line;
}

// A scalar field line: name, A, B, type, W, scale, sheet, first, last, prefix,
// separator, suffix.
inline std::string Field(const std::string& offset, const std::string& type, const std::string& width,
                         const std::string& scale = "1", const std::string& sheet = "1", const std::string& cell = "A1",
                         const std::string& second = "0") {
  return Tabs({"поле", offset, second, type, width, scale, sheet, cell, cell, "<", ".", ">"});
}

struct RunOutcome {
  bool ok = false;
  std::string status;
  std::vector<std::pair<std::string, int>> progress;
  std::vector<std::string> trace;
};

class RunFixture {
 public:
  RunFixture() : dump(kRpkFileSize, 0) {}

  void Put(std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) dump.at(offset++) = b;
  }

  std::filesystem::path LayoutPath() const { return folder.path() / "rpTest.dll"; }

  // Lines 0 and 1 are added: the header naming "Отчет.xlsx" and a comment.
  RunOutcome Run(const std::vector<std::string>& field_lines) {
    std::vector<std::string> lines = {Tabs({"ВИТ", "Отчет.xlsx"}), "поля"};
    lines.insert(lines.end(), field_lines.begin(), field_lines.end());
    return RunLayout(lines);
  }

  RunOutcome RunLayout(std::vector<std::string> lines) {
    if (write_dump) {
      std::ofstream(folder.path() / "d.rpk", std::ios::binary)
          .write(reinterpret_cast<const char*>(dump.data()), static_cast<std::streamsize>(dump.size()));
    }
    PreparedReport report;
    report.program_folder = folder.path();
    report.source_path = folder.path() / "d.rpk";
    report.layout_path = LayoutPath();
    report.layout_lines = std::move(lines);
    report.model_designation = model;
    report.recorder_version = version;
    report.decimal_separator = separator;
    RunOutcome outcome;
    ConversionRun run(
        std::move(report), sink,
        [&outcome](std::string_view status, int progress) { outcome.progress.emplace_back(status, progress); }, &stop);
    outcome.ok = run.Run().ok();
    outcome.status = run.StatusText();
    outcome.trace = sink.Trace();
    return outcome;
  }

  TestFolder folder;
  RecordingWorkbookSink sink;
  std::vector<std::uint8_t> dump;
  bool write_dump = true;
  std::string model = "ВИТ-5С";
  std::string version = "1.0";
  char separator = '.';
  std::atomic<bool> stop{false};
};

}  // namespace zorvel
