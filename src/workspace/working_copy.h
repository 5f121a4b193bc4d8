#pragma once
// "default.tmp" in the program folder: the image of the last reading, waiting
// there until the engineer saves it as an .rpk file. Beside it,
// "default.tmp.unsaved" says that the image is a reading not yet saved: the
// window writes it when the image is stored and removes it when the reading is
// saved or given up, so that a program that ended anyway (a crash, a power
// cut) can offer the reading again at its next start. It holds the date of
// reading.
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"

namespace zorvel {

inline constexpr const char* kWorkingCopyName = "default.tmp";
inline constexpr const char* kUnsavedMarkerName = "default.tmp.unsaved";

inline std::filesystem::path WorkingCopyPath(const std::filesystem::path& program_folder) {
  return program_folder / kWorkingCopyName;
}

inline std::filesystem::path UnsavedMarkerPath(const std::filesystem::path& program_folder) {
  return program_folder / kUnsavedMarkerName;
}

Result<void> MarkReadingUnsaved(const std::filesystem::path& folder, const std::string& reading_date);
void ClearUnsavedMark(const std::filesystem::path& folder);

// A new reading over an unsaved one keeps the earlier image: it is renamed
// beside the working copy to "default DATE.tmp" (the date of reading, ":"
// made "-"; " (2)"... when taken) before the new image is written. Nothing
// when the working copy holds no unsaved reading. The error names the file.
Result<std::optional<std::filesystem::path>> SetAsideUnsavedReading(const std::filesystem::path& folder);
// Undoes SetAsideUnsavedReading when the new image could not be stored.
void PutBackUnsavedReading(const std::filesystem::path& folder, const std::filesystem::path& kept);

// The date of reading of an unsaved reading left in `folder`'s working copy;
// nothing when there is none (no marker, or no working copy beside it).
std::optional<std::string> UnsavedReadingDate(const std::filesystem::path& folder);

}  // namespace zorvel
