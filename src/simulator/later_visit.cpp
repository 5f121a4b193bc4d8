/*
 * Turns an earlier dump into the one the same recorder would give some days later. Input checks
 * come first, then the image is copied and the model's row appends its records to the copy. The
 * amounts it returns raise the counters, the transfer checksum is sealed once the image is
 * finished, and the file bytes are built from that image and the updated passport.
 */
#include "simulator/later_visit.h"

#include <algorithm>
#include <optional>

#include "base/local_time.h"
#include "dump/device_model.h"
#include "dump/rpk_file.h"
#include "dump/transfer_checksum.h"
#include "simulator/image_bytes.h"
#include "simulator/log_continuation.h"
#include "simulator/model_rows.h"
#include "simulator/prng.h"
#include "simulator/sim_clock.h"

namespace zorvel {
namespace {

using sim::Bytes;
using sim::kDay;
using sim::Moment;

constexpr int kMaxDays = 3650;

// A counter kept twice: the larger copy counts, both get the new value.
void AddToCounter(Bytes image, const DumpImage& earlier, const CounterField& f, std::int64_t added) {
  // Reading the earlier image keeps the sum independent of what was already written to the copy.
  // Stored copies of 120 and 118 with 5 added both become 125; a second_offset of 0 means there is
  // no second copy.
  std::int64_t value = sim::ReadNumber(earlier, f.offset, f.width);
  if (f.second_offset != 0) value = std::max(value, sim::ReadNumber(earlier, f.second_offset, f.width));
  value += added;
  auto put = f.width == 2 ? sim::PutU16 : sim::PutU32;
  put(image, f.offset, value);
  if (f.second_offset != 0) put(image, f.second_offset, value);
}

// "ВИТ-5М, ВИТ-5С и ВИТ-3": the models whose logs a later visit continues.
std::string ContinuedModels() {
  std::vector<std::string_view> names;
  for (const sim::SimulatorRow& row : sim::SimulatorRows()) {
    if (row.continue_logs != nullptr) names.push_back(Designation(row.model));
  }
  std::string text;
  // Three names join as "A, B и C": i = 1 takes the comma, and i = 2, the last, takes " и ".
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " и " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

Result<LaterVisit> SimulateLaterVisit(const DumpImage& earlier, const PassportFields& passport, int days,
                                      std::uint64_t seed) {
  if (earlier.size() != kDumpImageSize) return Error{"Образ дампа неполный"};
  if (days < 1 || days > kMaxDays) return Error{"Число дней должно быть от 1 до " + std::to_string(kMaxDays)};
  const std::optional<DeviceModel> model = ModelFromDesignation(passport[kModelEntry]);
  // An unknown designation leaves row null and gets the same refusal as a model without a
  // continuation, so *model holds a value wherever it is read below.
  const sim::SimulatorRow* row = model ? &sim::SimulatorRowOf(*model) : nullptr;
  if (row == nullptr || row->continue_logs == nullptr) {
    return Error{"Продолжение журналов для модели \"" + passport[kModelEntry] + "\" не поддерживается (только " +
                 ContinuedModels() + ")"};
  }
  if (row->max_later_days != 0 && days > row->max_later_days) {
    return Error{"Для " + std::string(Designation(*model)) + " число дней не больше " +
                 std::to_string(row->max_later_days) + ": " + std::string(row->max_later_days_reason)};
  }
  const std::optional<LocalDateTime> read_at = ParseDateTime(passport[kReadingDateEntry]);
  if (!read_at) return Error{"В паспорте нет даты и времени считывания"};

  const Moment from = sim::ToMoment(*read_at);
  const Moment to = from + days * kDay;
  sim::Prng rng = sim::Prng(seed).Fork("later visit");

  LaterVisit visit;
  visit.dump.image = earlier;
  // A view of the result's own image, taken after the copy: writes through it land in the returned
  // dump and leave `earlier` as it was.
  Bytes image(visit.dump.image);
  const sim::ContinuedLogs logs = row->continue_logs({*model, earlier, image, from, to, rng});

  // What the days added to the recorder's counters: load cycles, working
  // minutes and overloads.
  AddToCounter(image, earlier, sim::CounterOf(*model, "Int"), logs.load_cycles);
  AddToCounter(image, earlier, sim::CounterOf(*model, "Time"), logs.work_minutes);
  AddToCounter(image, earlier, sim::CounterOf(*model, "UShortInt"), logs.overloads);
  visit.load_cycles = logs.load_cycles;
  visit.overloads = logs.overloads;
  visit.added = logs.added;
  // A continuation may list a table that got nothing, as when every day was off or a log was
  // already full.
  std::erase_if(visit.added, [](const AddedRecords& added) { return added.count == 0; });
  // Must follow the last write to the image, counters included, or the checksum would not match
  // the bytes.
  SealTransferChecksum(image);

  const LocalDateTime read_again = sim::FromMoment(to);
  visit.dump.passport = passport;
  // The new date has to be in the passport before the file bytes and the name are built from it.
  visit.dump.passport[kReadingDateEntry] = FormatDateTime(read_again);
  visit.dump.file_bytes = BuildRpkBytes(visit.dump.image, visit.dump.passport);
  visit.dump.file_name = ProposedDumpName(visit.dump.passport, read_again);
  return visit;
}

}  // namespace zorvel
