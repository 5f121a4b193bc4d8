#pragma once
// The names a new dump may be saved under, checked before anything is
// written: a name that would hide the file (".rpk", "..."), leave the folder
// ("/") or carry a control character is refused with a sentence that says
// why; and the name of a dump whose transfer was damaged says so itself.
#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

// Why `name` (".rpk" or not) cannot name a dump file, for the status line;
// nothing when it can.
std::optional<std::string> DumpNameProblem(std::string_view name);

inline constexpr std::string_view kDamagedNameTag = " (ошибка контрольной суммы)";

// "NAME (ошибка контрольной суммы).rpk" for "NAME" or "NAME.rpk"; a name that
// carries the tag already is kept.
std::string DamagedDumpName(std::string_view name);

}  // namespace zorvel
