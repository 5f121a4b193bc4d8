#pragma once
// What the running process learns from its system: its variables, its
// executable and whether it may write into a folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

// The value of a variable, UTF-8; nullopt when unset or empty. HOME and the
// XDG base folders fall back to what the system itself knows of the user:
// the user database on Linux; on Windows, where these variables are not
// set, the known folders (the profile for HOME, the roaming application data
// for XDG_CONFIG_HOME, the local application data for XDG_DATA_HOME and
// XDG_STATE_HOME, the documents for XDG_DOCUMENTS_DIR).
std::optional<std::string> SystemVariable(std::string_view name);

// The absolute path of the running program.
std::filesystem::path RunningExecutable();

// Whether this process may create files in `folder`.
bool MayWriteInFolder(const std::filesystem::path& folder);

}  // namespace zorvel
