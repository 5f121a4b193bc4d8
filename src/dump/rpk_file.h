#pragma once
// Reading dump files and writing .rpk files.
#include <filesystem>

#include "base/local_time.h"
#include "base/result.h"
#include "dump/dump_format.h"

namespace zorvel {

// The first kDumpImageSize bytes; a shorter file leaves zeros at the end. Only a
// file that cannot be opened (missing, a folder, no permission) is an error.
Result<DumpImage> ReadDumpImage(const std::filesystem::path& path);

// Sets fields[first..last] from the file's PassportBlock; other entries untouched.
Result<void> ReadPassportBlock(const std::filesystem::path& path, PassportFields& fields, int first, int last);

// The 271067 bytes of an .rpk file: image, zero gap byte, PassportBlock.
std::string BuildRpkBytes(const DumpImage& image, const PassportFields& fields);

// Atomic: an existing file is replaced only once the new one is complete.
Result<void> WriteRpkFile(const std::filesystem::path& path, const DumpImage& image, const PassportFields& fields);

// Name proposed for a new reading: crane model, " №", crane serial number, " ",
// "dd.mm.yyyy hh-mm", ".rpk". An empty model or serial is left out with its
// separator; blanks around them are dropped.
std::string ProposedDumpName(const PassportFields& fields, const LocalDateTime& when);

// Appends ".rpk" unless the extension is exactly ".rpk".
std::string WithRpkExtension(std::string_view name);

}  // namespace zorvel
