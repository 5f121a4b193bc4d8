/*
 * Applies one libFuzzer input to a sound register as hostile changes.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "hostile_register_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem =
      zorvel::fuzz::ExerciseHostileRegister({data, size}, zorvel::fuzz::ScratchFolder(), ZORVEL_PROGRAM_DIR);
  if (!problem.empty()) {
    // Printed first, because the trap ends the process at once.
    std::fprintf(stderr, "%s\n", problem.c_str());
    __builtin_trap();
  }
  return 0;
}
