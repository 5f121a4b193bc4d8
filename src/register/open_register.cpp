/*
 * Turns one text naming a register into an open DumpRegister, over PostgreSQL or an SQLite file.
 * IsConnectionString decides between the two, and WhyNoRegister catches texts that look like a
 * connection string but are not one, so they never fall through to the file path. RegisterTargetOf
 * and UsableRegisterTargetOf work out that text from the settings; OpenRegister takes it, checks
 * it again and opens it. A file opening that fails part way is undone by MadeForRegister, so a
 * refused register leaves behind no file made for it.
 */
#include "register/open_register.h"

#include <cctype>
#include <vector>

#include "base/utf8_path.h"
#include "register/postgres_connection.h"
#include "register/register_file_access.h"
#include "register/register_schema.h"
#include "register/sqlite_connection.h"

namespace zorvel {

bool IsConnectionString(std::string_view target) {
  // The prefix alone decides here: a malformed URI still counts as a connection string, and its
  // error comes from connecting instead of from a file lookup.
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

namespace {

// The cast matters: bytes of UTF-8 letters are negative where char is signed, and isalnum is
// undefined for those.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// "word=" pairs of the text, by their words.
std::vector<std::string_view> PairWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    // Blanks around "=" are allowed, as libpq allows them: "host = db dbname=z" gives host and
    // dbname, while the lone "=" has no word before it and "db" no "=" after it. The results are
    // views into the text, which must outlive them.
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    std::size_t end = at;
    while (end < text.size() && IsWordCharacter(text[end])) ++end;
    const std::size_t equals = text.find_first_not_of(" \t", end);
    if (end > at && equals != std::string_view::npos && text[equals] == '=') words.push_back(text.substr(at, end - at));
    at = text.find_first_of(" \t", end);
  }
  return words;
}

}  // namespace

std::string WhyNoRegister(std::string_view target) {
  if (IsConnectionString(target)) return {};
  // Eleven characters are just enough for "postgresql:", the longer of the two prefixes compared
  // below.
  const std::string start = Lowered(target.substr(0, 11));
  if (target.find("://") != std::string_view::npos || start.starts_with("postgres:") ||
      start.starts_with("postgresql:")) {
    return "это не строка подключения PostgreSQL (она начинается с postgresql:// или postgres://) и не путь к файлу";
  }
  const std::vector<std::string_view> words = PairWords(target);
  if (words.empty()) return {};
  // A path with an "=" in a name ("reg=1.sqlite") has one pair at most, and
  // its word is no keyword of libpq's in any letter case.
  const bool keyword = ParsesAsConnectionString(Lowered(words.front()) + "=x");
  // One pair with an unknown word stays a path. "Host=db" is refused because "host=x" parses, and
  // "hots=db dbname=zorvel" because it has two pairs.
  if (words.size() < 2 && !keyword) return {};
  return "строку подключения libpq не разобрал (ключевые слова - строчными буквами, пары через пробел: "
         "host=... dbname=...)";
}

std::string RegisterTargetOf(const Settings& settings, const DataLocations& locations) {
  if (settings.register_target.empty()) return PathToUtf8(DefaultRegisterFile(locations));
  // Returned before the path handling below, which would join such a text to the settings folder
  // and make it look like a file.
  if (IsConnectionString(settings.register_target) || !WhyNoRegister(settings.register_target).empty()) {
    return settings.register_target;
  }
  const std::filesystem::path path = PathFromUtf8(settings.register_target);
  return PathToUtf8((path.is_absolute() ? path : locations.settings_folder / path));
}

Result<std::string> UsableRegisterTargetOf(const Settings& settings, const DataLocations& locations) {
  // An empty setting passes this check and ends up as the default file.
  if (const std::string why = WhyNoRegister(settings.register_target); !why.empty()) {
    return Error{"Настройка \"Реестр\" файла " + PathToUtf8(SettingsPath(locations.settings_folder)) +
                 " не используется: " + why};
  }
  return RegisterTargetOf(settings, locations);
}

