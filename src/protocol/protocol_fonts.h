#pragma once
// The TrueType fonts a protocol is set in and embedded with: Liberation Sans
// (Arial's letter widths), else DejaVu Sans, else Arial; each has Cyrillic.
// Looked for in the program's own "fonts" folder first, so a copy that ships
// its fonts needs none of the system's, then in the system's font folders.
#include <filesystem>
#include <vector>

#include "base/result.h"

namespace zorvel {

struct ProtocolFonts {
  std::filesystem::path regular, bold;
};

// The folders looked in, in order: `program_folder`/fonts, then the system's.
std::vector<std::filesystem::path> ProtocolFontFolders(const std::filesystem::path& program_folder);

// The first family found whole (regular and bold) in one of `folders`. The
// error names the fonts and the folders looked in.
Result<ProtocolFonts> FindProtocolFonts(const std::vector<std::filesystem::path>& folders);

}  // namespace zorvel
