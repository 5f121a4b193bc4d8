/*
 * Fills a simulated dump's counters with random values scaled to the recorder's service time and
 * capacity. Each value goes to the field found by its scalar keyword, in the byte form that the
 * report converters decode. Load and date forms come from the model map, which the converters
 * consult too, so writer and reader must change together. Adding or moving a random draw alters
 * the values drawn after it.
 */
#include "simulator/counters.h"

#include <bit>
#include <string_view>

#include "dump/dump_format.h"
#include "dump/models/all_models.h"
#include "dump/text_slot.h"
#include "simulator/model_rows.h"
#include "simulator/sim_clock.h"

namespace zorvel::sim {

namespace {

// Returns a reference into the table behind the span, so that table must outlive it.
const CounterField& Field(std::span<const CounterField> fields, std::string_view keyword) {
  for (const CounterField& f : fields) {
    if (f.keyword == keyword) return f;
  }
  return fields.front();  // every table holds every keyword
}

// A counter kept twice: the second copy is updated after the first, so a
// reading may find it one behind.
void PutTwice(Bytes b, const CounterField& f, std::int64_t value, Prng& rng) {
  // With a value of 500 the copies hold 500 and 500, or 500 and 499; a reader keeping the greater
  // gets 500 either way.
  const std::int64_t second = rng.Chance(300) ? value - 1 : value;
  // Any width other than 2 goes to PutU32.
  auto put = f.width == 2 ? PutU16 : PutU32;
  put(b, f.offset, value);
  put(b, f.second_offset, second);
}

}  // namespace

void WriteCounters(const RecorderFacts& facts, Prng& rng, Bytes b) {
  const ModelDescriptor& map = MapOf(facts.model);
  const std::span<const CounterField> fields = map.counters;
  const Moment service_days = (ToMoment(facts.reading) - ToMoment(facts.installed)) / kDay;
  PutTwice(b, Field(fields, "Int"), service_days * rng.Range(40, 120), rng);
  PutTwice(b, Field(fields, "Time"), service_days * rng.Range(200, 500), rng);  // minutes
  PutTwice(b, Field(fields, "UShortInt"), rng.Range(5, 3000), rng);
  // Tenths of a degree: a draw of 125 is stored as -125, meaning -12.5 °C.
  PutU16(b, Field(fields, "ShortInt").offset, -rng.Range(0, 350));

  const CounterField& max_load = Field(fields, "Float");
  // Hundredths of a tonne, multiplied before dividing: a capacity of 2500 and a draw of 120 give
  // 3000, or 30 t.
  const std::int64_t max_load_ct = facts.capacity_ct * rng.Range(100, 130) / 100;
  switch (map.counter_load) {
    case CounterLoadForm::kFixed40:
      // Multiplying by 65536 before dividing keeps the fraction: 3000 becomes 1966080, which reads
      // back as 30.
      WriteLittleEndian(b.subspan(max_load.offset, 5), max_load_ct * 65536 / 100);
      break;
    case CounterLoadForm::kSingle:
      PutU32(b, max_load.offset, std::bit_cast<std::uint32_t>(static_cast<float>(max_load_ct) / 100.0f));
      break;
  }

  const CounterField& date = Field(fields, "Data");
  const LocalDateTime checked = FromMoment(ToMoment(facts.reading) - rng.Range(10, 300) * kDay);
  switch (map.counter_date) {
    case CounterDateForm::kMonthDayYear:
      b[date.offset] = ToBcd(checked.month);
      b[date.offset + 1] = ToBcd(checked.day);
      b[date.offset + 2] = ToBcd(checked.year % 100);
      // The century has its own byte after the year: 2024 is stored as 24, then 20.
      b[date.offset + 3] = ToBcd(checked.year / 100);
      break;
    case CounterDateForm::kDayMonthYear:
      b[date.offset] = ToBcd(checked.day);
      b[date.offset + 1] = ToBcd(checked.month);
      b[date.offset + 2] = ToBcd(checked.year % 100);
      break;
    case CounterDateForm::kSwitchOnClock: {
      // The last switch-on: the morning of the reading day.
      b[date.offset] = ToBcd(rng.Int(0, 59));
      // The reading hour is the upper bound, so it must be at least 7.
      b[date.offset + 1] = ToBcd(rng.Int(7, facts.reading.hour));
      b[date.offset + 2] = ToBcd(facts.reading.day);
      b[date.offset + 3] = ToBcd(facts.reading.month);
      b[date.offset + 4] = ToBcd(facts.reading.year % 100);
      break;
    }
  }

  const CounterField& firmware = Field(fields, "Char");
  WriteTextSlot(b, {firmware.offset, firmware.width}, SimulatorRowOf(facts.model).firmware);
  const CounterField& board = Field(fields, "Hex");
  // Any byte value will do, since Hex prints two digits for each.
  for (std::size_t i = 0; i < board.width; ++i) b[board.offset + i] = rng.Byte();
  const CounterField& calibration = Field(fields, "UChar");
  for (std::size_t i = 0; i < calibration.width; ++i)
    b[calibration.offset + i] = static_cast<std::uint8_t>(rng.Int(80, 120));
}

}  // namespace zorvel::sim
