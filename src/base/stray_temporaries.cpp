#include "base/stray_temporaries.h"

#include <charconv>

#include "base/utf8_path.h"

namespace zorvel {

std::string TemporaryPrefix(const std::filesystem::path& target) {
  return "." + PathToUtf8(target.filename()) + ".";
}

std::int64_t WriterOfTemporary(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
  std::string_view rest = name.substr(prefix.size());
  std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
  long long pid = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (ec != std::errc() || end != rest.data() + dash || pid <= 0) return 0;
  for (char c : rest.substr(dash + 1)) {
    bool tag = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!tag) return 0;
  }
  return pid;
}

}  // namespace zorvel
