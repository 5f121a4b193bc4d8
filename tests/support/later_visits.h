#pragma once
// Later readings of a bundled sample's crane, made by the simulator: a crane
// with a history of several years for the register's tests, its window and
// its benchmark.
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/utf8_path.h"
#include "dump/rpk_file.h"
#include "simulator/later_visit.h"

namespace zorvel::test {

// Writes into `folder` one reading after another, each `days[i]` days after
// the one before, starting from the .rpk dump `first`; their paths, or
// nothing when the simulator refused (the test then fails on the count).
inline std::vector<std::filesystem::path> WriteLaterVisits(const std::filesystem::path& first,
                                                           const std::vector<int>& days,
                                                           const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> written;
  Result<DumpImage> image = ReadDumpImage(first);
  PassportFields passport;
  if (!image || !ReadPassportBlock(first, passport, 0, 16)) return written;
  for (std::size_t i = 0; i < days.size(); ++i) {
    Result<LaterVisit> visit = SimulateLaterVisit(*image, passport, days[i], 1000 + i);
    if (!visit) return written;
    const std::filesystem::path path = folder / PathFromUtf8(visit->dump.file_name);
    if (!WriteFileAtomically(path, visit->dump.file_bytes)) return written;
    written.push_back(path);
    *image = visit->dump.image;
    passport = visit->dump.passport;
  }
  return written;
}

}  // namespace zorvel::test
