/*
 * Normalises the texts that identify recorders and cranes, and converts reading dates between
 * their sortable and shown forms. Both identity checks go through the same normalisation, so a
 * field of blanks counts as missing.
 */
#include "register/register_entry.h"

#include <cstdio>

#include "base/local_time.h"
#include "base/utf8.h"

namespace zorvel {

std::string IdentityText(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  text = text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    std::optional<char32_t> code = DecodeUtf8(text, pos);
    if (!code) {
      // Bytes that do not decode are copied unchanged, so damaged texts still differ from each
      // other.
      out.append(text.substr(start, pos - start));
      continue;
    }
    char32_t c = *code;
    // Both alphabets keep capitals 32 below their small letters, except ё (U+0451) and Ё (U+0401),
    // which need their own branch.
    if (c >= U'a' && c <= U'z')
      c -= 32;
    else if (c >= U'а' && c <= U'я')
      c -= 32;
    else if (c == U'ё')
      c = U'Ё';
    AppendUtf8(out, c);
  }
  return out;
}

std::string RecorderKeyOf(const RegisterEntry& entry) {
  const std::string model = IdentityText(entry.model());
  const std::string serial = IdentityText(entry.recorder_serial());
  if (model.empty() || serial.empty()) return {};
  return model + " №" + serial;
}

bool HasCraneIdentity(const RegisterEntry& entry) {
  return !IdentityText(entry.crane_serial()).empty() || !IdentityText(entry.registration()).empty();
}

std::string SortableReadingDate(std::string_view passport_date) {
  const std::optional<LocalDateTime> t = ParseDateTime(passport_date);
  if (!t) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t->year, t->month, t->day, t->hour, t->minute);
  return text;
}

std::string ShownReadingDate(std::string_view sortable) {
  // Only the 16-character form is rearranged: "2024-03-05 07:09" becomes "05.03.2024 07:09". Other
  // lengths, the empty text included, come back as they are, which also keeps substr within range.
  if (sortable.size() != 16) return std::string(sortable);
  return std::string(sortable.substr(8, 2)) + "." + std::string(sortable.substr(5, 2)) + "." +
         std::string(sortable.substr(0, 4)) + std::string(sortable.substr(10));
}

}  // namespace zorvel
