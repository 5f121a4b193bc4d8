#pragma once
// A damaged file whose image is a stored reading's: a torn or padded copy of
// a reading the register has, kept beside it as that, not as a reading of
// its own nor as damage of unknown origin.
#include <cstdint>
#include <optional>

#include "base/result.h"
#include "register/dump_contents.h"
#include "register/register_entry.h"
#include "register/sql_connection.h"

namespace zorvel {

// The visit of the sound reading of `entry`'s recorder whose image (the
// recorder's memory, the first kDumpImageSize bytes) `entry`'s bytes begin
// with; none when no such reading is stored or `entry` names no recorder.
Result<std::optional<std::int64_t>> ReadingOfSameImage(SqlConnection& connection, DumpContents& contents,
                                                       const RegisterEntry& entry);

}  // namespace zorvel
