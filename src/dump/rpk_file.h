#pragma once
// Reading dump files and writing .rpk files.
#include <filesystem>
#include <string_view>

#include "base/local_time.h"
#include "base/output_target.h"
#include "base/result.h"
#include "dump/dump_format.h"

namespace zorvel {

// The first kDumpImageSize bytes; a shorter file leaves zeros at the end. Only a
// file that cannot be opened (missing, a folder, no permission) is an error.
Result<DumpImage> ReadDumpImage(const std::filesystem::path& path);

// The image at the start of a dump's bytes already read; zeros past their end.
DumpImage DumpImageOfBytes(std::string_view file_bytes);

// Every entry of the PassportBlock of an .rpk file's bytes already read; a
// short file gives empty entries for what it lacks.
PassportFields PassportBlockOfBytes(std::string_view file_bytes);

// Sets fields[first..last] from the file's PassportBlock; other entries untouched.
Result<void> ReadPassportBlock(const std::filesystem::path& path, PassportFields& fields, int first, int last);

// The 271067 bytes of an .rpk file: image, zero gap byte, PassportBlock.
std::string BuildRpkBytes(const DumpImage& image, const PassportFields& fields);

// Atomic: an existing file is replaced only once the new one is complete.
// Never over a file of `untouchable` (base/output_target.h).
Result<void> WriteRpkFile(const std::filesystem::path& path, const DumpImage& image, const PassportFields& fields,
                          ProtectedFiles untouchable = {});

// Name proposed for a new reading: crane model, " №", crane serial number, " ",
// "dd.mm.yyyy hh-mm", ".rpk". An empty model or serial is left out with its
// separator; blanks around them are dropped.
std::string ProposedDumpName(const PassportFields& fields, const LocalDateTime& when);

// Appends ".rpk" unless the extension is exactly ".rpk".
std::string WithRpkExtension(std::string_view name);

}  // namespace zorvel
