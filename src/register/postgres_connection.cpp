#include "register/postgres_connection.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorvel {
namespace {

constexpr unsigned kByteaType = 17;
constexpr unsigned kTextType = 25;
// One key for every ZORVEL register, held to the end of a writing transaction.
constexpr const char* kWriteLock = "SELECT pg_advisory_xact_lock(2055555909)";

std::string ShownConnection(std::string_view conninfo) { return "\"" + std::string(conninfo) + "\""; }

std::string ConnectionError(PGconn* connection) {
  std::string text = connection != nullptr ? PQerrorMessage(connection) : "нет памяти";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// "?" to "$1", "$2", ... in order; the register's SQL has no "?" elsewhere.
std::string Numbered(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 1;
  for (char c : sql) {
    if (c == '?') {
      out += '$';
      out += std::to_string(next++);
    } else {
      out += c;
    }
  }
  return out;
}

class PostgresConnection final : public SqlConnection {
 public:
  PostgresConnection(PGconn* connection, std::string name) : connection_(connection), name_(std::move(name)) {}
  ~PostgresConnection() override { PQfinish(connection_); }

  SqlEngine engine() const override { return SqlEngine::kPostgres; }
  const std::string& name() const override { return name_; }

  Result<std::vector<SqlRow>> RunQuery(std::string_view sql, std::span<const SqlValue> parameters) override {
    const std::size_t count = parameters.size();
    std::vector<std::string> texts(count);
    std::vector<const char*> values(count, nullptr);
    std::vector<int> lengths(count, 0);
    std::vector<int> formats(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      const SqlValue& value = parameters[i];
      if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        texts[i] = std::to_string(*integer);
      } else if (const auto* real = std::get_if<double>(&value)) {
        char text[32];
        auto [end, ec] = std::to_chars(text, text + sizeof text, *real);
        texts[i].assign(text, end);
      } else if (const auto* text = std::get_if<std::string_view>(&value)) {
        texts[i].assign(*text);
      } else if (const auto* blob = std::get_if<SqlBlob>(&value)) {
        values[i] = blob->bytes.data();
        lengths[i] = static_cast<int>(blob->bytes.size());
        formats[i] = 1;
        continue;
      } else {
        continue;  // NULL
      }
      values[i] = texts[i].c_str();
      lengths[i] = static_cast<int>(texts[i].size());
    }
    PGresult* result = nullptr;
    if (const PreparedStatement* statement = Prepared(sql, static_cast<int>(count), result)) {
      result = PQexecPrepared(connection_, statement->name.c_str(), static_cast<int>(count), values.data(),
                              lengths.data(), formats.data(), statement->binary_result ? 1 : 0);
    } else if (result == nullptr) {
      result = PQexecParams(connection_, Numbered(sql).c_str(), static_cast<int>(count), nullptr, values.data(),
                            lengths.data(), formats.data(), 0);
    }
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string reason = result != nullptr ? PQresultErrorMessage(result) : ConnectionError(connection_);
      while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
      PQclear(result);
      return Error{"Ошибка реестра " + name_ + ": " + reason};
    }
    std::vector<SqlRow> rows;
    const int row_count = PQntuples(result);
    const int columns = PQnfields(result);
    rows.reserve(static_cast<std::size_t>(row_count));
    for (int r = 0; r < row_count; ++r) {
      SqlRow& row = rows.emplace_back(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, r, c)) continue;
        const char* text = PQgetvalue(result, r, c);
        if (PQfformat(result, c) == 1) {
          row[c] = std::string(text, static_cast<std::size_t>(PQgetlength(result, r, c)));
        } else if (PQftype(result, c) == kByteaType) {
          std::size_t length = 0;
          unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
          if (bytes != nullptr) {
            row[c] = std::string(reinterpret_cast<const char*>(bytes), length);
            PQfreemem(bytes);
          }
        } else {
          row[c] = std::string(text, static_cast<std::size_t>(PQgetlength(result, r, c)));
        }
      }
    }
    PQclear(result);
    return rows;
  }

  Result<void> ExecuteScript(std::string_view sql) override {
    // A script changes the schema: a statement prepared before could now
    // return other columns, which the server refuses. New names are prepared
    // afresh; the old ones end with the session.
    prepared_.clear();
    PGresult* result = PQexec(connection_, std::string(sql).c_str());
    const ExecStatusType status = PQresultStatus(result);
    Result<void> outcome = Ok();
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string reason = result != nullptr ? PQresultErrorMessage(result) : ConnectionError(connection_);
      while (!reason.empty() && reason.back() == '\n') reason.pop_back();
      outcome = Error{"Ошибка реестра " + name_ + ": " + reason};
    }
    PQclear(result);
    return outcome;
  }

  // Writers take turns, as SQLite's do: a transaction that adds readings
  // then always sees those committed before it (the crane's latest reading
  // stays right), and two batches adding the same cranes in another order
  // cannot deadlock.
  Result<void> BeginWrite() override {
    if (Result<void> begun = Execute("BEGIN"); !begun) return begun;
    if (Result<void> locked = Execute(kWriteLock); !locked) {
      Rollback();
      return locked;
    }
    return Ok();
  }

  Result<SchemaMark> ReadSchemaMark() override {
    Result<std::vector<SqlRow>> marked = Query(
        "SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema() AND "
        "tablename = 'zorvel_register'");
    if (!marked) return marked.error();
    SchemaMark mark;
    if (CellInteger((*marked)[0][0]) > 0) {
      Result<std::vector<SqlRow>> version = Query("SELECT max(version) FROM zorvel_register");
      if (!version) return version.error();
      mark.ours = true;
      mark.version = static_cast<int>(CellInteger((*version)[0][0]));
      return mark;
    }
    Result<std::vector<SqlRow>> tables = Query(
        "SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'm', 'p', 'f')");
    if (!tables) return tables.error();
    mark.empty = CellInteger((*tables)[0][0]) == 0;
    return mark;
  }

  Result<void> WriteSchemaMark(int version) override {
    if (Result<void> made = Execute("CREATE TABLE IF NOT EXISTS zorvel_register (version INTEGER NOT NULL)"); !made) {
      return made;
    }
    if (Result<void> cleared = Execute("DELETE FROM zorvel_register"); !cleared) return cleared;
    const SqlValue value = std::int64_t{version};
    return Execute("INSERT INTO zorvel_register (version) VALUES (?)", {&value, 1});
  }

  // BeginWrite holds the lock already: two programs preparing one database
  // at once take turns.
  Result<void> LockSchema() override { return Execute(kWriteLock); }

  Result<std::vector<std::string>> StorageProblems() override { return std::vector<std::string>{}; }

 private:
  // The register sends the same few statements for every dump it adds; the
  // server parses and plans each once per session instead of every time.
  struct PreparedStatement {
    std::string name;
    // Every column bytes or text: their binary form is the bytes themselves,
    // so a stored dump comes without the hex encoding on both sides.
    bool binary_result = false;
  };

  // Statements without parameters and those past the limit (lists of keys
  // of every length) run unprepared: nullptr. nullptr with `failed` set when
  // the server refused to prepare: that result is the statement's error.
  // Known by the register's own text, so a known one is not numbered again.
  const PreparedStatement* Prepared(std::string_view sql, int parameters, PGresult*& failed) {
    if (parameters == 0) return nullptr;
    if (auto known = prepared_.find(sql); known != prepared_.end()) return &known->second;
    if (prepared_.size() >= kMaxPrepared) return nullptr;
    PreparedStatement statement{"zorvel_" + std::to_string(++statements_made_)};
    PGresult* made = PQprepare(connection_, statement.name.c_str(), Numbered(sql).c_str(), parameters, nullptr);
    if (PQresultStatus(made) != PGRES_COMMAND_OK) {
      failed = made;
      return nullptr;
    }
    PQclear(made);
    PGresult* described = PQdescribePrepared(connection_, statement.name.c_str());
    if (PQresultStatus(described) == PGRES_COMMAND_OK && PQnfields(described) > 0) {
      statement.binary_result = true;
      for (int c = 0; c < PQnfields(described); ++c) {
        const Oid type = PQftype(described, c);
        statement.binary_result = statement.binary_result && (type == kByteaType || type == kTextType);
      }
    }
    PQclear(described);
    return &prepared_.emplace(std::string(sql), std::move(statement)).first->second;
  }

  static constexpr std::size_t kMaxPrepared = 64;

  PGconn* connection_;
  std::string name_;
  // Looked up by a string_view without making a string of it.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, PreparedStatement, TextHash, std::equal_to<>> prepared_;
  std::uint64_t statements_made_ = 0;
};

}  // namespace

