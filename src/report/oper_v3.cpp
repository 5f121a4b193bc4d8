// ВИТ-3: a ring without a stored pointer. The newest record is found by its
// clock; the rows then run from the record after it round to the newest.
#include <cstdint>
#include <string>
#include <vector>

#include "dump/bytes.h"
#include "dump/models/v3.h"
#include "report/number_format.h"
#include "report/oper_cells.h"
#include "report/oper_exporters.h"
#include "dump/ring_pointer.h"
#include "records/v3_clock.h"

namespace zorvel {
namespace {

using oper_ranges::kV3Oper;
using v3::kOperLog;

static_assert(kOperLog.count <= kV3Oper.rows);

// Records before this instant never count as the newest.
constexpr std::int64_t kOldestNewest = ClockOrder(1999, 1, 1, 0, 0, 0);

std::string HighNibbleText(std::uint8_t b) { return std::to_string(b >> 4); }
std::string LowNibbleText(std::uint8_t b) { return std::to_string(b & 0x0F); }

void DecodeRecord(RecordBytes r, std::string clock_text, CellRow& row, char sep) {
  row[0] = std::move(clock_text);
  // A 10-bit value: byte 7 and the two low bits of byte 8.
  row[1] = FormatGeneral(static_cast<double>(r[7] + 256 * (r[8] & 3)) / 10.0, sep);
  row[2] = ScaledText(S16At(r, 5), 2, sep);
  row[3] = ScaledText(S16At(r, 13), 2, sep);
  row[4] = ScaledText(S16At(r, 11), 1, sep);
  row[5] = ScaledText(S16At(r, 9), 1, sep);
  row[6] = ScaledText(S16At(r, 15), 2, sep);
  row[7] = IntegerText(r[21]);
  PutFlags(row, 8, r[17]);
  PutFlags(row, 16, r[18]);
  PutFlags(row, 24, r[20]);
  row[32] = HighNibbleText(r[19]);
  row[33] = LowNibbleText(r[19]);
  row[34] = HighNibbleText(r[22]) + LowNibbleText(r[22]);
}

}  // namespace

Result<void> ExportOperV3(ReportContext& ctx) {
  return ExportOperV3(ctx, V3ClockReference(ctx.ReadingTime(), ctx.RequestTime()));
}

Result<void> ExportOperV3(ReportContext& ctx, const LocalDateTime& now) {
  CellArray values = MakeTransferArray(kV3Oper);
  if (auto switched = ctx.UseSheet(kV3Oper.sheet); !switched) return switched;

  const auto size = static_cast<std::size_t>(kOperLog.record_size);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kOperLog.Bytes()));
  ctx.ReadAt(kOperLog.offset, bytes);
  const RecordBytes all(bytes);
  auto record_at = [&](int n) { return all.subspan(static_cast<std::size_t>(n) * size, size); };

  // First pass: each valid record's clock, and the newest of them. Among equal
  // clocks the first in storage order stays the newest.
  std::vector<V3RecordClock> clocks(static_cast<std::size_t>(kOperLog.count));
  std::vector<bool> valid(clocks.size());
  std::int64_t newest_order = kOldestNewest;
  int newest = 0;
  for (int n = 0; n < kOperLog.count; ++n) {
    if (ctx.StopRequested()) return Error{std::string(kReportStoppedText)};
    RecordBytes record = record_at(n);
    if (!RecordSumIsValid(record)) continue;
    const auto index = static_cast<std::size_t>(n);
    valid[index] = true;
    clocks[index] = ReconstructV3Clock(record.first<5>(), now);
    if (clocks[index].real_date && clocks[index].order > newest_order) {
      newest_order = clocks[index].order;
      newest = n;
    }
  }

  // Second pass: from the record after the newest round to the newest.
  const char sep = ctx.DecimalSeparator();
  const int start = newest + 1 == kOperLog.count ? 0 : newest + 1;
  std::size_t row = 0;
  for (int step = 0; step < kOperLog.count; ++step) {
    if (ctx.StopRequested()) return Error{std::string(kReportStoppedText)};
    const int n = RingSlotAt(start, step, kOperLog.count);
    const auto index = static_cast<std::size_t>(n);
    if (!valid[index]) continue;
    DecodeRecord(record_at(n), std::move(clocks[index].text), values[row++], sep);
  }

  ctx.ShowProgress(100);
  return ctx.WriteArray(kV3Oper.first, kV3Oper.last, values);
}

}  // namespace zorvel
