#pragma once
// What a field handler (scalar converter, cycle table export, operational
// exporters) sees of a running conversion: the source dump by absolute offset,
// the run's own copies of the window values, the worksheet in use, progress and
// status, and the range writes. ConversionRun implements it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/local_time.h"
#include "base/result.h"
#include "spreadsheet/workbook_sink.h"

namespace zorvel {

class ReportContext {
 public:
  virtual ~ReportContext() = default;

  // The whole source (laid out as an .rpk file), for the decoders (records/),
  // which read by offset and take bytes beyond its end as zero.
  virtual std::span<const std::uint8_t> Source() const = 0;
  std::int64_t SourceSize() const { return static_cast<std::int64_t>(Source().size()); }

  // Copies taken when the run started.
  virtual const std::string& RecorderVersion() const = 0;   // passport entry 1, UTF-8
  virtual const std::string& ModelDesignation() const = 0;  // passport entry 0
  virtual const std::string& ReadingTime() const = 0;       // passport entry 16, "dd.mm.yyyy hh:mm"
  // When the report was asked for: what a dump without a reading time of its
  // own is dated against.
  virtual const LocalDateTime& RequestTime() const = 0;
  virtual char DecimalSeparator() const = 0;

  // The layout lines (UTF-8) and the index of the line being processed.
  virtual const std::vector<std::string>& Lines() const = 0;
  virtual int LineIndex() const = 0;
  virtual void SetLineIndex(int index) = 0;

  // Release the current worksheet and select `number` when it differs from the
  // one in use; nothing when it is the same.
  virtual Result<void> UseSheet(int number) = 0;
  virtual int SheetNumber() const = 0;

  // ShowProgress: status text and progress (0..100) reach the user.
  virtual void SetStatus(std::string_view text) = 0;
  virtual void ShowProgress(int progress) = 0;

  virtual Result<void> WriteValue(std::string_view first, std::string_view last, const CellValue& value) = 0;
  virtual Result<void> WriteArray(std::string_view first, std::string_view last, const CellArray& values) = 0;
  // What the template shows in a cell of the worksheet in use ("" for none).
  virtual std::string TemplateText(std::string_view cell) = 0;

  // True once the user asked the report to stop; long loops check it.
  virtual bool StopRequested() const = 0;
};

}  // namespace zorvel