Result<void> CheckConnectionString(std::string_view conninfo) {
  char* message = nullptr;
  PQconninfoOption* options = PQconninfoParse(std::string(conninfo).c_str(), &message);
  if (options == nullptr) {
    std::string reason = message != nullptr ? message : "нет памяти";
    PQfreemem(message);
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    return Error{"Строка подключения к реестру " + ShownConnection(conninfo) + " неверна: " + reason};
  }
  bool password = false;
  for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (std::string_view(option->keyword) == "password" && option->val != nullptr && option->val[0] != '\0') {
      password = true;
    }
  }
  PQconninfoFree(options);
  if (password) {
    return Error{
        "Строка подключения к реестру содержит пароль: ZORVEL не хранит и не передает пароли в строке. "
        "Запишите пароль в файл ~/.pgpass (или укажите службу в ~/.pg_service.conf, или задайте PGPASSWORD) "
        "и уберите его из строки"};
  }
  return Ok();
}

Result<std::unique_ptr<SqlConnection>> OpenPostgresConnection(std::string_view conninfo) {
  if (Result<void> checked = CheckConnectionString(conninfo); !checked) return checked.error();
  const std::string text(conninfo);
  // The string's own values come last and win over these defaults.
  const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"15", "zorvel", text.c_str(), nullptr};
  PGconn* connection = PQconnectdbParams(keywords, values, 1);
  if (PQstatus(connection) != CONNECTION_OK) {
    Error error{"Не удалось подключиться к реестру " + ShownConnection(conninfo) + ": " + ConnectionError(connection)};
    PQfinish(connection);
    return error;
  }
  // Quiet: notices would go to stderr between the command's own lines.
  PQsetNoticeProcessor(
      connection, [](void*, const char*) {}, nullptr);
  auto opened = std::make_unique<PostgresConnection>(connection, ShownConnection(conninfo));
  if (Result<void> set = opened->ExecuteScript("SET client_encoding = 'UTF8'"); !set) return set.error();
  return std::unique_ptr<SqlConnection>(std::move(opened));
}

}  // namespace zorvel
