/*
 * Runs one libFuzzer input through the dump log checks.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "dump_logs_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem =
      zorvel::fuzz::ExerciseLogs({data, size}, zorvel::fuzz::ScratchFolder());
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    // A crash makes libFuzzer keep the input that failed.
    __builtin_trap();
  }
  return 0;
}
