#pragma once
// A register in passing that only notes what it was handed.
#include <filesystem>
#include <vector>

#include "app/register_in_passing.h"

namespace zorvel::test {

class RecordingRegister final : public RegisterInPassing {
 public:
  void Add(std::vector<std::filesystem::path> dumps) override {
    handed_in.insert(handed_in.end(), dumps.begin(), dumps.end());
  }
  std::vector<std::filesystem::path> handed_in;
};

}  // namespace zorvel::test
