#include "logs/dump_compare.h"

#include <array>
#include <cctype>
#include <map>
#include <unordered_map>
#include <utility>

namespace zorvel {
namespace {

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
constexpr std::size_t kModelEntry = 0;
constexpr std::size_t kRecorderSerialEntry = 3;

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
    identifying[c] = table.columns[c].rfind("№", 0) != 0;
  }
  return identifying;
}

std::string RecordKey(const LogTable& table, std::size_t row, const std::vector<bool>& identifying) {
  std::string key;
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    if (!identifying[c]) continue;
    const LogValue& value = table.at(row, c);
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
  if (old_table != nullptr && old_table->columns == new_table.columns) {
    const std::vector<bool> identifying = IdentifyingColumns(*old_table);
    kept.reserve(old_table->row_count());
    for (std::size_t r = 0; r < old_table->row_count(); ++r) ++kept[RecordKey(*old_table, r, identifying)];
  }
  const std::vector<bool> identifying = IdentifyingColumns(new_table);
  for (std::size_t r = 0; r < new_table.row_count(); ++r) {
    auto found = kept.find(RecordKey(new_table, r, identifying));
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
  if (new_value.kind == LogValueKind::kElapsed) return (new_value.number - old_value.number) * 24;
  return std::nullopt;
}

}  // namespace

std::string_view PassportEntryName(std::size_t entry) {
  return entry < kEntryNames.size() ? kEntryNames[entry] : std::string_view();
}

bool SameRecorder(const PassportFields& a, const PassportFields& b) {
  return Trimmed(a[kModelEntry]) == Trimmed(b[kModelEntry]) &&
         EqualIgnoringAsciiCase(Trimmed(a[kRecorderSerialEntry]), Trimmed(b[kRecorderSerialEntry]));
}

DumpComparison CompareDumps(const DumpLogs& old_logs, const DumpLogs& new_logs) {
  DumpComparison comparison;
  comparison.old_dump = old_logs.dump;
  comparison.new_dump = new_logs.dump;
  comparison.same_recorder = SameRecorder(old_logs.passport, new_logs.passport);

  for (std::size_t entry = 0; entry < kPassportFieldCount; ++entry) {
    if (old_logs.passport[entry] == new_logs.passport[entry]) continue;
    comparison.passport.push_back(
        {std::string(PassportEntryName(entry)), old_logs.passport[entry], new_logs.passport[entry]});
  }

  for (const LogTable& table : new_logs.logs) {
    LogDifference difference = NewRecords(old_logs.Find(table.title), table);
    if (difference.new_records > 0) comparison.logs.push_back(std::move(difference));
  }

  // Fields are matched by name and place: a layout may name two fields alike.
  std::map<std::pair<std::string_view, CellRef>, const ScalarField*> old_fields;
  for (const ScalarField& field : old_logs.fields) {
    if (!field.FromPassportBlock()) old_fields.emplace(std::pair{std::string_view(field.name), field.cell}, &field);
  }
  for (const ScalarField& field : new_logs.fields) {
    if (field.FromPassportBlock()) continue;
    auto found = old_fields.find({field.name, field.cell});
    const LogValue none;
    const LogValue& old_value = found != old_fields.end() ? found->second->value : none;
    if (found != old_fields.end() && old_value == field.value) continue;
    comparison.counters.push_back({field.name, old_value, field.value, Difference(old_value, field.value)});
  }
  return comparison;
}

}  // namespace zorvel
