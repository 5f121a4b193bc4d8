#pragma once
// The command line's register in passing: the dumps handed in go to the
// register on this thread once the command has said what it did (AddNow, or
// at the end of the command), and whatever failed is named on stderr. The
// command has succeeded already; its exit code does not change.
#include <filesystem>
#include <vector>

#include "app/register_in_passing.h"
#include "workspace/data_locations.h"

namespace zorvel::cli {

class RegisterOnStderr final : public RegisterInPassing {
 public:
  RegisterOnStderr(const DataLocations& locations, const char* command) : locations_(locations), command_(command) {}
  ~RegisterOnStderr() override { AddNow(); }
  RegisterOnStderr(const RegisterOnStderr&) = delete;
  RegisterOnStderr& operator=(const RegisterOnStderr&) = delete;

  void Add(std::vector<std::filesystem::path> dumps) override;
  void AddNow();

 private:
  const DataLocations& locations_;
  const char* command_;
  HeldDumps handed_in_;
};

}  // namespace zorvel::cli
