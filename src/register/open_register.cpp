#include "register/open_register.h"

#include "register/postgres_connection.h"
#include "register/register_schema.h"
#include "register/sqlite_connection.h"

namespace zorvel {

bool IsConnectionString(std::string_view target) {
  if (target.starts_with("postgresql://") || target.starts_with("postgres://")) return true;
  return ParsesAsConnectionString(target);
}

std::string ShownRegisterTarget(std::string_view target) {
  return IsConnectionString(target) ? ShownConnectionString(target) : std::string(target);
}

std::filesystem::path DefaultRegisterFile(const DataLocations& locations) {
  const std::filesystem::path& folder =
      locations.portable || locations.user_data.empty() ? locations.settings_folder : locations.user_data;
  return folder / kRegisterFileName;
}

std::string RegisterTargetOf(const Settings& settings, const DataLocations& locations) {
  if (settings.register_target.empty()) return DefaultRegisterFile(locations).string();
  if (IsConnectionString(settings.register_target)) return settings.register_target;
  const std::filesystem::path path(settings.register_target);
  return (path.is_absolute() ? path : locations.settings_folder / path).string();
}

PostgresRegisterPlace RegisterPlaceOf(const Settings& settings) {
  return PostgresRegisterPlace{settings.register_schema, settings.register_group};
}

Result<std::unique_ptr<DumpRegister>> OpenRegister(std::string_view target, RegisterAccess access,
                                                   const RegisterDeadlines& deadlines,
                                                   const PostgresRegisterPlace& place) {
  Result<std::unique_ptr<SqlConnection>> connection = Error{};
  if (IsConnectionString(target)) {
    connection = OpenPostgresConnection(target, deadlines, place);
  } else {
    const std::filesystem::path file(target);
    if (access == RegisterAccess::kCreateIfMissing && file.has_parent_path()) {
      if (Result<void> made = CreateFolderOnFirstUse(file.parent_path(), "реестра"); !made) return made.error();
    }
    connection = OpenSqliteConnection(file, access == RegisterAccess::kCreateIfMissing, deadlines.lock_wait);
  }
  if (!connection) return connection.error();
  if (Result<void> prepared = PrepareRegisterSchema(**connection); !prepared) return prepared.error();
  return std::make_unique<DumpRegister>(std::move(*connection));
}

}  // namespace zorvel
