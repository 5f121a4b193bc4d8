#include "register/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <system_error>
#include <unordered_map>

#include "base/file_io.h"
#include "base/utf8_path.h"
#include "register/register_file_access.h"
#include "register/register_schema.h"
#include "register/sqlite_lock_holder.h"

namespace zorvel {
namespace {

using Clock = std::chrono::steady_clock;

// A wait for another writer shorter than this is two adds taking turns, and
// is not worth a word.
constexpr std::chrono::milliseconds kLockWaitSaid{1000};
constexpr int kBusyNapMs = 20;
// Virtual machine steps between looks at the stop: a few thousand a
// millisecond.
constexpr int kStepsBetweenLooks = 10000;

class SqliteConnection final : public SqlConnection {
 public:
  SqliteConnection(sqlite3* db, std::string name, std::filesystem::path file, std::chrono::milliseconds lock_wait,
                   RegisterWaits waits)
      : db_(db), name_(std::move(name)), file_(std::move(file)), lock_wait_(lock_wait), waits_(std::move(waits)) {
    // The file's lock is waited for here rather than in SQLite's busy
    // timeout, which neither says who holds it nor hears a stop.
    sqlite3_busy_handler(db_, &SqliteConnection::OnBusy, this);
    sqlite3_progress_handler(db_, kStepsBetweenLooks, &SqliteConnection::OnSteps, this);
  }
  ~SqliteConnection() override {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
  }

  SqlEngine engine() const override { return SqlEngine::kSqlite; }
  const std::string& name() const override { return name_; }

  Result<std::vector<SqlRow>> RunQuery(std::string_view sql, std::span<const SqlValue> parameters) override {
    Result<sqlite3_stmt*> prepared = Prepare(sql);
    if (!prepared) return prepared.error();
    sqlite3_stmt* statement = *prepared;
    for (std::size_t i = 0; i < parameters.size(); ++i) Bind(statement, static_cast<int>(i + 1), parameters[i]);
    std::vector<SqlRow> rows;
    statement_started_ = Clock::now();
    for (;;) {
      const int step = sqlite3_step(statement);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) {
        Error error = Failure();
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return error;
      }
      const int columns = sqlite3_column_count(statement);
      SqlRow& row = rows.emplace_back(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) row[c] = Column(statement, c);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rows;
  }

  Result<void> ExecuteScript(std::string_view sql) override {
    char* message = nullptr;
    statement_started_ = Clock::now();
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      Error error = stopped_ ? StoppedWork(name_)
                             : Error{"Ошибка реестра " + name_ + ": " +
                                     (message != nullptr ? message : "неизвестная ошибка")};
      sqlite3_free(message);
      return error;
    }
    return Ok();
  }

  Result<void> BeginWrite() override { return Execute("BEGIN IMMEDIATE"); }

  Result<SchemaMark> ReadSchemaMark() override {
    Result<std::vector<SqlRow>> id = Query("PRAGMA application_id");
    if (!id) return id.error();
    Result<std::vector<SqlRow>> version = Query("PRAGMA user_version");
    if (!version) return version.error();
    Result<std::vector<SqlRow>> objects = Query("SELECT count(*) FROM sqlite_master");
    if (!objects) return objects.error();
    SchemaMark mark;
    const std::int64_t application = CellInteger((*id)[0][0]);
    mark.ours = application == kRegisterApplicationId;
    // A new file has id 0 and no objects, which gives empty = true, ours = false, version 0. With
    // id 0 but one table in it, both flags are false and the database counts as another program's.
    mark.empty = application == 0 && CellInteger((*objects)[0][0]) == 0;
    mark.version = static_cast<int>(CellInteger((*version)[0][0]));
    return mark;
  }

  // The id and the version are set by two statements; a caller that needs both or neither must
  // hold a transaction around them.
  Result<void> WriteSchemaMark(int version) override {
    // Pragmas take no parameters; both values are the program's own numbers.
    if (Result<void> done = Execute("PRAGMA application_id = " + std::to_string(kRegisterApplicationId)); !done) {
      return done;
    }
    return Execute("PRAGMA user_version = " + std::to_string(version));
  }

  Result<void> LockSchema() override { return Ok(); }  // BEGIN IMMEDIATE holds the file's write lock

