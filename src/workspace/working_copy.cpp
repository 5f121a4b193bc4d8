#include "workspace/working_copy.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "base/file_io.h"

namespace zorvel {

Result<void> MarkReadingUnsaved(const std::filesystem::path& folder, const std::string& reading_date) {
  return WriteFileAtomically(UnsavedMarkerPath(folder), reading_date);
}

void ClearUnsavedMark(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::remove(UnsavedMarkerPath(folder), ec);
}

std::optional<std::string> UnsavedReadingDate(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(UnsavedMarkerPath(folder), ec) ||
      !std::filesystem::is_regular_file(WorkingCopyPath(folder), ec)) {
    return std::nullopt;
  }
  std::ifstream in(UnsavedMarkerPath(folder), std::ios::binary);
  std::string date(std::istreambuf_iterator<char>(in), {});
  // One short line; anything else is not what MarkReadingUnsaved wrote.
  if (date.size() > 64) date.clear();
  while (!date.empty() && (date.back() == '\n' || date.back() == '\r')) date.pop_back();
  return date;
}

}  // namespace zorvel
