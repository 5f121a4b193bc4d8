/*
 * Picks the pair of font files, regular and bold, that a protocol is set in. One function lists
 * the candidate folders, the other tries them in that order and returns the first match or an
 * error text for the user. Nothing is opened here; the files are just checked for existence.
 */
#include "protocol/protocol_fonts.h"

#include <array>
#include <cstdlib>
#include <system_error>

#include "base/file_io.h"

namespace zorvel {
namespace {

struct Family {
  const char* regular;
  const char* bold;
};

constexpr std::array<Family, 3> kFamilies = {{
    {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
    {"arial.ttf", "arialbd.ttf"},
}};

// Uses the overload with an error code, so a missing or unreadable folder counts as "no" instead
// of throwing.
bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::vector<std::filesystem::path> ProtocolFontFolders(const std::filesystem::path& program_folder) {
  std::vector<std::filesystem::path> folders;
  // An empty path is left out, as it would turn into a relative "fonts" in the current directory.
  if (!program_folder.empty()) folders.push_back(program_folder / "fonts");
  for (const char* folder : {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation",
                             "/usr/share/fonts/truetype/dejavu", "/usr/local/share/fonts"}) {
    folders.emplace_back(folder);
  }
  if (const char* windows = std::getenv("WINDIR"); windows != nullptr && *windows != '\0') {
    folders.push_back(std::filesystem::path(windows) / "Fonts");
  }
  return folders;
}

Result<ProtocolFonts> FindProtocolFonts(const std::vector<std::filesystem::path>& folders) {
  // Family comes before folder: Liberation Sans in the last folder wins over DejaVu Sans in the
  // first. Both files must lie in the same folder.
  for (const Family& family : kFamilies) {
    for (const std::filesystem::path& folder : folders) {
      const std::filesystem::path regular = folder / family.regular;
      const std::filesystem::path bold = folder / family.bold;
      if (IsFile(regular) && IsFile(bold)) return ProtocolFonts{regular, bold};
    }
  }
  std::string looked;
  for (const std::filesystem::path& folder : folders) looked += (looked.empty() ? "" : ", ") + Quoted(folder);
  return Error{"Не найдены шрифты для протокола (Liberation Sans, DejaVu Sans или Arial, обычный и полужирный) в " +
               (looked.empty() ? std::string("папках шрифтов") : looked) + "."};
}

}  // namespace zorvel