  Result<std::vector<std::string>> StorageProblems() override {
    Result<std::vector<SqlRow>> rows = Query("PRAGMA integrity_check");
    if (!rows) return rows.error();
    std::vector<std::string> problems;
    for (const SqlRow& row : *rows) {
      if (CellText(row[0]) != "ok") problems.push_back(CellText(row[0]));
    }
    Result<std::vector<SqlRow>> keys = Query("PRAGMA foreign_key_check");
    if (!keys) return keys.error();
    for (const SqlRow& row : *keys) problems.push_back("ссылка без цели в таблице " + CellText(row[0]));
    return problems;
  }

 private:
  Error Failure() const {
    if (stopped_) return StoppedWork(name_);
    return Error{"Ошибка реестра " + name_ + ": " + sqlite3_errmsg(db_)};
  }

  // Another connection holds the lock this one needs: waited for in naps,
  // up to lock_wait from the first call of this wait, ended by a stop.
  static int OnBusy(void* self, int calls) {
    auto& connection = *static_cast<SqliteConnection*>(self);
    const Clock::time_point now = Clock::now();
    if (calls == 0) {
      connection.busy_since_ = now;
      connection.wait_said_ = false;
    }
    if (connection.waits_.stop.requested()) {
      connection.stopped_ = true;
      return 0;
    }
    const auto waited = now - connection.busy_since_;
    if (waited >= connection.lock_wait_) return 0;
    if (waited >= kLockWaitSaid && !connection.wait_said_ && connection.waits_.lock_wait) {
      connection.wait_said_ = true;
      connection.waits_.lock_wait(
          LockWaitText(connection.name_, SqliteWriteLockHolder(connection.file_), connection.lock_wait_));
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(connection.lock_wait_ - waited).count();
    sqlite3_sleep(static_cast<int>(std::min<long long>(left, kBusyNapMs)));
    return 1;
  }

  // A long statement (an integrity check, a scan of every dump) ends on a
  // stop; SQLite rolls back the transaction of an interrupted change.
  static int OnSteps(void* self) {
    auto& connection = *static_cast<SqliteConnection*>(self);
    if (!connection.waits_.stop.requested()) return 0;
    if (Clock::now() - connection.statement_started_ < kStopLooksAfter) return 0;
    connection.stopped_ = true;
    return 1;
  }

  // Compiles a text once and hands out the same statement afterwards, which works because RunQuery
  // resets it on both ways out of its loop. Just the first statement of a text is compiled, so
  // several at once belong in ExecuteScript.
  Result<sqlite3_stmt*> Prepare(std::string_view sql) {
    std::string key(sql);
    if (auto found = statements_.find(key); found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, key.data(), static_cast<int>(key.size()), &statement, nullptr) != SQLITE_OK) {
      Error error = Failure();
      sqlite3_finalize(statement);
      return error;
    }
    statements_.emplace(std::move(key), statement);
    return statement;
  }

  static void Bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      sqlite3_bind_int64(statement, index, *integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
      sqlite3_bind_double(statement, index, *real);
    } else if (const auto* text = std::get_if<std::string_view>(&value)) {
      sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
    } else if (const auto* blob = std::get_if<SqlBlob>(&value)) {
      sqlite3_bind_blob64(statement, index, blob->bytes.data(), blob->bytes.size(), SQLITE_STATIC);
    } else {
      sqlite3_bind_null(statement, index);
    }
  }

  static SqlCell Column(sqlite3_stmt* statement, int c) {
    switch (sqlite3_column_type(statement, c)) {
      case SQLITE_NULL:
        return std::nullopt;
      case SQLITE_INTEGER:
        return std::to_string(sqlite3_column_int64(statement, c));
      case SQLITE_FLOAT: {
        char text[32];
        // Gives the shortest text that reads back as the same double, with a point in any locale.
        // That takes at most 24 characters, so 32 are enough.
        auto [end, ec] = std::to_chars(text, text + sizeof text, sqlite3_column_double(statement, c));
        return std::string(text, ec == std::errc() ? end : text);
      }
      case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(statement, c);
        return std::string(static_cast<const char*>(bytes),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
      }
      default: {
        // The pointer is fetched before the length, as fetching may convert the value and change
        // its size; the explicit length keeps zero bytes inside the text.
        const unsigned char* text = sqlite3_column_text(statement, c);
        return std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
      }
    }
  }

  sqlite3* db_;
  std::string name_;
  std::filesystem::path file_;
  std::chrono::milliseconds lock_wait_;
  RegisterWaits waits_;
  Clock::time_point busy_since_{};
  Clock::time_point statement_started_{};
  bool wait_said_ = false;
  // A stop ended a call: every failure from then on is the stop's.
  bool stopped_ = false;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

namespace {

// "file:" URI of `file` with `query`: every byte outside the unreserved set
// percent-encoded, so that no name is taken for a parameter.
std::string FileUri(const std::filesystem::path& file, std::string_view query) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : PathToUtf8(std::filesystem::absolute(file))) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?" + std::string(query);
}

