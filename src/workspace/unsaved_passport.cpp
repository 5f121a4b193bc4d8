/*
 * Stores and reloads a small text file made of a verdict line and one line per passport entry.
 * KeepUnsavedPassport writes that shape and LoadUnsavedPassport accepts nothing else, so a caller
 * gets the complete passport or none. Both build on the same two verdict constants and the same
 * path, which is why a change to the wording makes files already on disk unreadable.
 */
#include "workspace/unsaved_passport.h"

#include <system_error>

#include "base/file_io.h"

namespace zorvel {
namespace {

// The first line says whether the transfer was damaged; the entries follow.
constexpr std::string_view kDamagedLine = "ошибка контрольной суммы: да";
constexpr std::string_view kSoundLine = "ошибка контрольной суммы: нет";
// A passport block is a few kilobytes of text at most.
constexpr std::uint64_t kMaxSize = 64 * 1024;

std::filesystem::path PassportPath(const std::filesystem::path& folder) { return folder / kUnsavedPassportName; }

}  // namespace

Result<void> KeepUnsavedPassport(const std::filesystem::path& folder, const UnsavedPassport& passport) {
  std::string text(passport.damaged ? kDamagedLine : kSoundLine);
  text += '\n';
  for (const std::string& entry : passport.entries) {
    // An entry "a\nb" is stored as "a b"; left alone it would count as two lines and the load
    // would reject the file.
    for (char c : entry) text += (c == '\n' || c == '\r') ? ' ' : c;
    text += '\n';
  }
  return WriteFileAtomically(PassportPath(folder), text);
}

void ClearUnsavedPassport(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::remove(PassportPath(folder), ec);
}

std::optional<UnsavedPassport> LoadUnsavedPassport(const std::filesystem::path& folder, std::size_t entry_count) {
  ReadOutcome read = ReadWholeFile(PassportPath(folder), kMaxSize);
  if (!read.ok) return std::nullopt;
  const std::string& text = read.bytes;
  UnsavedPassport passport;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return std::nullopt;  // cut short: not as written
    passport.entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The verdict line was collected as an entry too, so 2 entries need 3 lines. An empty file stops
  // here, before front() is used.
  if (passport.entries.size() != entry_count + 1) return std::nullopt;
  if (passport.entries.front() != kDamagedLine && passport.entries.front() != kSoundLine) return std::nullopt;
  passport.damaged = passport.entries.front() == kDamagedLine;
  passport.entries.erase(passport.entries.begin());
  return passport;
}

}  // namespace zorvel
