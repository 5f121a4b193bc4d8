/*
 * Keeps a reading that was not saved from being lost, by means of two files: the image and a
 * marker with its date. A reading counts as unsaved only while both exist. SetAsideUnsavedReading
 * moves the image alone, so until a new one is written UnsavedReadingDate finds nothing, and
 * PutBackUnsavedReading completes the pair again. The marker changes only through
 * MarkReadingUnsaved and ClearUnsavedMark.
 */
#include "workspace/working_copy.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/file_io.h"
#include "base/file_rename.h"
#include "base/system_error_text.h"
#include "base/utf8_path.h"

namespace zorvel {

Result<void> MarkReadingUnsaved(const std::filesystem::path& folder, const std::string& reading_date) {
  return WriteFileAtomically(UnsavedMarkerPath(folder), reading_date);
}

void ClearUnsavedMark(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::remove(UnsavedMarkerPath(folder), ec);
}

Result<std::optional<std::filesystem::path>> SetAsideUnsavedReading(const std::filesystem::path& folder) {
  const std::optional<std::string> date = UnsavedReadingDate(folder);
  if (!date) return std::optional<std::filesystem::path>();
  // A marker without a usable date still has an image to keep, so it gets a name of its own.
  std::string stem = date->empty() ? "default (прежнее)" : "default";
  for (char c : *date) {
    const bool unsafe = c == '/' || c == ':' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    // 7 is the length of "default", so the blank goes in once, before the first character of the
    // date: "12:30" gives "default 12-30".
    if (stem.size() == 7) stem += ' ';
    stem += unsafe ? '-' : c;
  }
  const std::filesystem::path working_copy = WorkingCopyPath(folder);
  for (int number = 1; number < 1000; ++number) {
    const std::filesystem::path kept =
        folder / PathFromUtf8(stem + (number == 1 ? std::string() : " (" + std::to_string(number) + ")") + ".tmp");
    int error = 0;
    if (RenameWithoutReplacing(working_copy, kept, error)) return {kept};
    // Only a taken name leads to the next number: after "default 12-30.tmp" comes "default 12-30
    // (2).tmp". Another error would meet every name alike and is reported at once.
    if (error == EEXIST) continue;
    return Error{"Не удалось сохранить прежнее несохраненное считывание " + Quoted(working_copy) + " под именем " +
                 Quoted(kept) + ": " + SystemErrorText(error)};
  }
  return Error{"Не удалось сохранить прежнее несохраненное считывание " + Quoted(working_copy) + ": все имена заняты"};
}

void PutBackUnsavedReading(const std::filesystem::path& folder, const std::filesystem::path& kept) {
  std::error_code ec;
  // This rename replaces a file already at the target, so a partly written new image gives way to
  // the earlier one.
  std::filesystem::rename(kept, WorkingCopyPath(folder), ec);
}

std::optional<std::string> UnsavedReadingDate(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(UnsavedMarkerPath(folder), ec) ||
      !std::filesystem::is_regular_file(WorkingCopyPath(folder), ec)) {
    return std::nullopt;
  }
  // A marker that cannot be opened reads as an empty date, not as nullopt: the reading still
  // counts as unsaved.
  std::ifstream in(UnsavedMarkerPath(folder), std::ios::binary);
  std::string date(std::istreambuf_iterator<char>(in), {});
  // One short line; anything else is not what MarkReadingUnsaved wrote.
  if (date.size() > 64) date.clear();
  while (!date.empty() && (date.back() == '\n' || date.back() == '\r')) date.pop_back();
  return date;
}

}  // namespace zorvel
