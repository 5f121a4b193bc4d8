#pragma once
// One workbook input: the .xlsx template reader and writer (XlsxWorkbookSink) on
// any archive. The first byte chooses the form of the rest: even, the archive's
// own bytes (broken zip, huge declared sizes, ".." names); odd, parts that the
// harness packs into a sound zip, so that mutations reach the XML inside: each
// part is "\n--part:" NAME "\n" CONTENT. The sink opens the template, writes a
// text, a number and an array on the first two sheets and finishes; a report it
// says it wrote must open again as a template. Shared by the fuzz target and
// the regression test that replays its findings.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8_path.h"
#include "scratch_folder.h"
#include "spreadsheet/xlsx_workbook_sink.h"

namespace zorvel::fuzz {

inline constexpr std::string_view kPartMark = "\n--part:";

inline bool PackParts(std::string_view text, const std::filesystem::path& path) {
  int error = 0;
  zip_t* archive = zip_open(PathToUtf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return false;
  std::size_t pos = text.find(kPartMark);
  while (pos != std::string_view::npos) {
    const std::size_t name_begin = pos + kPartMark.size();
    const std::size_t next = text.find(kPartMark, name_begin);
    std::string_view part = text.substr(name_begin, next == std::string_view::npos ? text.npos : next - name_begin);
    const std::size_t eol = part.find('\n');
    const std::string name(part.substr(0, eol));
    const std::string_view content = eol == std::string_view::npos ? std::string_view{} : part.substr(eol + 1);
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (source != nullptr && zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW) < 0) {
      zip_source_free(source);
    }
    pos = next;
  }
  // The buffers are read here, while `text` is still alive.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  return true;
}

// Small enough that a template of a few megabytes exercises the bound.
inline XlsxLimits FuzzLimits() {
  XlsxLimits limits;
  limits.max_template_unpacked_bytes = 8u << 20;
  limits.max_written_cells = 10'000;
  return limits;
}

inline void FillSomeCells(XlsxWorkbookSink& sink) {
  for (int sheet : {1, 2}) {
    if (!sink.SelectSheet(sheet).ok()) continue;
    (void)sink.WriteValue("B4", "B4", CellValue{std::string("ВИТ-5М <&\"'>")});
    (void)sink.WriteValue("C2", "D3", CellValue{1.5f});
    (void)sink.WriteValue("A1", "A1", CellValue{std::int32_t{7}});
    const CellArray rows = {{std::string("x"), 2.25f, CellValue{}},
                            {std::string("x"), 2.25f, CellValue{}},
                            {std::string("x"), 2.25f, CellValue{}}};
    (void)sink.WriteArray("E10", "G12", rows);
    sink.ReleaseSheet();
  }
}

// Empty when all is well, else what went wrong.
inline std::string ExerciseWorkbook(std::span<const std::uint8_t> input, const std::filesystem::path& folder) {
  if (input.empty()) return {};
  const std::string_view rest(reinterpret_cast<const char*>(input.data()) + 1, input.size() - 1);
  const std::filesystem::path template_path = folder / "template.xlsx";
  const std::filesystem::path report_path = folder / "report.xlsx";
  std::error_code ec;
  std::filesystem::remove(report_path, ec);
  if (input[0] % 2 == 0) {
    PutFile(template_path, rest);
  } else if (!PackParts(rest, template_path)) {
    return {};
  }

  XlsxWorkbookSink sink(report_path, FuzzLimits());
  if (!sink.OpenTemplate(template_path).ok()) {
    if (std::filesystem::exists(report_path, ec)) return "a refused template left a report behind";
    return {};
  }
  FillSomeCells(sink);
  if (!sink.Finish().ok()) {
    if (std::filesystem::exists(report_path, ec)) return "a failed report left a file behind";
    return {};
  }
  XlsxWorkbookSink again(folder / "again.xlsx", FuzzLimits());
  Result<void> reopened = again.OpenTemplate(report_path);
  if (!reopened.ok()) return "the written report does not open again: " + reopened.error().message;
  again.Abort();
  return {};
}

}  // namespace zorvel::fuzz
