/*
 * Compares two readings piece by piece: passport entries by index, log tables by title, scalar
 * fields by name and cell. For the logs, each old record becomes a text key with a count, and each
 * new record uses up one matching count or is reported as new. Scalar fields are compared as
 * stored; those that differ are then reduced to single-precision form, and the difference and its
 * text are computed from the reduced values. The identity of the recorder and the order of the
 * reading dates are worked out beside this and do not stop the comparison.
 */
#include "logs/dump_compare.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "base/local_time.h"
#include "logs/single_precision_text.h"
#include "records/number_format.h"

namespace zorvel {
namespace {

// The position is the passport entry number, so the order must follow PassportFields. A list with
// too few names would still compile and leave the last ones empty.
constexpr std::array<std::string_view, kPassportFieldCount> kEntryNames = {
    "Модель регистратора",     "Версия РП",
    "Марка прибора",           "Заводской № прибора",
    "Дата установки",          "Марка крана",
    "Заводской № крана",       "Регистрационный № крана",
    "Год изготовления крана",  "Группа режима нагружения",
    "Изготовитель крана",      "Владелец крана",
    "Сервисная организация",   "Ф.И.О. оператора",
    "Удостоверение №",         "Удостоверение действительно до",
    "Дата и время считывания",
};

// The result is a view into the caller's text and lives no longer than it. The casts matter
// because isspace is undefined for negative values, which UTF-8 bytes become where char is signed.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Row numbers count a record's place in the table, which moves as the ring
// turns; they are no part of what the record shows.
std::vector<bool> IdentifyingColumns(const LogTable& table) {
  std::vector<bool> identifying(table.column_count(), true);
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    // Searching backwards from position 0 can match only at the very start, so a column with "№"
    // further on still identifies a record.
    identifying[c] = table.columns[c].rfind("№", 0) != 0;
  }
  return identifying;
}

std::string RecordKey(const LogTable& table, std::size_t row, const std::vector<bool>& identifying) {
  std::string key;
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    if (!identifying[c]) continue;
    const LogValue& value = table.at(row, c);
    // The kind keeps a number shown as 5 apart from a text "5"; the separator after each cell
    // keeps "1", "23" apart from "12", "3".
    key += static_cast<char>('0' + static_cast<int>(value.kind));
    key += value.text;
    key += '\x1f';
  }
  return key;
}

LogDifference NewRecords(const LogTable* old_table, const LogTable& new_table) {
  LogDifference difference;
  difference.title = new_table.title;
  difference.columns = new_table.columns;
  std::unordered_map<std::string, std::size_t> kept;
  // Keys are built by column position, so they can be compared only under equal columns. Otherwise
  // kept stays empty and every row of the new table counts as new.
  if (old_table != nullptr && old_table->columns == new_table.columns) {
    const std::vector<bool> identifying = IdentifyingColumns(*old_table);
    kept.reserve(old_table->row_count());
    for (std::size_t r = 0; r < old_table->row_count(); ++r) ++kept[RecordKey(*old_table, r, identifying)];
  }
  const std::vector<bool> identifying = IdentifyingColumns(new_table);
  for (std::size_t r = 0; r < new_table.row_count(); ++r) {
    auto found = kept.find(RecordKey(new_table, r, identifying));
    // Three equal records against two old ones take the count from 2 to 1 to 0, and the third is
    // reported as new.
    if (found != kept.end() && found->second > 0) {
      --found->second;
      continue;
    }
    ++difference.new_records;
    auto row = new_table.row(r);
    difference.rows.insert(difference.rows.end(), row.begin(), row.end());
  }
  return difference;
}

std::optional<double> Difference(const LogValue& old_value, const LogValue& new_value) {
  if (old_value.kind != new_value.kind) return std::nullopt;
  if (new_value.kind == LogValueKind::kNumber) return new_value.number - old_value.number;
  // Elapsed values are in days, so half a day more gives 12 hours.
  if (new_value.kind == LogValueKind::kElapsed) return (new_value.number - old_value.number) * 24;
  return std::nullopt;
}

// Only "Float" fields: other types never hold a widened float.
LogValue AsSinglePrecision(const ScalarField& field, char separator) {
  if (field.type != "Float") return field.value;
  return AsSinglePrecisionValue(field.value, separator);
}

