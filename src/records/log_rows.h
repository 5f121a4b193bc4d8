#pragma once
// Each log's record as the row of cells the report writes and the logs tab,
// the comparison and the register read: texts in the report's forms ("12,81",
// "07.11.15 08:45:30"), flags and row numbers as integers. `Row` is anything
// indexed by column whose cells take a std::string and a std::int32_t: the
// report's transfer row, or the logs' typed cells.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "records/bcd_text.h"
#include "records/cycle_records.h"
#include "records/number_format.h"
#include "records/v3_records.h"
#include "records/v5b_records.h"
#include "records/v5c_records.h"

namespace zorvel {

// Eight integer cells from `first_column` on: bit 7 first, 1 when set, else 0.
template <class Row>
void PutFlags(Row& row, std::size_t first_column, std::uint8_t bits) {
  for (std::size_t bit = 0; bit < 8; ++bit) row[first_column + bit] = std::int32_t{(bits >> (7 - bit)) & 1};
}

namespace v5c {

template <class Row>
void WriteRow(const V5cOverload& r, Row& row, char sep) {
  row[0] = BcdDateText(r.date);
  row[1] = ScaledText(r.load, sep);
  row[2] = ScaledText(r.reach, sep);
  row[3] = IntegerText(r.load_percent);
  row[4] = IntegerText(r.mode);
}

template <class Row>
void WriteRow(const V5cKdsSwitch& r, Row& row, char /*sep*/) {
  row[0] = BcdDateTimeText(r.time);
  row[1] = IntegerText(r.switched_on);
  row[2] = IntegerText(r.event_code);
}

template <class Row>
void WriteRow(const V5cOperRecord& r, Row& row, char sep) {
  row[0] = BcdDateTimeText(r.time);
  row[1] = ScaledText(r.load, sep);
  row[2] = ScaledText(r.capacity, sep);
  row[3] = ScaledText(r.reach, sep);
  row[4] = ScaledText(r.boom_angle, sep);
  row[5] = ScaledText(r.load_percent, sep);
  row[6] = IntegerText(r.outriggers);
  row[7] = ScaledText(r.boom_length, sep);
  row[8] = IntegerText(r.mode);
  row[9] = ScaledText(r.wind, sep);
  PutFlags(row, 10, r.flags_25);
  PutFlags(row, 18, r.flags_20);
  PutFlags(row, 26, r.flags_26);
  PutFlags(row, 34, r.flags_28);
  PutFlags(row, 42, r.flags_27);
  PutFlags(row, 50, r.flags_29);
  row[58] = IntegerText(r.sensor_code);
  row[59] = IntegerText(r.supply_voltage);
  row[60] = IntegerText(r.operation_code);
}

}  // namespace v5c

namespace v5b {

template <class Row>
void WriteRow(const V5bOverload& r, Row& row, char sep) {
  row[0] = BcdDateText(r.date);
  row[1] = ScaledText(r.load, sep);
  row[2] = ScaledText(r.reach, sep);
  row[3] = IntegerText(r.load_percent);
}

template <class Row>
void WriteRow(const V5bChartPoint& p, Row& row, char sep) {
  row[0] = ScaledText(p.reach, sep);
  row[1] = ScaledText(p.load, sep);
}

// Column A numbers the rows shown, from 0.
template <class Row>
void WriteRow(const V5bOperRecord& r, Row& row, int row_number, char sep) {
  row[0] = std::int32_t{row_number};
  row[1] = std::holds_alternative<BcdDate>(r.stamp) ? BcdDateText(std::get<BcdDate>(r.stamp))
                                                     : BcdTimeText(std::get<BcdTime>(r.stamp));
  row[2] = ScaledText(r.load, sep);
  row[3] = ScaledText(r.capacity, sep);
  row[4] = ScaledText(r.reach, sep);
  row[5] = ScaledText(r.wind, sep);
  row[6] = ScaledText(r.load_percent, sep);
  row[7] = IntegerText(r.mode);
  row[8] = ScaledText(r.boom_angle, sep);
  row[9] = ScaledText(r.boom_length, sep);
  PutFlags(row, 10, r.flags_17);
  PutFlags(row, 18, r.flags_16);
  PutFlags(row, 26, r.flags_19);
  PutFlags(row, 34, r.flags_18);
  PutFlags(row, 42, r.flags_21);
  PutFlags(row, 50, r.flags_20);
  PutFlags(row, 58, r.flags_23);
  PutFlags(row, 66, r.flags_22);
  row[74] = IntegerText(r.operation_code);
  row[75] = IntegerText(r.outriggers);
}

}  // namespace v5b

namespace v3 {

template <class Row>
void WriteRow(const V3OperRecord& r, Row& row, char sep) {
  row[0] = std::string(r.clock.text);
  row[1] = ScaledText(r.load_percent, sep);
  row[2] = ScaledText(r.load, sep);
  row[3] = ScaledText(r.reach, sep);
  row[4] = ScaledText(r.boom_angle, sep);
  row[5] = ScaledText(r.boom_length, sep);
  row[6] = ScaledText(r.capacity, sep);
  row[7] = IntegerText(r.temperature_code);
  PutFlags(row, 8, r.flags_17);
  PutFlags(row, 16, r.flags_18);
  PutFlags(row, 24, r.flags_20);
  row[32] = IntegerText(r.mode);
  row[33] = IntegerText(r.sensor_state);
  row[34] = IntegerText(r.configuration >> 4) + IntegerText(r.configuration & 0x0F);
}

}  // namespace v3

// A ring table's record: field n into column `columns[n]`, a number in the
// general form, a clock as its date (and time), a bit as `shown[n]` when it
// holds the value the field shows and empty otherwise.
template <class Row>
void WriteRow(const CycleRecord& r, std::span<const int> columns, std::span<const std::string_view> shown, Row& row,
              char sep) {
  for (std::size_t n = 0; n < r.values.size(); ++n) {
    const CycleValue& value = r.values[n];
    std::string text;
    if (const auto* number = std::get_if<CycleNumber>(&value)) {
      text = FormatGeneral(number->value(), sep);
    } else if (const auto* stamp = std::get_if<CycleStamp>(&value)) {
      text = stamp->time ? BcdDateTimeText(BcdDateTime{stamp->date, *stamp->time}) : BcdDateText(stamp->date);
    } else if (const auto* bit = std::get_if<CycleBit>(&value)) {
      if (bit->shown) text = shown[n];
    }
    row[static_cast<std::size_t>(columns[n])] = std::move(text);
  }
}

}  // namespace zorvel
