#pragma once
// Giving a file another name in the same folder, never over a file that is
// there: the kept copy of an unsaved reading must not replace anything.
#include <filesystem>

namespace zorvel {

// False with errno's number when the system refuses; EEXIST when `to` exists.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, int& error_number);

}  // namespace zorvel