sqlite3* OpenDatabase(const std::string& uri, int flags, std::string& reason) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(uri.c_str(), &db, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    reason = db != nullptr ? sqlite3_errmsg(db) : "нет памяти";
    sqlite3_close_v2(db);
    return nullptr;
  }
  // A register's schema runs nothing of the file's own (triggers, views and
  // defaults calling functions with side effects), and no statement may
  // change the file behind SQLite's back.
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  return db;
}

bool CannotOpenReadOnly(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
}

}  // namespace

Result<std::unique_ptr<SqlConnection>> OpenSqliteConnection(const std::filesystem::path& file, bool create,
                                                            std::chrono::milliseconds lock_wait, bool read_only,
                                                            const RegisterWaits& waits) {
  const std::string name = Quoted(file);
  std::error_code ec;
  if (!create && !std::filesystem::exists(file, ec)) return Error{"Реестр " + name + " не найден"};
  if (std::filesystem::is_directory(file, ec)) return Error{"Реестр " + name + " - это папка, а не файл"};
  if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
    return Error{"Реестр " + name + " - не обычный файл"};
  }
  std::string reason;
  // A reader opens the file for writing where it may write it: SQLite then
  // takes away the files it makes beside it when the last one closes. It
  // writes nothing (query_only). Elsewhere it opens it read-only.
  const bool query_only = read_only && MayWriteInPlace(file);
  if (query_only) read_only = false;
  const int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  sqlite3* db = OpenDatabase(file == ":memory:" ? std::string(":memory:") : FileUri(file, ""), flags, reason);
  if (db == nullptr) return Error{"Не удалось открыть реестр " + name + ": " + reason};
  if (read_only) {
    // A register in WAL mode is read with the shared-memory file beside it;
    // on read-only media that file cannot be made, and the register, which
    // nobody can change there either, is read as it stands.
    const int first = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (first != SQLITE_OK && CannotOpenReadOnly(sqlite3_extended_errcode(db))) {
      sqlite3_close_v2(db);
      db = OpenDatabase(FileUri(file, "immutable=1"), SQLITE_OPEN_READONLY, reason);
      if (db == nullptr) return Error{"Не удалось открыть реестр " + name + ": " + reason};
    }
  }
  sqlite3_extended_result_codes(db, 1);
  if (query_only) sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
  // Another process adding dumps holds the write lock for one batch at a time.
  auto connection = std::make_unique<SqliteConnection>(db, name, file, lock_wait, waits);
  // The first read tells an SQLite file from anything else, before anything
  // is written to it.
  Result<SqlConnection::SchemaMark> mark = connection->ReadSchemaMark();
  if (!mark) {
    if (sqlite3_errcode(db) == SQLITE_NOTADB) return Error{"Файл " + name + " - не реестр ZORVEL (не база SQLite)"};
    return mark.error();
  }
  // A register's names are its tables alone: a view in place of one (a
  // recursive query named dumps) or a trigger would make every reading of
  // the register run what the file brought.
  if (mark->ours) {
    Result<std::vector<SqlRow>> added =
        connection->Query("SELECT type, name FROM sqlite_master WHERE type NOT IN ('table', 'index') ORDER BY name");
    if (!added) return added.error();
    if (!added->empty()) {
      const std::string kind = CellText(added->front()[0]) == "view" ? "представление" : "триггер";
      return Error{"Реестр " + name + " отклонен: в нем есть " + kind + " " + CellText(added->front()[1]) +
                   ", а ZORVEL делает только таблицы; реестр не изменен"};
    }
  }
  // Another program's database is refused by the schema's check; it gets
  // none of the register's settings written into it first.
  // Nor does a register this program refuses (a newer one, a damaged mark):
  // "не изменен" stays true of it.
  const bool refused = mark->ours && (mark->version > kRegisterSchemaVersion || mark->version < 1);
  if (read_only || query_only || refused || (!mark->ours && !mark->empty))
    return std::unique_ptr<SqlConnection>(std::move(connection));
  if (Result<void> wal = connection->ExecuteScript(
          "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;");
      !wal) {
    return wal.error();
  }
  return std::unique_ptr<SqlConnection>(std::move(connection));
}

}  // namespace zorvel
