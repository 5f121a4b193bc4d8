#pragma once
// The program adds what it sees: a dump saved by `read -o` and the dumps a
// report was made from go into the register the settings name. A register
// that cannot be opened or fails is named on stderr and changes nothing else:
// the reading or the report has succeeded already.
#include <filesystem>
#include <span>

#include "workspace/data_locations.h"

namespace zorvel::cli {

// `turned_off`: the command's --no-register. The setting "Добавлять в реестр"
// = 0 turns it off too.
void AddToRegisterInPassing(const DataLocations& locations, std::span<const std::filesystem::path> dumps,
                            bool turned_off, const char* command);

}  // namespace zorvel::cli