// Digits after the separator; none for a text in exponent form.
std::optional<int> Decimals(const std::string& text, char separator) {
  if (text.find_first_of("eE") != std::string::npos) return std::nullopt;
  const std::size_t at = text.find(separator);
  // For "46,02" with a comma the size is 5 and the comma at 2, which gives 5 - 2 - 1 = 2.
  return at == std::string::npos ? 0 : static_cast<int>(text.size() - at - 1);
}

std::string Signed(std::string text, bool positive) {
  if (positive) text.insert(text.begin(), '+');
  return text;
}

// The difference of two decimals has no more decimals than they have, so
// rounding to those shows it exactly, without the binary noise of a double.
std::string NumberDifferenceText(const LogValue& old_value, const LogValue& new_value, double difference,
                                 char separator) {
  char buffer[64];
  const std::optional<int> old_decimals = Decimals(old_value.text, separator);
  const std::optional<int> new_decimals = Decimals(new_value.text, separator);
  std::to_chars_result written;
  if (old_decimals && new_decimals) {
    // For "46,02" and "46,8" the decimals are 2 and 1, so the difference is written with two:
    // 0.78, shown as "+0,78".
    written = std::to_chars(buffer, buffer + sizeof buffer, difference, std::chars_format::fixed,
                            std::min(std::max(*old_decimals, *new_decimals), 15));
  } else {
    // With an exponent in either text there are no decimals to go by, so the shortest form that
    // reads back as the same double is used.
    written = std::to_chars(buffer, buffer + sizeof buffer, difference);
  }
  if (written.ec != std::errc()) return {};
  std::string text(buffer, written.ptr);
  // A difference rounded to "0.00" or "-0.00" holds only these characters and becomes a plain 0
  // without a sign. This has to come before the separator is replaced, since it looks for a point.
  if (text.find_first_not_of("-0.") == std::string::npos) return "0";
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return Signed(std::move(text), difference > 0);
}

// A running time's change as the counter itself is shown: hours, minutes, seconds.
std::string ElapsedDifferenceText(double days) {
  // Rounding to whole seconds before splitting lets a fraction carry into minutes and hours. Hours
  // do not wrap at 24: 1.5 days is 129600 seconds, shown as "+36:00:00".
  const long long seconds = std::llround(days * 86400);
  const unsigned long long size = static_cast<unsigned long long>(seconds < 0 ? -seconds : seconds);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%llu:%02llu:%02llu",
                seconds < 0   ? "-"
                : seconds > 0 ? "+"
                              : "",
                size / 3600, size / 60 % 60, size % 60);
  return buffer;
}

std::string DifferenceText(const LogValue& old_value, const LogValue& new_value, char separator) {
  if (old_value.kind != new_value.kind) return {};
  if (new_value.kind == LogValueKind::kNumber) {
    return NumberDifferenceText(old_value, new_value, new_value.number - old_value.number, separator);
  }
  if (new_value.kind == LogValueKind::kElapsed) return ElapsedDifferenceText(new_value.number - old_value.number);
  return {};
}

// Compares from the year down to the second. The tuple holds references into t, so t must outlive
// it; ReadLater keeps both dates in named locals for that.
auto Ordered(const LocalDateTime& t) { return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second); }

}  // namespace

// A "Float" field's text is the report's widening of a single-precision
// value; shown in its shortest form, the digits past a float's precision are
// noise. Texts the layout framed or a model kept in another form (they do not
// read back as that widening) stay as written.
LogValue AsSinglePrecisionValue(const LogValue& original, char separator) {
  LogValue value = original;
  if (value.kind != LogValueKind::kNumber || !std::isfinite(value.number)) return value;
  const auto single = static_cast<float>(value.number);
  // Widening the float again must give the very same text. "46,0200004577637" passes and is
  // shortened to "46,02"; a text that is already "46,02" fails the test and is returned untouched.
  if (FormatGeneral(static_cast<double>(single), separator) != value.text) return value;
  value.text = SinglePrecisionText(single, separator);
  std::string plain = value.text;
  for (char& c : plain) {
    if (c == separator) c = '.';
  }
  // from_chars accepts only a point, hence the copy with the separator replaced. The number is
  // read again from the short text so that differences are taken between 46.02 and its like, not
  // between widened values.
  std::from_chars(plain.data(), plain.data() + plain.size(), value.number);
  return value;
}

std::string_view PassportEntryName(std::size_t entry) {
  return entry < kEntryNames.size() ? kEntryNames[entry] : std::string_view();
}

