/*
 * Builds the list of counters shown for one model row. For each field it finds a line form and a
 * scalar type by keyword, fills a ScalarSpec from the field, the form and the row, and has
 * ReadStoredScalar fetch the value. The variant alternative that comes back then decides whether
 * the result is kept as text, scaled or formatted.
 */
#include "records/shown_counters.h"

#include "records/number_format.h"
#include "records/scalar_values.h"

namespace zorvel {
namespace {

struct KeywordForm {
  std::string_view keyword;
  CounterLineForm form;
};

// The scale text and the factor state the same number twice and must change together: the text
// selects the unscaled path, the factor does the arithmetic. Returned forms point into this table,
// which lives as long as the program.
constexpr KeywordForm kForms[] = {
    {"Int", {"Циклов нагружения всего", "1", 1, ""}},
    {"Time", {"Наработка, ч:мм:сс (минуты, множитель 60)", "60", 60, ""}},
    {"UShortInt", {"Перегрузок всего", "1", 1, ""}},
    {"ShortInt", {"Минимальная температура, °C (0,1 °C)", "0,1", 0.1, ""}},
    {"Float", {"Наибольший поднятый груз, т", "", 1, ""}},
    {"Data", {"Дата поверки", "", 1, ""}},
    {"Char", {"Версия программы", "", 1, "", true}},
    {"Hex", {"Номер платы", "", 1, "", true}},
    {"UChar", {"Калибровочные коэффициенты", "", 1, " ", true}},
};
// A recorder that keeps its last switch-on instead of a date of verification.
constexpr CounterLineForm kSwitchOnForm{"Последнее включение", "", 1, ""};

}  // namespace

const CounterLineForm* CounterLineFormOf(const CounterField& field, const ModelDescriptor& row) {
  // Must precede the table search, which has its own "Data" entry and would label the switch-on
  // clock as a verification date.
  if (field.keyword == "Data" && row.counter_date == CounterDateForm::kSwitchOnClock) return &kSwitchOnForm;
  for (const KeywordForm& k : kForms) {
    if (k.keyword == field.keyword) return &k.form;
  }
  return nullptr;
}

std::vector<ShownCounter> ShownCounters(const ModelDescriptor& row, std::span<const std::uint8_t> dump,
                                        char decimal_separator) {
  std::vector<ShownCounter> shown;
  for (std::size_t i = 0; i < row.counters.size(); ++i) {
    const CounterField& field = row.counters[i];
    const CounterLineForm* form = CounterLineFormOf(field, row);
    const std::optional<ScalarType> type = ScalarTypeFromKeyword(field.keyword);
    // Only the starting offset is checked; a field that begins inside the dump but runs past its
    // end is still shown, with zeros for the rest.
    if (form == nullptr || !type || field.offset >= dump.size()) continue;
    ScalarSpec spec;
    spec.type = *type;
    spec.offset = static_cast<std::int64_t>(field.offset);
    spec.second_offset = static_cast<std::int64_t>(field.second_offset);
    spec.width = static_cast<int>(field.width);
    spec.separator = form->separator;
    spec.date = row.counter_date;
    spec.load = row.counter_load;
    if (*type == ScalarType::kTime) spec.multiplier = static_cast<std::uint32_t>(form->factor);
    ShownCounter counter;
    counter.name = form->name;
    counter.keyword = field.keyword;
    counter.offset = spec.offset;
    // Uses the index in the model row, not the number shown so far, so a skipped counter leaves
    // its sheet row unused: index 2 is row 25 regardless.
    counter.row = kFirstCounterRow + static_cast<int>(i);
    counter.kept_as_text = form->kept_as_text;
    const StoredScalar stored = ReadStoredScalar(spec, dump);
    if (const auto* integer = std::get_if<std::int64_t>(&stored)) {
      if (form->scale == "1") {
        // Text keeps every digit; a float would turn 16777217 into 16777216.
        counter.value = std::to_string(*integer);
      } else {
        // Scaled in double and narrowed once at the end: -57 with factor 0.1 becomes -5.7.
        counter.value = static_cast<float>(static_cast<double>(*integer) * form->factor);
      }
    } else if (const auto* text = std::get_if<std::string>(&stored)) {
      counter.value = *text;
    } else if (const auto* single = std::get_if<float>(&stored)) {
      counter.value = FormatGeneral(static_cast<double>(*single), decimal_separator);
    } else {
      counter.value = FormatGeneral(std::get<double>(stored), decimal_separator);
    }
    shown.push_back(std::move(counter));
  }
  return shown;
}

}  // namespace zorvel
