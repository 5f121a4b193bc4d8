/*
 * Reads a table's header line and the field lines after it, decodes the ring they describe and
 * writes it to the workbook as one array. All parsing and range checks come first, because the
 * later steps size memory and index lines and columns with these numbers. The checked values then
 * pass through a CycleTableShape to the decoder, and the decoded records are laid out as rows in
 * memory. Switching the sheet and writing the array come last, so a wrong line or a stop during
 * decoding leaves the workbook as it was.
 */
#include "report/cycle_table.h"

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "records/cycle_records.h"
#include "records/log_rows.h"
#include "report/layout_line.h"

namespace zorvel {
namespace {

// The defaults stay in place for members the field's kind does not use. Layout column 5 feeds
// either scale or bit, depending on the kind. shown_text points into the layout line's text and
// must not outlive it.
struct CycleFieldLine {
  std::int32_t offset = 0;
  std::optional<CycleFieldKind> kind;  // none: another type word, shown as an empty cell
  std::int32_t size = 0;
  double scale = 0;             // kInt
  int bit = 1;                  // kBin
  int shown_value = 0;          // kBin
  std::string_view shown_text;  // kBin: column 6 as written
  int column = 0;
};

// The letters are the ones the error texts use for these columns. first and last are views into
// the header line's text.
struct CycleHeader {
  std::int32_t pointer_offset = 0;  // P
  std::int32_t field_count = 0;     // F
  std::int32_t pointer_width = 0;   // W
  std::int32_t slot_count = 0;      // R
  std::int32_t sheet = 0;
  std::string_view first, last;
  std::int32_t record_size = 0;    // S
  std::int32_t checksum_last = 0;  // K
  std::int32_t base = 0;           // B
};

// For example, column 9 with value 40 gives "столбец 9 (размер записи S): 40 вне допустимых
// пределов (от 1 до 32)".
std::string OutOfRange(int column, std::string_view meaning, std::int64_t value, std::string_view allowed) {
  return "столбец " + std::to_string(column) + " (" + std::string(meaning) + "): " + std::to_string(value) +
         " вне допустимых пределов (" + std::string(allowed) + ")";
}

// Returns from the enclosing function when the column is missing or not a number, so it fits only
// functions returning a Result. The do block gives each use its own read_value.
#define ZORVEL_READ_INT(target, line, column, meaning)                     \
  do {                                                                     \
    Result<std::int32_t> read_value = (line).Integer((column), (meaning)); \
    if (!read_value.ok()) return read_value.error();                       \
    (target) = *read_value;                                                \
  } while (false)

// Converts every column before checking any range, so an unreadable column is reported ahead of a
// value out of range. lines_after is the number of layout lines below the header.
Result<CycleHeader> ReadHeader(const LayoutLine& line, std::int64_t lines_after) {
  CycleHeader h;
  ZORVEL_READ_INT(h.slot_count, line, 5, "число записей R");
  ZORVEL_READ_INT(h.field_count, line, 2, "число полей F");
  Result<std::string_view> first = line.Text(7, "первая ячейка");
  if (!first.ok()) return first.error();
  Result<std::string_view> last = line.Text(8, "последняя ячейка");
  if (!last.ok()) return last.error();
  h.first = *first;
  h.last = *last;
  ZORVEL_READ_INT(h.sheet, line, 6, "номер листа");
  ZORVEL_READ_INT(h.base, line, 11, "адрес записи 0 B");
  ZORVEL_READ_INT(h.record_size, line, 9, "размер записи S");
  ZORVEL_READ_INT(h.checksum_last, line, 10, "последний байт контрольной суммы K");
  ZORVEL_READ_INT(h.pointer_offset, line, 1, "адрес указателя P");
  ZORVEL_READ_INT(h.pointer_width, line, 4, "ширина указателя W");

  if (h.slot_count < 0) return Error{OutOfRange(5, "число записей R", h.slot_count, "не меньше 0")};
  if (h.field_count < 0) return Error{OutOfRange(2, "число полей F", h.field_count, "не меньше 0")};
  // Computed in 64 bits, since R + 1 alone can overflow 32. The negative checks above must come
  // first. With F = 9 a row has 10 cells, so R = 209714 still passes (2097150 of 2097152) and
  // 209715 is refused.
  if ((std::int64_t{h.slot_count} + 1) * (std::int64_t{h.field_count} + 1) > kMaxCycleTableCells) {
    return Error{"таблица " + std::to_string(std::int64_t{h.slot_count} + 1) + " × " +
                 std::to_string(std::int64_t{h.field_count} + 1) + " ячеек слишком велика (не более " +
                 std::to_string(kMaxCycleTableCells) + ")"};
  }
  // Lets ExportCycleTable index the F lines below the header without a bounds check of its own.
  if (h.field_count > lines_after) {
    return Error{"за строкой таблицы должно следовать строк полей: " + std::to_string(h.field_count) +
                 ", а в файле их только " + std::to_string(lines_after)};
  }
  if (h.record_size < 1 || h.record_size > kMaxCycleRecordSize) {
    return Error{OutOfRange(9, "размер записи S", h.record_size, "от 1 до 32")};
  }
  if (h.checksum_last < 0 || h.checksum_last > kMaxCycleChecksumLast) {
    return Error{OutOfRange(10, "последний байт контрольной суммы K", h.checksum_last, "от 0 до 31")};
  }
  if (h.base < 0) return Error{OutOfRange(11, "адрес записи 0 B", h.base, "не меньше 0")};
  // P is checked only for widths 4 and 8; another width is accepted here together with a negative
  // P.
  if ((h.pointer_width == 4 || h.pointer_width == 8) && h.pointer_offset < 0) {
    return Error{OutOfRange(1, "адрес указателя P", h.pointer_offset, "не меньше 0")};
  }
  return h;
}

// Columns 1 and 3 to 7 are required whatever the type, so even a field of an unknown type needs
// numbers in 1, 4, 5 and 7.
Result<CycleFieldLine> ReadFieldLine(const LayoutLine& line, std::int32_t field_count) {
  CycleFieldLine f;
  ZORVEL_READ_INT(f.offset, line, 1, "смещение поля");
  Result<std::string_view> type = line.Text(3, "тип поля");
  if (!type.ok()) return type.error();
  ZORVEL_READ_INT(f.size, line, 4, "размер поля");
  Result<double> scale = line.Decimal(5, "масштаб или номер бита");
  if (!scale.ok()) return scale.error();
  Result<std::string_view> shown = line.Text(6, "показываемое значение");
  if (!shown.ok()) return shown.error();
  f.shown_text = *shown;
  ZORVEL_READ_INT(f.column, line, 7, "столбец вывода");

  if (f.offset < 0) return Error{OutOfRange(1, "смещение поля", f.offset, "не меньше 0")};
  // The upper limit is inclusive because the table has F + 1 columns: F = 5 allows 0 to 5. Two
  // fields may name the same column.
  if (f.column < 0 || f.column > field_count) {
    return Error{OutOfRange(7, "столбец вывода", f.column, "от 0 до " + std::to_string(field_count))};
  }
  // A type matching none of the three keywords is no error: kind stays empty and the size goes
  // unchecked.
  if (*type == CycleFieldKeyword(CycleFieldKind::kInt)) {
    f.kind = CycleFieldKind::kInt;
    if (f.size < 0 || f.size > 4) return Error{OutOfRange(4, "размер поля", f.size, "от 0 до 4")};
    f.scale = *scale;
  } else if (*type == CycleFieldKeyword(CycleFieldKind::kDateTime)) {
    f.kind = CycleFieldKind::kDateTime;
    if (f.size < 0 || f.size > 6) return Error{OutOfRange(4, "размер поля", f.size, "от 0 до 6")};
  } else if (*type == CycleFieldKeyword(CycleFieldKind::kBin)) {
    f.kind = CycleFieldKind::kBin;
    // Column 5 was read as a fraction because kInt needs one, so a bit number must be shown to be
    // whole: 3 passes, 2,5 does not. The range is checked before the cast to int.
    if (*scale != std::floor(*scale) || *scale < 1 || *scale > 8) {
      return Error{"столбец 5 (номер бита): \"" + std::string(*line.Text(5, "")) + "\" не номер бита от 1 до 8"};
    }
    f.bit = static_cast<int>(*scale);
    // Only kBin needs column 6 to be a number; the other kinds keep it as text.
    std::optional<std::int32_t> shown_value = ParseLayoutInteger(f.shown_text);
    if (!shown_value || *shown_value < 0 || *shown_value > 255) {
      return Error{"столбец 6 (показываемое значение): \"" + std::string(f.shown_text) + "\" не число от 0 до 255"};
    }
    f.shown_value = *shown_value;
  }
  return f;
}

#undef ZORVEL_READ_INT

// Passes on only what decoding needs; sheet, cells, output columns and shown texts stay with the
// report. The fields keep their order, which ties them to columns and shown later.
CycleTableShape ShapeOf(const CycleHeader& h, const std::vector<CycleFieldLine>& fields) {
  CycleTableShape shape;
  shape.pointer_offset = h.pointer_offset;
  shape.pointer_width = h.pointer_width;
  shape.slot_count = h.slot_count;
  shape.record_size = h.record_size;
  shape.checksum_last = h.checksum_last;
  shape.base = h.base;
  for (const CycleFieldLine& f : fields) shape.fields.push_back({f.offset, f.kind, f.size, f.scale, f.bit, f.shown_value});
  return shape;
}

}  // namespace

Result<void> ExportCycleTable(ReportContext& ctx) {
  const std::vector<std::string>& lines = ctx.Lines();
  const int header_index = ctx.LineIndex();
  // Signed arithmetic: 20 lines with the header at index 12 leave 7, and a header on the last line
  // leaves 0.
  const std::int64_t lines_after = static_cast<std::int64_t>(lines.size()) - header_index - 1;
  LayoutLine header_line(lines[static_cast<size_t>(header_index)]);
  Result<CycleHeader> header = ReadHeader(header_line, lines_after);
  if (!header.ok()) return header.error();
  const CycleHeader& h = *header;

  std::vector<LayoutLine> field_lines;
  std::vector<CycleFieldLine> fields;
  field_lines.reserve(static_cast<size_t>(h.field_count));
  for (int n = 0; n < h.field_count; ++n) {
    field_lines.emplace_back(lines[static_cast<size_t>(header_index + 1 + n)]);
    Result<CycleFieldLine> field = ReadFieldLine(field_lines.back(), h.field_count);
    if (!field.ok()) {
      // Moves to the faulty field line so that the caller's message names it; a header error
      // leaves the index on the header.
      ctx.SetLineIndex(header_index + 1 + n);
      return field.error();
    }
    fields.push_back(*field);
  }

  CellArray table(static_cast<size_t>(h.slot_count) + 1, static_cast<size_t>(h.field_count) + 1);
  // The stop is polled at steps 0, 4096, 8192 and so on, which keeps its cost low in a long ring.
  // An empty result means the user stopped.
  const auto records = DecodeCycleTable(ShapeOf(h, fields), ctx.Source(),
                                        [&ctx](int step, int) { return step % 4096 != 0 || !ctx.StopRequested(); });
  if (!records) return Error{"остановлено"};
  const char separator = ctx.DecimalSeparator();
  // Both lists run parallel to fields, entry n belonging to field n.
  std::vector<int> columns;
  std::vector<std::string_view> shown;
  for (const CycleFieldLine& f : fields) {
    columns.push_back(f.column);
    shown.push_back(f.shown_text);
  }
  for (std::size_t row = 0; row < records->size(); ++row) WriteRow((*records)[row], columns, shown, table[row], separator);

  if (Result<void> used = ctx.UseSheet(h.sheet); !used.ok()) return used;
  if (Result<void> written = ctx.WriteArray(h.first, h.last, table); !written.ok()) return written;
  // Moves past the table only after a successful write: header 12 with 5 fields gives 18.
  ctx.SetLineIndex(header_index + 1 + h.field_count);
  return Ok();
}

}  // namespace zorvel