namespace {

// What a refused register had made of itself, taken away again.
class MadeForRegister {
 public:
  // Runs on every early return of OpenRegisterFile. Removal errors are dropped, so the caller
  // still gets the error that caused the refusal.
  ~MadeForRegister() {
    if (kept_) return;
    std::error_code ec;
    if (!file_.empty()) {
      std::filesystem::remove(file_, ec);
      for (std::string_view suffix : kRegisterCompanionSuffixes) {
        std::filesystem::path companion = file_;
        // Appends to the file name itself; operator/ would look for the companion inside a folder.
        companion += std::string(suffix);
        std::filesystem::remove(companion, ec);
      }
    }
    // Deletes everything beneath, so folder() may only be given a folder made by this opening, or
    // an empty path.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  void folder(std::filesystem::path made) { folder_ = std::move(made); }
  void file(std::filesystem::path made) { file_ = std::move(made); }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path file_;
  bool kept_ = false;
};

Result<std::unique_ptr<DumpRegister>> OpenRegisterFile(const std::filesystem::path& file, bool writing,
                                                       const RegisterDeadlines& deadlines,
                                                       const RegisterWaits& waits) {
  // SQLite's name for a register in memory alone: no file, nobody else's.
  if (file == ":memory:") {
    Result<std::unique_ptr<SqlConnection>> memory = OpenSqliteConnection(file, true, deadlines.lock_wait, false, waits);
    if (!memory) return memory.error();
    if (Result<void> prepared = PrepareRegisterSchema(**memory); !prepared) return prepared.error();
    return std::make_unique<DumpRegister>(std::move(*memory));
  }
  // Declared before the connection, so it is destroyed after it: the database is closed by the
  // time its files are removed.
  MadeForRegister made;
  if (writing && file.has_parent_path()) {
    Result<std::filesystem::path> folder = CreatePrivateFolders(file.parent_path());
    if (!folder) return folder.error();
    made.folder(*folder);
  }
  Result<std::filesystem::path> checked =
      CheckRegisterFile(file, writing ? RegisterFileUse::kWriting : RegisterFileUse::kReading);
  if (!checked) return checked.error();
  if (writing) {
    Result<bool> created = CreatePrivateFile(*checked);
    if (!created) return created.error();
    // A file that was already there is not recorded, and so survives a failed opening.
    if (*created) made.file(*checked);
  }
  Result<std::unique_ptr<SqlConnection>> connection =
      OpenSqliteConnection(file, writing, deadlines.lock_wait, !writing, waits);
  if (!connection) return connection.error();
  if (!writing) {
    // A register of an older version is brought forward where it can be
    // written; a read-only one is read once that is done elsewhere.
    Result<int> version = RegisterSchemaVersion(**connection);
    if (!version) return version.error();
    // Version 0 and versions newer than this program's keep the first connection;
    // PrepareRegisterSchema deals with them.
    if (*version > 0 && *version < kRegisterSchemaVersion) {
      connection = OpenSqliteConnection(file, false, deadlines.lock_wait, false, waits);
      if (!connection) return connection.error();
    }
  }
  if (Result<void> prepared = PrepareRegisterSchema(**connection, writing); !prepared) return prepared.error();
  // Only after the last step that can fail; any return before this removes what was made.
  made.keep();
  return std::make_unique<DumpRegister>(std::move(*connection));
}

}  // namespace

PostgresRegisterPlace RegisterPlaceOf(const Settings& settings) {
  return PostgresRegisterPlace{settings.register_schema, settings.register_group};
}

Result<std::unique_ptr<DumpRegister>> OpenRegister(std::string_view target, RegisterAccess access,
                                                   const RegisterDeadlines& deadlines,
                                                   const PostgresRegisterPlace& place,
                                                   const RegisterWaits& waits) {
  // kExisting gives neither flag, kCreateIfMissing both, kWriteExisting only writing.
  const bool writing = access != RegisterAccess::kExisting;
  const bool may_create = access == RegisterAccess::kCreateIfMissing;
  if (const std::string why = WhyNoRegister(target); !why.empty()) return Error{"Реестр не открыт: " + why};
  if (IsConnectionString(target)) {
    Result<std::unique_ptr<SqlConnection>> connection = OpenPostgresConnection(target, deadlines, place, waits);
    if (!connection) return connection.error();
    // Takes may_create, not writing: kWriteExisting prepares a server's schema as kExisting does,
    // whereas for a file it prepares as a writer.
    if (Result<void> prepared = PrepareRegisterSchema(**connection, may_create); !prepared) return prepared.error();
    return std::make_unique<DumpRegister>(std::move(*connection));
  }
  // Has to come before OpenRegisterFile, which creates the folder and file for any writer. A
  // failed lookup counts as missing, and ":memory:" is refused here too unless a file has that
  // name.
  if (!may_create && writing) {
    std::error_code error;
    if (!std::filesystem::exists(PathFromUtf8(target), error)) {
      return Error{"Реестр " + std::string(target) + " не найден: в нем нечего исправлять"};
    }
  }
  return OpenRegisterFile(PathFromUtf8(target), writing, deadlines, waits);
}

}  // namespace zorvel
