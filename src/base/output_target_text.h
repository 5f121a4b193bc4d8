#pragma once
// The refusal of an output target, worded once for both halves of
// ResolveOutputTarget and for ProtectedFiles.
#include <filesystem>
#include <string>

#include "base/result.h"

namespace zorvel {

Error CannotWrite(const std::filesystem::path& target, const std::string& why);

}  // namespace zorvel
