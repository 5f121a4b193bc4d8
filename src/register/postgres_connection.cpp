#include "register/postgres_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "register/socket_wait.h"

namespace zorvel {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned kByteaType = 17;
constexpr unsigned kTextType = 25;
// One key for every ZORVEL register, held to the end of a writing transaction.
// Qualified: a function of the same name in a schema on the search path
// would otherwise be called in its place.
constexpr const char* kWriteLock = "SELECT pg_catalog.pg_advisory_xact_lock(2055555909)";

// A connection that has gone quiet is probed after this many seconds of
// silence, every few seconds after that, and given up after a few probes
// unanswered: a server whose host has vanished is noticed between calls too.
constexpr const char* kKeepaliveIdleSeconds = "30";
constexpr const char* kKeepaliveIntervalSeconds = "10";
constexpr const char* kKeepaliveProbes = "3";

struct ResultFree {
  void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, ResultFree>;

std::string ShownConnection(std::string_view conninfo) { return "\"" + std::string(conninfo) + "\""; }

std::string ConnectionError(PGconn* connection) {
  std::string text = connection != nullptr ? PQerrorMessage(connection) : "нет памяти";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty()) text = "соединение потеряно";
  return text;
}

// "20 с", "1,5 с": as a message says how long it waited.
std::string SecondsText(milliseconds span) {
  const long long tenths = (span.count() + 50) / 100;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "," + std::to_string(tenths % 10);
  return text + " с";
}

// A duration as the server's settings take it: whole milliseconds.
std::string Milliseconds(milliseconds span) { return std::to_string(std::max<long long>(span.count(), 1)); }

bool Failed(const PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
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

// Every exchange is sent without blocking and its answer awaited on the
// socket with a deadline, as libpq's blocking calls would wait for ever on a
// server that has stopped without closing its connections.
class PostgresConnection final : public SqlConnection {
 public:
  PostgresConnection(PGconn* connection, std::string name, const RegisterDeadlines& deadlines)
      : connection_(connection), name_(std::move(name)), deadlines_(deadlines) {}
  ~PostgresConnection() override {
    if (connection_ != nullptr) PQfinish(connection_);
  }

  SqlEngine engine() const override { return SqlEngine::kPostgres; }
  const std::string& name() const override { return name_; }

  Result<std::vector<SqlRow>> RunQuery(std::string_view sql, std::span<const SqlValue> parameters) override {
    if (connection_ == nullptr) return Error{dropped_};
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
    Result<const PreparedStatement*> statement = Prepared(sql, static_cast<int>(count));
    if (!statement) return statement.error();
    Result<PgResult> answered = Error{};
    if (*statement != nullptr) {
      answered =
          Exchange(PQsendQueryPrepared(connection_, (*statement)->name.c_str(), static_cast<int>(count), values.data(),
                                       lengths.data(), formats.data(), (*statement)->binary_result ? 1 : 0),
                   deadlines_.answer());
    } else {
      answered = Exchange(PQsendQueryParams(connection_, Numbered(sql).c_str(), static_cast<int>(count), nullptr,
                                            values.data(), lengths.data(), formats.data(), 0),
                          deadlines_.answer());
    }
    if (!answered) return answered.error();
    const PGresult* result = answered->get();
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
    return rows;
  }

  Result<void> ExecuteScript(std::string_view sql) override {
    // A script changes the schema: a statement prepared before could now
    // return other columns, which the server refuses. New names are prepared
    // afresh; the old ones end with the session.
    prepared_.clear();
    if (connection_ == nullptr) return Error{dropped_};
    // A step may rewrite every stored dump, so it has the time of a schema
    // change. Its steps always run inside a transaction; outside one, SET
    // LOCAL would do nothing.
    if (PQtransactionStatus(connection_) != PQTRANS_INTRANS) return Simple(sql, deadlines_.answer());
    return Simple("SET LOCAL statement_timeout = " + Milliseconds(deadlines_.schema_change) + "; " + std::string(sql) +
                      "; SET LOCAL statement_timeout = " + Milliseconds(deadlines_.statement),
                  deadlines_.schema_change + deadlines_.grace);
  }

  // Writers take turns, as SQLite's do: a transaction that adds readings
  // then always sees those committed before it (the crane's latest reading
  // stays right), and two batches adding the same cranes in another order
  // cannot deadlock. The wait for the lock may be longer than a statement's
  // limit; the server gives up on it after lock_wait, and so does the client
  // shortly after.
  Result<void> BeginWrite() override {
    const std::string sql =
        "BEGIN; SET LOCAL statement_timeout = " + Milliseconds(deadlines_.lock_wait + deadlines_.statement) + "; " +
        kWriteLock + "; SET LOCAL statement_timeout = " + Milliseconds(deadlines_.statement);
    if (Result<void> locked = Simple(sql, deadlines_.lockAnswer()); !locked) {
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

  // The session's limits, kept by the server.
  Result<void> SetLimits() {
    return Simple("SET client_encoding = 'UTF8'; SET statement_timeout = " + Milliseconds(deadlines_.statement) +
                      "; SET lock_timeout = " + Milliseconds(deadlines_.lock_wait) +
                      "; SET idle_in_transaction_session_timeout = " + Milliseconds(deadlines_.idle_in_transaction),
                  deadlines_.answer());
  }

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
  // of every length) run unprepared: nullptr. Known by the register's own
  // text, so a known one is not numbered again.
  Result<const PreparedStatement*> Prepared(std::string_view sql, int parameters) {
    if (parameters == 0) return nullptr;
    if (auto known = prepared_.find(sql); known != prepared_.end()) return &known->second;
    if (prepared_.size() >= kMaxPrepared) return nullptr;
    PreparedStatement statement{"zorvel_" + std::to_string(++statements_made_)};
    Result<PgResult> made =
        Exchange(PQsendPrepare(connection_, statement.name.c_str(), Numbered(sql).c_str(), parameters, nullptr),
                 deadlines_.answer());
    if (!made) return made.error();
    Result<PgResult> described =
        Exchange(PQsendDescribePrepared(connection_, statement.name.c_str()), deadlines_.answer());
    if (!described) return described.error();
    const PGresult* description = described->get();
    if (PQnfields(description) > 0) {
      statement.binary_result = true;
      for (int c = 0; c < PQnfields(description); ++c) {
        const Oid type = PQftype(description, c);
        statement.binary_result = statement.binary_result && (type == kByteaType || type == kTextType);
      }
    }
    return &prepared_.emplace(std::string(sql), std::move(statement)).first->second;
  }

  // Statements without parameters, several at once.
  Result<void> Simple(std::string_view sql, milliseconds limit) {
    if (connection_ == nullptr) return Error{dropped_};
    Result<PgResult> answered = Exchange(PQsendQuery(connection_, std::string(sql).c_str()), limit);
    if (!answered) return answered.error();
    return Ok();
  }

  // The answer to what a PQsend* call (`sent` its outcome) put on its way:
  // the first failed result of it, else its last. `limit` bounds each
  // silence: a server still sending rows is still answering.
  Result<PgResult> Exchange(int sent, milliseconds limit) {
    if (sent == 0) return Error{"Ошибка реестра " + name_ + ": " + ConnectionError(connection_)};
    PgResult kept;
    Clock::time_point heard = Clock::now();
    for (;;) {
      for (;;) {
        const int flushed = PQflush(connection_);
        if (flushed < 0) return Error{"Ошибка реестра " + name_ + ": " + ConnectionError(connection_)};
        if (flushed == 0 && !PQisBusy(connection_)) break;
        const SocketWait ready = WaitForSocket(PQsocket(connection_), true, flushed == 1, heard + limit);
        if (ready.timed_out) return NoAnswer(limit);
        if (ready.failed) return Error{"Ошибка реестра " + name_ + ": " + ConnectionError(connection_)};
        if (ready.readable && PQconsumeInput(connection_) == 0) {
          return Error{"Ошибка реестра " + name_ + ": " + ConnectionError(connection_)};
        }
        heard = Clock::now();
      }
      PgResult next(PQgetResult(connection_));
      if (!next) break;
      if (!kept || !Failed(kept.get())) kept = std::move(next);
    }
    if (!kept) return Error{"Ошибка реестра " + name_ + ": сервер не прислал ответа"};
    if (Failed(kept.get())) {
      std::string reason = PQresultErrorMessage(kept.get());
      while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
      if (reason.empty()) reason = ConnectionError(connection_);
      return Error{"Ошибка реестра " + name_ + ": " + reason};
    }
    return kept;
  }

  // The server said nothing for `limit`. What it still does with the call
  // is its own affair: its statement_timeout ends the statement, and the
  // closed connection rolls back what was begun. No cancel request is sent:
  // libpq waits for the server to acknowledge one, which a stopped server
  // never does.
  Error NoAnswer(milliseconds limit) {
    dropped_ = "Сервер реестра " + name_ + " не отвечает: ответа нет " + SecondsText(limit) + ", соединение закрыто";
    PQfinish(connection_);
    connection_ = nullptr;
    prepared_.clear();
    return Error{dropped_};
  }

  static constexpr std::size_t kMaxPrepared = 64;

  PGconn* connection_;
  std::string name_;
  RegisterDeadlines deadlines_;
  std::string dropped_;  // why connection_ is gone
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

Result<std::unique_ptr<SqlConnection>> OpenPostgresConnection(std::string_view conninfo,
                                                              const RegisterDeadlines& deadlines) {
  if (Result<void> checked = CheckConnectionString(conninfo); !checked) return checked.error();
  const std::string text(conninfo);
  const std::string shown = ShownConnection(conninfo);
  // Unacknowledged data is given up on no later than a call's own limit.
  const std::string user_timeout = Milliseconds(deadlines.answer());
  // The string's own values come last and win over these defaults.
  const char* keywords[] = {"application_name", "keepalives",       "keepalives_idle", "keepalives_interval",
                            "keepalives_count", "tcp_user_timeout", "dbname",          nullptr};
  const char* values[] = {
      "zorvel",     "1",    kKeepaliveIdleSeconds, kKeepaliveIntervalSeconds, kKeepaliveProbes, user_timeout.c_str(),
      text.c_str(), nullptr};
  // libpq's connect_timeout holds only for its blocking connect; this one
  // is polled, and its deadline is the program's. (A host name is still
  // looked up in a blocking call, bounded by the system's resolver.)
  PGconn* connection = PQconnectStartParams(keywords, values, 1);
  if (connection == nullptr) return Error{"Не удалось подключиться к реестру " + shown + ": нет памяти"};
  auto failed = [&](std::string reason) {
    PQfinish(connection);
    return Error{"Не удалось подключиться к реестру " + shown + ": " + reason};
  };
  const Clock::time_point deadline = Clock::now() + deadlines.connect;
  PostgresPollingStatusType state =
      PQstatus(connection) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
  while (state != PGRES_POLLING_OK) {
    if (state == PGRES_POLLING_FAILED) return failed(ConnectionError(connection));
    // The socket may change as libpq moves to the string's next host.
    const SocketWait ready =
        WaitForSocket(PQsocket(connection), state == PGRES_POLLING_READING, state == PGRES_POLLING_WRITING, deadline);
    if (ready.timed_out) {
      PQfinish(connection);
      return Error{"Сервер реестра " + shown + " не отвечает: подключение не завершено за " +
                   SecondsText(deadlines.connect)};
    }
    if (ready.failed) return failed(ConnectionError(connection));
    state = PQconnectPoll(connection);
  }
  if (PQsetnonblocking(connection, 1) != 0) return failed(ConnectionError(connection));
  // Quiet: notices would go to stderr between the command's own lines.
  PQsetNoticeProcessor(
      connection, [](void*, const char*) {}, nullptr);
  auto opened = std::make_unique<PostgresConnection>(connection, shown, deadlines);
  if (Result<void> set = opened->SetLimits(); !set) return set.error();
  return std::unique_ptr<SqlConnection>(std::move(opened));
}

}  // namespace zorvel
