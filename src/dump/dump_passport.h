#pragma once
// The passport of a dump file as the file browser shows it when it is selected:
// .rpk from its PassportBlock (entries 0..16); .sai/.pkd recognised, designation
// into entry 0, the model's decoder and the trailer; no model or another
// extension: all entries empty.
#include <filesystem>

#include "base/local_time.h"
#include "base/result.h"
#include "dump/dump_format.h"

namespace zorvel {

// Fails only when the file cannot be opened or read.
Result<PassportFields> LoadPassportForFile(const std::filesystem::path& path, const LocalDateTime& today);

// The same from the file's bytes already read (`file_name` tells the kind),
// for a run that must take everything from one reading of the file.
PassportFields PassportOfBytes(const std::filesystem::path& file_name, std::string_view bytes,
                               const LocalDateTime& today);

}  // namespace zorvel
