#pragma once
// One passport input: model recognition, every model's passport decoder and the
// dump trailer over any bytes of any length. A damaged or foreign dump must give
// some passport, never a read outside the file. Shared by the fuzz target and
// the regression test that replays its findings.
//
// The input is tried as the file itself and, so that short inputs reach the
// areas the decoders look at, copied into an otherwise empty dump at the
// passport area of every model and at the trailer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dump/device_model.h"
#include "dump/dump_format.h"
#include "dump/models/all_models.h"
#include "dump/passport_decoder.h"

namespace zorvel::fuzz {

// Where short inputs are placed: the start of each passport area (ВИТ-5М and
// ВИТ-5Б share one) and of the trailer. fuzz/make_seeds.py cuts its seeds at
// the same places; a test keeps the two lists equal.
inline std::vector<std::size_t> SeedAreas() {
  std::vector<std::size_t> areas(std::begin(kPassportAreas), std::end(kPassportAreas));
  areas.push_back(kRpkGapOffset);
  return areas;
}

inline void DecodeEveryModel(std::span<const std::uint8_t> file) {
  // Both centuries of the ВИТ-3 two-digit year rule.
  static const LocalDateTime kToday{2024, 6, 15, 12, 0, 0};
  static const LocalDateTime kEarly{2001, 1, 1, 0, 0, 0};
  (void)RecogniseModel(file);
  for (DeviceModel model : kAllModels) {
    PassportFields fields;
    ApplyEntries(DecodePassport(model, file, kToday), fields);
    ApplyEntries(DecodePassport(model, file, kEarly), fields);
    ApplyEntries(ReadDumpTrailer(file, model), fields);
  }
}

inline void ExercisePassport(std::span<const std::uint8_t> input) {
  DecodeEveryModel(input);
  if (input.size() > 8192) return;
  // The trailer may run short: the file ends where the input ends.
  std::vector<std::uint8_t> file(kRpkGapOffset + input.size(), 0);
  for (std::size_t area : SeedAreas()) {
    std::copy_n(input.begin(), std::min(input.size(), file.size() - area),
                file.begin() + static_cast<std::ptrdiff_t>(area));
  }
  DecodeEveryModel(file);
}

}  // namespace zorvel::fuzz
