/*
 * Checks a proposed dump name in stages, forbidden characters first, then control characters, then
 * what is left without the extension, and returns the first problem as a sentence. A separate
 * function adds the damage tag to a name.
 */
#include "dump/dump_file_name.h"

#include "dump/dump_format.h"

namespace zorvel {
namespace {

// Characters a file name may not hold on any system the dumps travel to.
constexpr std::string_view kForbiddenCharacters = "\\/:*?<>\"|";

std::string_view WithoutRpk(std::string_view name) {
  if (FileExtension(name) == ".rpk") name.remove_suffix(4);
  return name;
}

}  // namespace

std::optional<std::string> DumpNameProblem(std::string_view name) {
  std::string offending;
  // Looping over the forbidden set names each offender once, in the set's order: "a?b:c?" reports
  // ":" and then "?".
  for (char c : kForbiddenCharacters) {
    if (name.find(c) == std::string_view::npos) continue;
    if (!offending.empty()) offending += ", ";
    offending += std::string("\"") + c + "\"";
  }
  if (!offending.empty()) return "Имя файла не может содержать символы " + offending + ".";
  for (char c : name) {
    // Where char is signed, the bytes of Cyrillic letters would be negative and pass for control
    // characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::string("Имя файла не может содержать управляющие символы.");
  }
  const std::string_view stem = WithoutRpk(name);
  if (stem.empty()) return std::string("Введите имя файла.");
  if (stem.find_first_not_of(" .") == std::string_view::npos) {
    return std::string("Имя файла не может состоять только из пробелов и точек.");
  }
  return std::nullopt;
}

std::string DamagedDumpName(std::string_view name) {
  const std::string_view stem = WithoutRpk(name);
  // The size test comes first because the subtraction would wrap for a shorter stem.
  if (stem.size() >= kDamagedNameTag.size() && stem.substr(stem.size() - kDamagedNameTag.size()) == kDamagedNameTag) {
    return std::string(stem) + ".rpk";
  }
  return std::string(stem) + std::string(kDamagedNameTag) + ".rpk";
}

}  // namespace zorvel
