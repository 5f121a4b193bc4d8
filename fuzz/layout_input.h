#pragma once
// One layout input: a layout text (cp1251) up to the first zero byte, then the
// dump. The text is stored the way the layout tool stores it, read back through
// ReadLayoutFile, every line's columns are read as every handler reads them, and
// a whole conversion runs on a sink that keeps nothing. The run may end with an error
// status; it must never crash, hang or allocate without bound, and a run that
// fails must leave the workbook aborted, one that succeeds finished. Shared by
// the fuzz target and the regression test that replays its findings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp1251.h"
#include "dump/device_model.h"
#include "dump/dump_format.h"
#include "dump/text_slot.h"
#include "null_sink.h"
#include "report/conversion_run.h"
#include "report/layout_file.h"
#include "report/layout_line.h"
#include "report/layout_scramble.h"
#include "report/layout_text.h"
#include "scratch_folder.h"

namespace zorvel::fuzz {

// Far below the sink's real bound, which the recording sink's own tests cover:
// a run that fills millions of cells would only slow the fuzzer down.
inline constexpr std::int64_t kFuzzMaxCells = 200'000;

// Empty when all is well, else what went wrong.
inline std::string ExerciseLayout(std::span<const std::uint8_t> input, const std::filesystem::path& folder) {
  const std::string_view all(reinterpret_cast<const char*>(input.data()), input.size());
  const std::size_t zero = all.find('\0');
  const std::string_view text = all.substr(0, zero);
  const std::string_view dump = zero == std::string_view::npos ? std::string_view{} : all.substr(zero + 1);

  // Any stored bytes decode. Byte by byte, so the text and its end stand for
  // the whole input; the dump behind them would only make each run longer.
  (void)DecodeLayoutBytes(all.substr(0, zero == std::string_view::npos ? zero : zero + 1));

  std::string stored;
  stored.reserve(text.size());
  for (char c : text) stored.push_back(static_cast<char>(*EncodeLayoutByte(static_cast<std::uint8_t>(c))));
  const std::filesystem::path layout_path = folder / "layout.dll";
  const std::filesystem::path dump_path = folder / "dump.rpk";
  PutFile(layout_path, stored);
  PutFile(dump_path, dump);

  LayoutReadOutcome layout = ReadLayoutFile(layout_path);
  if (!layout.ok) return "ReadLayoutFile failed on a readable file: " + layout.error.message;
  if (layout.lines != SplitLayoutLines(Cp1251ToUtf8(text))) return "layout lines differ from the text's lines";
  for (const std::string& line : layout.lines) {
    LayoutLine columns(line);
    for (int column = -1; column <= columns.ColumnCount(); ++column) {
      (void)columns.Text(column, "колонка");
      (void)columns.Integer(column, "колонка");
      (void)columns.Decimal(column, "колонка");
    }
  }

  const std::span<const std::uint8_t> dump_bytes(reinterpret_cast<const std::uint8_t*>(dump.data()), dump.size());
  PreparedReport report;
  report.program_folder = folder;
  report.source_path = dump_path;
  report.layout_path = layout_path;
  report.layout_lines = std::move(layout.lines);
  std::optional<DeviceModel> model = RecogniseModel(dump_bytes);
  report.model_designation = model ? std::string(Designation(*model)) : std::string();
  report.recorder_version = ReadTextSlot(dump_bytes, kPassportSlots[1]);
  report.decimal_separator = input.size() % 2 == 0 ? ',' : '.';

  NullWorkbookSink sink(kFuzzMaxCells);
  ConversionRun run(std::move(report), sink, nullptr);
  const bool ok = run.Run().ok();
  if (ok && (!sink.Finished() || sink.Aborted())) return "a successful run did not finish the workbook";
  if (!ok && sink.Finished()) return "a failed run finished the workbook";
  if (!ok && sink.IsOpen() && !sink.Aborted()) return "a failed run left the workbook open";
  if (run.StatusText().empty()) return "the run left no status";
  return {};
}

}  // namespace zorvel::fuzz