bool RecorderSerialKnown(std::string_view serial) {
  serial = Trimmed(serial);
  if (serial.empty()) return false;
  for (char c : serial) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
  }
  if (serial.find("\xEF\xBF\xBD") != std::string_view::npos || serial.find('?') != std::string_view::npos) return false;
  // One character (one UTF-8 sequence) repeated over three or more places.
  const std::size_t unit = (static_cast<unsigned char>(serial[0]) & 0x80) != 0 ? 2 : 1;
  // "яяяя" is 8 bytes with a unit of 2; all its pairs are equal, so it names no recorder. "00" is
  // shorter than three units and is accepted.
  if (serial.size() >= 3 * unit && serial.size() % unit == 0) {
    bool repeated = true;
    for (std::size_t i = unit; i < serial.size() && repeated; i += unit) {
      repeated = serial.substr(i, unit) == serial.substr(0, unit);
    }
    if (repeated) return false;
  }
  return true;
}

bool SameRecorder(const PassportFields& a, const PassportFields& b) {
  if (!RecorderSerialKnown(a[kDeviceSerialEntry]) || !RecorderSerialKnown(b[kDeviceSerialEntry])) return false;
  // The model must match in letter case as well; only the serial number is compared without it.
  return Trimmed(a[kModelEntry]) == Trimmed(b[kModelEntry]) &&
         EqualIgnoringAsciiCase(Trimmed(a[kDeviceSerialEntry]), Trimmed(b[kDeviceSerialEntry]));
}

bool ReadLater(const PassportFields& a, const PassportFields& b) {
  const std::optional<LocalDateTime> a_date = ParseDateTime(a[kReadingDateEntry]);
  const std::optional<LocalDateTime> b_date = ParseDateTime(b[kReadingDateEntry]);
  // The comparison is strict, so two equal dates give false whichever dump comes first.
  return a_date && b_date && Ordered(*b_date) < Ordered(*a_date);
}

DumpComparison CompareDumps(const DumpLogs& old_logs, const DumpLogs& new_logs) {
  DumpComparison comparison;
  comparison.old_dump = old_logs.dump;
  comparison.new_dump = new_logs.dump;
  comparison.same_recorder = SameRecorder(old_logs.passport, new_logs.passport);
  comparison.old_read_later = ReadLater(old_logs.passport, new_logs.passport);
  comparison.recorder_known = RecorderSerialKnown(old_logs.passport[kDeviceSerialEntry]) &&
                              RecorderSerialKnown(new_logs.passport[kDeviceSerialEntry]);

  for (std::size_t entry = 0; entry < kPassportFieldCount; ++entry) {
    // Entries are compared byte for byte: a serial number differing only in case or blanks is
    // listed here even though SameRecorder accepts it.
    if (old_logs.passport[entry] == new_logs.passport[entry]) continue;
    comparison.passport.push_back(
        {std::string(PassportEntryName(entry)), old_logs.passport[entry], new_logs.passport[entry]});
  }

  // The new reading's tables lead: one found only in the old reading adds nothing to the result,
  // and the order of the list is that of the new reading.
  for (const LogTable& table : new_logs.logs) {
    LogDifference difference = NewRecords(old_logs.Find(table.title), table);
    if (difference.new_records > 0) comparison.logs.push_back(std::move(difference));
  }

  // Fields are matched by name and place: two fields may be named alike.
  std::map<std::pair<std::string_view, std::string_view>, const ScalarField*> old_fields;
  for (const ScalarField& field : old_logs.fields) {
    // Keys and pointers refer into old_logs.fields, which must stay unchanged while the map is
    // used. If a name and cell pair occurs twice, emplace keeps the first field.
    old_fields.emplace(std::pair{std::string_view(field.name), std::string_view(field.cell)}, &field);
  }
  for (const ScalarField& field : new_logs.fields) {
    auto found = old_fields.find({std::string_view(field.name), std::string_view(field.cell)});
    // A field found only in the new reading is still listed, with a default LogValue as its old
    // value. One found only in the old reading is not listed.
    if (found != old_fields.end() && found->second->value == field.value) continue;
    const LogValue old_value =
        found != old_fields.end() ? AsSinglePrecision(*found->second, old_logs.decimal_separator) : LogValue();
    const LogValue new_value = AsSinglePrecision(field, new_logs.decimal_separator);
    comparison.counters.push_back({field.name, old_value, new_value, Difference(old_value, new_value),
                                   DifferenceText(old_value, new_value, new_logs.decimal_separator)});
  }
  return comparison;
}

}  // namespace zorvel
