#pragma once
// The reading a comparison starts from: the last earlier dump of the same
// recorder in the working folder.
#include <filesystem>
#include <optional>

#include "base/local_time.h"
#include "base/stop_token.h"

namespace zorvel {

// Among the dumps (.rpk, .sai, .pkd) of `folder`, the one of the same recorder
// as `dump` (model and recorder serial number) with the latest reading date
// (passport entry 16) before that of `dump`. Files whose passport cannot be
// read or has no reading date are passed over; none when `dump` itself has no
// reading date or nothing fits. `today` completes the dates of passports that
// need it, as the file browser does.
std::optional<std::filesystem::path> FindPreviousDump(const std::filesystem::path& dump,
                                                      const std::filesystem::path& folder, const LocalDateTime& today,
                                                      const StopToken& stop = {});

}  // namespace zorvel
