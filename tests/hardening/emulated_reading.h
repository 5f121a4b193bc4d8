#pragma once
// A whole reading against the reader emulator, for the save faults. Apart from
// the report headers: both subsystems name the working copy in namespace zorvel.
#include <filesystem>

#include "base/result.h"
#include "dump/dump_format.h"

namespace zorvel {

// An image whose every byte tells the version, with its transfer checksum.
DumpImage ImageOfVersion(int version);

// Ok only when the reading completed and stored the image in `folder`;
// otherwise the final status text.
Result<void> ReadWithEmulator(const std::filesystem::path& folder, int version);

}  // namespace zorvel
