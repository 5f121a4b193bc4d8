// bench_report_floor TEMPLATE DUMP OUT: the least work a full ВИТ-5С report
// can be made with, for side_by_side.sh to time beside the report command.
// It reads the template, decodes the dump's three logs into their records,
// writes the cells of the three log sheets as sheet XML of the same form the
// report writes (a reference, a style and a value per cell) and the chart
// caches as chart XML, compresses those parts at the report's deflate level,
// and writes the template's bytes and the compressed parts to OUT. OUT is no
// workbook: the package around the parts is left out, as are the passport
// and every step that only checks or looks up. Prints the bytes of XML
// written and of OUT, to be held against the report's own parts.
#include <libdeflate.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/utf8_path.h"
#include "records/v5c_records.h"
#include "spreadsheet/cell_ref.h"
#include "spreadsheet/xlsx_zip.h"

namespace {

using namespace zorvel;

int FromBcd(std::uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// Days from 30.12.1899 of a two-digit-year date, and the time as the fraction.
double Serial(const BcdDate& date, const BcdTime* time) {
  const int y = 2000 + FromBcd(date.year), m = FromBcd(date.month), d = FromBcd(date.day);
  const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
  const long julian = d + (153 * mm + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
  double serial = static_cast<double>(julian - 2415019);
  if (time != nullptr) {
    serial += (FromBcd(time->hour) * 3600 + FromBcd(time->minute) * 60 + FromBcd(time->second)) / 86400.0;
  }
  return serial;
}

class SheetXml {
 public:
  // Room for the cells of `rows` rows of `columns` cells, told at once.
  SheetXml(std::size_t rows, std::size_t columns) { xml_.reserve(rows * (columns * 24 + 16)); }
  void Row(int row) {
    row_ = row;
    column_ = 0;
    if (row_open_) xml_ += "</row>";
    xml_ += "<row r=\"";
    Integer(row);
    xml_ += "\">";
    row_open_ = true;
  }
  void Cell(double value, int style) {
    Reference(style);
    Number(value);
    xml_ += "</v></c>";
  }
  void Cell(const Scaled& value, int style) { Cell(value.value(), style); }
  void Flags(std::uint8_t bits) {
    for (int bit = 7; bit >= 0; --bit) {
      Reference(13);
      xml_ += (bits >> bit & 1) != 0 ? '1' : '0';
      xml_ += "</v></c>";
    }
  }
  std::string& Finish() {
    if (row_open_) xml_ += "</row>";
    row_open_ = false;
    return xml_;
  }

 private:
  void Reference(int style) {
    xml_ += "<c r=\"";
    AppendColumnName(xml_, column_++);
    Integer(row_);
    xml_ += "\" s=\"";
    Integer(style);
    xml_ += "\"><v>";
  }
  void Integer(long value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    xml_.append(digits, end);
  }
  void Number(double value) {
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    xml_.append(digits, end);
  }

  std::string xml_;
  int row_ = 0;
  int column_ = 0;
  bool row_open_ = false;
};

// A chart series' cache of the values of one column.
void AppendCache(std::string& xml, const std::vector<double>& values) {
  xml += "<c:numCache><c:ptCount val=\"" + std::to_string(values.size()) + "\"/>";
  char digits[32];
  for (std::size_t i = 0; i < values.size(); ++i) {
    xml += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>";
    xml.append(digits, std::to_chars(digits, digits + sizeof digits, values[i]).ptr);
    xml += "</c:v></c:pt>";
  }
  xml += "</c:numCache>";
}

std::string Deflate(const std::string& xml) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(kRewrittenPartLevel);
  std::string packed(libdeflate_deflate_compress_bound(compressor, xml.size()), '\0');
  packed.resize(libdeflate_deflate_compress(compressor, xml.data(), xml.size(), packed.data(), packed.size()));
  libdeflate_crc32(0, xml.data(), xml.size());
  libdeflate_free_compressor(compressor);
  return packed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    // As the other benchmarks, asked for its usage it runs nothing.
    const bool asked = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    std::fprintf(asked ? stdout : stderr, "usage: bench_report_floor TEMPLATE DUMP OUT\n");
    return asked ? 0 : 2;
  }
  ReadOutcome template_bytes = ReadWholeFile(PathFromUtf8(argv[1]));
  ReadOutcome dump_bytes = ReadWholeFile(PathFromUtf8(argv[2]));
  if (!template_bytes.ok || !dump_bytes.ok) {
    std::fprintf(stderr, "bench_report_floor: %s\n",
                 (template_bytes.ok ? dump_bytes : template_bytes).error.message.c_str());
    return 1;
  }
  const std::span<const std::uint8_t> dump(reinterpret_cast<const std::uint8_t*>(dump_bytes.bytes.data()),
                                           dump_bytes.bytes.size());
  const auto overloads = v5c::DecodeOverloads(dump);
  const auto kds = v5c::DecodeKdsLog(dump);
  const auto oper = v5c::DecodeOperLog(dump, v5c::OperVariant::kAngleInTenths);
  if (!overloads || !kds || !oper) return 1;

  std::vector<std::string> parts;
  std::vector<double> x, y;
  std::string charts;
  {
    SheetXml sheet(overloads->size(), 5);
    int row = 5;
    for (const auto& r : *overloads) {
      sheet.Row(row++);
      sheet.Cell(Serial(r.date, nullptr), 15);
      sheet.Cell(r.load, 12);
      sheet.Cell(r.reach, 12);
      sheet.Cell(r.load_percent, 13);
      sheet.Cell(r.mode, 13);
      x.push_back(Serial(r.date, nullptr));
      y.push_back(r.load.value());
    }
    parts.push_back(std::move(sheet.Finish()));
    AppendCache(charts, x);
    AppendCache(charts, y);
  }
  {
    SheetXml sheet(kds->size(), 3);
    int row = 5;
    x.clear();
    y.clear();
    for (const auto& r : *kds) {
      sheet.Row(row++);
      sheet.Cell(Serial(r.time.date, &r.time.time), 15);
      sheet.Cell(r.switched_on, 13);
      sheet.Cell(r.event_code, 13);
      x.push_back(Serial(r.time.date, &r.time.time));
      y.push_back(r.switched_on);
    }
    parts.push_back(std::move(sheet.Finish()));
    AppendCache(charts, x);
    AppendCache(charts, y);
  }
  {
    SheetXml sheet(oper->size(), 61);
    int row = 7;
    x.clear();
    y.clear();
    for (const auto& r : *oper) {
      sheet.Row(row++);
      const double at = Serial(r.time.date, &r.time.time);
      sheet.Cell(at, 15);
      sheet.Cell(r.load, 12);
      sheet.Cell(r.capacity, 12);
      sheet.Cell(r.reach, 12);
      sheet.Cell(r.boom_angle, 16);
      sheet.Cell(r.load_percent, 12);
      sheet.Cell(r.outriggers, 13);
      sheet.Cell(r.boom_length, 16);
      sheet.Cell(r.mode, 13);
      sheet.Cell(r.wind, 16);
      for (std::uint8_t bits : {r.flags_25, r.flags_20, r.flags_26, r.flags_28, r.flags_27, r.flags_29}) {
        sheet.Flags(bits);
      }
      sheet.Cell(r.sensor_code, 13);
      sheet.Cell(r.supply_voltage, 13);
      sheet.Cell(r.operation_code, 13);
      x.push_back(at);
      y.push_back(r.load.value());
    }
    parts.push_back(std::move(sheet.Finish()));
    AppendCache(charts, x);
    AppendCache(charts, y);
  }
  parts.push_back(std::move(charts));

  std::string out = std::move(template_bytes.bytes);
  std::size_t xml_bytes = 0;
  for (const std::string& part : parts) {
    xml_bytes += part.size();
    out += Deflate(part);
  }
  if (!WriteFileAtomically(PathFromUtf8(argv[3]), out).ok()) return 1;
  std::printf("%zu %zu\n", xml_bytes, out.size());
  return 0;
}
