/*
 * Feeds each libFuzzer input to ExercisePassport, which returns nothing to check.
 */
#include <cstddef>
#include <cstdint>

#include "passport_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvel::fuzz::ExercisePassport({data, size});
  return 0;
}
