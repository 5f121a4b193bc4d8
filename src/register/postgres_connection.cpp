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
constexpr const char* kTryWriteLock = "SELECT pg_catalog.pg_try_advisory_xact_lock(2055555909)";
// The session holding that lock, with what the server shows of it to this
// role (other roles' addresses only to those allowed to read them).
constexpr const char* kWriteLockHolder = R"(
SELECT l.pid, a.application_name, a.usename, pg_catalog.host(a.client_addr), a.client_hostname,
       pg_catalog.to_char(a.xact_start, 'DD.MM.YYYY HH24:MI:SS'), a.state
FROM pg_catalog.pg_locks l LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid OPERATOR(pg_catalog.=) l.pid
WHERE l.locktype OPERATOR(pg_catalog.=) 'advisory' AND l.granted AND l.database OPERATOR(pg_catalog.=)
      (SELECT oid FROM pg_catalog.pg_database WHERE datname OPERATOR(pg_catalog.=) pg_catalog.current_database())
  AND l.classid OPERATOR(pg_catalog.=) 0::pg_catalog.oid AND l.objid OPERATOR(pg_catalog.=) 2055555909::pg_catalog.oid
  AND l.objsubid OPERATOR(pg_catalog.=) 1
LIMIT 1
)";
// A wait for another writer shorter than this is two adds taking turns, and
// is not worth a word.
constexpr milliseconds kLockWaitSaid{1000};

// Where an older program kept the register; it keeps, after the move, a
// mark of this version naming the register's schema.
constexpr const char* kOlderSchema = "public";
constexpr int kMovedMarkVersion = 7;

// What in the register's schema (the first parameter) belongs to a role
// that is not a member of the trusted one (the second). A role is a member
// of itself; superusers are members of every role.
constexpr const char* kForeignObjects = R"(
WITH s AS (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = ?),
objects (kind, name, owner) AS (
  SELECT CASE c.relkind WHEN 'r' THEN 'таблица' WHEN 'i' THEN 'индекс' WHEN 'S' THEN 'последовательность'
         WHEN 'v' THEN 'представление' WHEN 'm' THEN 'представление' ELSE 'отношение' END, c.relname::text, c.relowner
    FROM pg_catalog.pg_class c JOIN s ON c.relnamespace = s.oid
  UNION ALL SELECT 'функция', p.proname::text, p.proowner FROM pg_catalog.pg_proc p JOIN s ON p.pronamespace = s.oid
  UNION ALL SELECT 'тип', t.typname::text, t.typowner FROM pg_catalog.pg_type t JOIN s ON t.typnamespace = s.oid
    WHERE t.typrelid = 0 AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_type e WHERE e.typarray = t.oid)
  UNION ALL SELECT 'оператор', o.oprname::text, o.oprowner FROM pg_catalog.pg_operator o JOIN s ON o.oprnamespace = s.oid
  UNION ALL SELECT 'правило сортировки', l.collname::text, l.collowner
    FROM pg_catalog.pg_collation l JOIN s ON l.collnamespace = s.oid
  UNION ALL SELECT 'преобразование', v.conname::text, v.conowner
    FROM pg_catalog.pg_conversion v JOIN s ON v.connamespace = s.oid
  UNION ALL SELECT 'класс операторов', k.opcname::text, k.opcowner FROM pg_catalog.pg_opclass k JOIN s ON k.opcnamespace = s.oid
  UNION ALL SELECT 'семейство операторов', f.opfname::text, f.opfowner
    FROM pg_catalog.pg_opfamily f JOIN s ON f.opfnamespace = s.oid
  UNION ALL SELECT 'конфигурация поиска', g.cfgname::text, g.cfgowner
    FROM pg_catalog.pg_ts_config g JOIN s ON g.cfgnamespace = s.oid
  UNION ALL SELECT 'словарь поиска', d.dictname::text, d.dictowner FROM pg_catalog.pg_ts_dict d JOIN s ON d.dictnamespace = s.oid
  UNION ALL SELECT 'статистика', x.stxname::text, x.stxowner
    FROM pg_catalog.pg_statistic_ext x JOIN s ON x.stxnamespace = s.oid)
SELECT kind, name, pg_catalog.pg_get_userbyid(owner) FROM objects
WHERE NOT pg_catalog.pg_has_role(owner, ?, 'MEMBER') ORDER BY 1, 2 LIMIT 20
)";

// Behaviour added to the schema's tables that ZORVEL never makes: triggers
// (those behind foreign keys are the server's own), rules, and relations
// that only look like tables.
constexpr const char* kAddedBehaviour = R"(
WITH s AS (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = ?)
SELECT 'триггер ' || t.tgname || ' таблицы ' || c.relname FROM pg_catalog.pg_trigger t
  JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid JOIN s ON c.relnamespace = s.oid WHERE NOT t.tgisinternal
UNION ALL SELECT 'правило ' || r.rulename || ' таблицы ' || c.relname FROM pg_catalog.pg_rewrite r
  JOIN pg_catalog.pg_class c ON c.oid = r.ev_class JOIN s ON c.relnamespace = s.oid WHERE r.rulename <> '_RETURN'
UNION ALL SELECT c.relname || ' - не таблица' FROM pg_catalog.pg_class c JOIN s ON c.relnamespace = s.oid
  WHERE c.relkind NOT IN ('r', 'i', 'S')
LIMIT 20
)";

// The same for the tables an older program's register kept in public:
// only those (the second parameter, an array), as public may hold anything
// else. The first: the trusted role, empty for the connecting one.
constexpr const char* kOlderTableProblems = R"(
WITH trusted AS (SELECT COALESCE(NULLIF(?, ''), current_user::text) AS role),
ours AS (
  SELECT c.* FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
  WHERE n.nspname = 'public' AND c.relname = ANY (?))
SELECT 'триггер ' || t.tgname || ' таблицы ' || c.relname FROM pg_catalog.pg_trigger t
  JOIN ours c ON c.oid = t.tgrelid WHERE NOT t.tgisinternal
UNION ALL SELECT 'правило ' || r.rulename || ' таблицы ' || c.relname FROM pg_catalog.pg_rewrite r
  JOIN ours c ON c.oid = r.ev_class WHERE r.rulename <> '_RETURN'
UNION ALL SELECT 'таблица ' || c.relname || ' принадлежит роли ' || pg_catalog.pg_get_userbyid(c.relowner) FROM ours c, trusted
  WHERE NOT pg_catalog.pg_has_role(c.relowner, trusted.role, 'MEMBER')
UNION ALL SELECT c.relname || ' - не таблица' FROM ours c WHERE c.relkind <> 'r'
LIMIT 20
)";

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

struct OptionsFree {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using ParsedOptions = std::unique_ptr<PQconninfoOption, OptionsFree>;

// libpq's fields of the string, or its reason for refusing it.
ParsedOptions Parse(std::string_view conninfo, std::string* reason = nullptr) {
  char* message = nullptr;
  ParsedOptions options(PQconninfoParse(std::string(conninfo).c_str(), &message));
  if (!options && reason != nullptr) *reason = message != nullptr ? message : "нет памяти";
  PQfreemem(message);
  return options;
}

// libpq marks the fields it hides on display (password, sslpassword) "*".
bool Secret(const PQconninfoOption& option) { return option.dispchar != nullptr && option.dispchar[0] == '*'; }

bool Given(const PQconninfoOption& option) { return option.val != nullptr && option.val[0] != '\0'; }

// libpq's reason quotes the parts of the string it stumbled on, which may be
// a piece of a password: those are left out.
std::string WithoutQuotedParts(std::string reason) {
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  std::string out;
  for (std::size_t at = 0; at < reason.size();) {
    const std::size_t open = reason.find('"', at);
    const std::size_t close = open == std::string::npos ? std::string::npos : reason.find('"', open + 1);
    if (close == std::string::npos) {
      out.append(reason, at, std::string::npos);
      break;
    }
    out.append(reason, at, open - at);
    const std::string_view inside = std::string_view(reason).substr(open + 1, close - open - 1);
    out += inside == "=" ? "\"=\"" : "\"…\"";
    at = close + 1;
  }
  return out;
}

std::string ShownConnection(std::string_view conninfo) { return "\"" + ShownConnectionString(conninfo) + "\""; }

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
  PostgresConnection(PGconn* connection, std::string name, const RegisterDeadlines& deadlines,
                     RegisterWaits waits)
      : connection_(connection), name_(std::move(name)), deadlines_(deadlines), waits_(std::move(waits)) {}
  ~PostgresConnection() override {
    if (connection_ != nullptr) PQfinish(connection_);
  }

  SqlEngine engine() const override { return SqlEngine::kPostgres; }
  bool Alive() const override { return connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK; }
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
  // The lock is tried first: when another writer has it, the engineer is
  // told who that is before the wait begins.
  Result<void> BeginWrite() override {
    if (connection_ == nullptr) return Error{dropped_};
    Result<PgResult> tried = Exchange(PQsendQuery(connection_, (std::string("BEGIN; ") + kTryWriteLock).c_str()),
                                      deadlines_.answer());
    if (!tried) {
      Rollback();
      return tried.error();
    }
    if (PQntuples(tried->get()) == 1 && std::string_view(PQgetvalue(tried->get(), 0, 0)) == "t") return Ok();
    const std::string holder = WriteLockHolder();
    const std::string sql = "SET LOCAL statement_timeout = " +
                            Milliseconds(deadlines_.lock_wait + deadlines_.statement) + "; " + kWriteLock +
                            "; SET LOCAL statement_timeout = " + Milliseconds(deadlines_.statement);
    if (waits_.lock_wait) {
      on_long_wait_ = [this, holder] { waits_.lock_wait(LockWaitText(name_, holder, deadlines_.lock_wait)); };
    }
    Result<void> locked = Simple(sql, deadlines_.lockAnswer());
    on_long_wait_ = nullptr;
    if (!locked) {
      Rollback();
      return locked;
    }
    return Ok();
  }

  // Once begun, a commit is waited for to its end: a stop then could not
  // tell whether what was sent is stored.
  Result<void> Commit() override {
    stoppable_ = false;
    Result<void> committed = SqlConnection::Commit();
    stoppable_ = true;
    return committed;
  }

  // Looked up in the register's own schema only. An older program kept the
  // register in public; it is found there until PlaceRegister moves it.
  Result<SchemaMark> ReadSchemaMark() override {
    if (Result<void> trusted = CheckPlace(); !trusted) return trusted.error();
    const SqlValue schema = std::string_view(place_.schema);
    Result<SchemaMark> own = MarkIn(place_.schema);
    if (!own || own->ours) return own;
    if (place_.schema != kOlderSchema) {
      Result<SchemaMark> older = MarkIn(kOlderSchema);
      if (!older) return older;
      if (older->ours && older->version >= kMovedMarkVersion) {
        return Error{"Реестр " + name_ + " не открыт: в схеме " + std::string(kOlderSchema) +
                     " записана версия реестра " + std::to_string(older->version) +
                     ", а реестр такой версии там не хранится; реестр не изменен"};
      }
      if (older->ours) return older;
    }
    Result<std::vector<SqlRow>> objects = Query(
        "SELECT pg_catalog.count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
        "ON n.oid = c.relnamespace WHERE n.nspname = ?",
        {&schema, 1});
    if (!objects) return objects.error();
    SchemaMark mark;
    mark.empty = CellInteger((*objects)[0][0]) == 0;
    return mark;
  }

  Result<void> WriteSchemaMark(int version) override {
    const std::string table = Identifier(place_.schema) + ".zorvel_register";
    if (Result<void> made = Execute("CREATE TABLE IF NOT EXISTS " + table + " (version INTEGER NOT NULL)"); !made) {
      return made;
    }
    if (Result<void> cleared = Execute("DELETE FROM " + table); !cleared) return cleared;
    const SqlValue value = std::int64_t{version};
    return Execute("INSERT INTO " + table + " (version) VALUES (?)", {&value, 1});
  }

  // The schema is made by the group when there is one, so that each of its
  // members may bring it forward later. A register an older program kept in
  // public moves in whole, and public keeps only a mark of a version no older
  // program knows, naming the schema: an older program refuses the register
  // as newer instead of making new tables beside it.
  Result<void> PlaceRegister(std::span<const std::string_view> tables) override {
    const std::string schema = Identifier(place_.schema);
    const SqlValue schema_name = std::string_view(place_.schema);
    Result<std::vector<SqlRow>> exists =
        Query("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname OPERATOR(pg_catalog.=) ?", {&schema_name, 1});
    if (!exists) return exists.error();
    // Made only when missing: CREATE SCHEMA IF NOT EXISTS asks for the right
    // to create schemas even when the one named is there, and a team's
    // administrator may have made it for roles that have no such right.
    if (exists->empty()) {
      std::string sql = "CREATE SCHEMA " + schema;
      if (!place_.group.empty()) sql += " AUTHORIZATION " + Identifier(place_.group);
      if (Result<void> made = Execute(sql); !made) return made;
    }
    if (place_.schema != kOlderSchema) {
      Result<SchemaMark> own = MarkIn(place_.schema);
      if (!own) return own.error();
      Result<SchemaMark> older = MarkIn(kOlderSchema);
      if (!older) return older.error();
      if (!own->ours && older->ours) {
        if (Result<void> trusted = CheckOlderTables(tables); !trusted) return trusted;
        const SqlValue older_name = std::string_view(kOlderSchema);
        for (std::string_view table : tables) {
          const SqlValue name = table;
          const SqlValue key[] = {older_name, name};
          Result<std::vector<SqlRow>> found = Query(
              "SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname OPERATOR(pg_catalog.=) ? AND "
              "tablename OPERATOR(pg_catalog.=) ?",
              key);
          if (!found) return found.error();
          if (found->empty()) continue;
          const std::string quoted = Identifier(table);
          if (Result<void> moved =
                  Execute("ALTER TABLE " + std::string(kOlderSchema) + "." + quoted + " SET SCHEMA " + schema);
              !moved) {
            return moved;
          }
          if (!place_.group.empty()) {
            if (Result<void> given =
                    Execute("ALTER TABLE " + schema + "." + quoted + " OWNER TO " + Identifier(place_.group));
                !given) {
              return given;
            }
          }
        }
        const SqlValue version = std::int64_t{kMovedMarkVersion};
        const SqlValue moved_to = std::string_view(place_.schema);
        const SqlValue mark[] = {version, moved_to};
        if (Result<void> made = Execute(std::string("CREATE TABLE ") + kOlderSchema +
                                        ".zorvel_register (version INTEGER NOT NULL, moved_to TEXT NOT NULL)");
            !made) {
          return made;
        }
        if (Result<void> marked = Execute(
                std::string("INSERT INTO ") + kOlderSchema + ".zorvel_register (version, moved_to) VALUES (?, ?)",
                mark);
            !marked) {
          return marked;
        }
      }
    }
    // What the rest of the transaction makes belongs to the group.
    if (!place_.group.empty()) return Execute("SET LOCAL ROLE " + Identifier(place_.group));
    return Ok();
  }

  // BeginWrite holds the lock already: two programs preparing one database
  // at once take turns.
  Result<void> LockSchema() override { return Execute(kWriteLock); }

  Result<std::vector<std::string>> StorageProblems() override { return std::vector<std::string>{}; }

  // The session's limits, kept by the server, and the only schemas it looks
  // names up in: a function or operator in a schema anyone may create in
  // (public, on clusters older than version 15) would otherwise win over the
  // built-in one whenever its argument types match better.
  Result<void> SetLimits() {
    // A server from version 14 on notices a client gone while it waits for
    // a lock on its behalf (one that Ctrl+C ended), instead of taking the
    // lock for nobody once it comes free. A server that cannot (on Windows)
    // refuses the setting, which changes nothing else.
    if (PQserverVersion(connection_) >= 140000) (void)Simple("SET client_connection_check_interval = 1000", deadlines_.answer());
    return Simple("SET client_encoding = 'UTF8'; SET statement_timeout = " + Milliseconds(deadlines_.statement) +
                      "; SET lock_timeout = " + Milliseconds(deadlines_.lock_wait) +
                      "; SET idle_in_transaction_session_timeout = " + Milliseconds(deadlines_.idle_in_transaction) +
                      "; SET search_path = " + SearchPath(),
                  deadlines_.answer());
  }

  void SetPlace(const PostgresRegisterPlace& place) { place_ = place; }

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
    if (sent == 0) return Failure(ConnectionError(connection_));
    PgResult kept;
    Clock::time_point heard = Clock::now();
    const Clock::time_point began = heard;
    bool said = false;
    auto go_on = [&] {
      const auto waited = Clock::now() - began;
      if (!said && on_long_wait_ && waited >= kLockWaitSaid) {
        said = true;
        on_long_wait_();
      }
      return !(stoppable_ && waited >= kStopLooksAfter && waits_.stop.requested());
    };
    for (;;) {
      for (;;) {
        const int flushed = PQflush(connection_);
        if (flushed < 0) return Failure(ConnectionError(connection_));
        if (flushed == 0 && !PQisBusy(connection_)) break;
        const SocketWait ready = WaitForSocket(PQsocket(connection_), true, flushed == 1, heard + limit, go_on);
        if (ready.stopped) return Stopped();
        if (ready.timed_out) return NoAnswer(limit);
        if (ready.failed) return Failure(ConnectionError(connection_));
        if (ready.readable && PQconsumeInput(connection_) == 0) {
          return Failure(ConnectionError(connection_));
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
      return Failure(reason);
    }
    return kept;
  }

  // A failed exchange, named as the loss of the connection when that is
  // what it was (a server restarted or gone), not as an error of the
  // statement.
  Error Failure(const std::string& reason) const {
    if (!Alive()) return Error{"Соединение с сервером реестра " + name_ + " потеряно: " + reason};
    return Error{"Ошибка реестра " + name_ + ": " + reason};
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

  // A stop ended the wait. The connection is closed rather than the call
  // cancelled: the server rolls back whatever the session had begun, and a
  // cancel request is one more wait on a server that may not answer.
  Error Stopped() {
    dropped_ = StoppedWork(name_).message;
    PQfinish(connection_);
    connection_ = nullptr;
    prepared_.clear();
    return Error{dropped_};
  }

  // Who holds the write lock, in words; empty when it is free again or the
  // server does not say.
  std::string WriteLockHolder() {
    Result<std::vector<SqlRow>> rows = Query(kWriteLockHolder);
    if (!rows || rows->empty()) return {};
    const SqlRow& row = rows->front();
    const std::string program = CellText(row[1]);
    std::string text = program.empty() ? "сеанс" : "программа " + program;
    text += " (pid " + CellText(row[0]) + " на сервере";
    if (!CellText(row[2]).empty()) text += ", роль " + CellText(row[2]);
    const std::string host = !CellText(row[4]).empty() ? CellText(row[4]) : CellText(row[3]);
    if (!host.empty()) text += ", с адреса " + host;
    text += ")";
    if (!CellText(row[5]).empty()) text += ", транзакция начата " + CellText(row[5]);
    if (CellText(row[6]) == "idle in transaction") {
      text += " и простаивает (компьютер уснул?); сервер закроет ее сам после " +
              SecondsText(deadlines_.idle_in_transaction) + " простоя";
    }
    return text;
  }

  std::string SearchPath() { return Identifier(place_.schema) + ", pg_catalog"; }

  std::string Identifier(std::string_view name) {
    char* quoted = connection_ != nullptr ? PQescapeIdentifier(connection_, name.data(), name.size()) : nullptr;
    if (quoted == nullptr) return "\"\"";
    std::string text(quoted);
    PQfreemem(quoted);
    return text;
  }

  // The mark in `schema`: a register's version, or the mark an older
  // schema keeps of a register moved elsewhere, which is refused.
  Result<SchemaMark> MarkIn(std::string_view schema) {
    const SqlValue name = schema;
    Result<std::vector<SqlRow>> marked = Query(
        "SELECT c.relkind, (SELECT pg_catalog.count(*) FROM pg_catalog.pg_attribute a WHERE a.attrelid "
        "OPERATOR(pg_catalog.=) c.oid AND a.attname OPERATOR(pg_catalog.=) 'moved_to' AND NOT a.attisdropped) "
        "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
        "WHERE n.nspname OPERATOR(pg_catalog.=) ? AND c.relname OPERATOR(pg_catalog.=) 'zorvel_register'",
        {&name, 1});
    if (!marked) return marked.error();
    SchemaMark mark;
    if (marked->empty()) return mark;
    const std::string table = Identifier(schema) + ".zorvel_register";
    if (CellText((*marked)[0][0]) != "r") {
      return Error{"Реестр " + name_ + " отклонен: " + table + " - не таблица"};
    }
    if (CellInteger((*marked)[0][1]) > 0) {
      Result<std::vector<SqlRow>> moved = Query("SELECT pg_catalog.max(moved_to) FROM " + table);
      if (!moved) return moved.error();
      return Error{"Реестр " + name_ + " перенесен из схемы " + std::string(schema) + " в схему " +
                   CellText((*moved)[0][0]) + ": укажите ее в настройке \"Схема реестра\""};
    }
    Result<std::vector<SqlRow>> version = Query("SELECT pg_catalog.max(version) FROM " + table);
    if (!version) return version.error();
    mark.ours = true;
    mark.version = static_cast<int>(CellInteger((*version)[0][0]));
    return mark;
  }

  // Looked at with pg_catalog alone on the search path: what is being
  // checked must not take part in checking it.
  Result<void> CheckPlace() {
    if (Result<void> narrowed = Simple("SET search_path = pg_catalog", deadlines_.answer()); !narrowed) return narrowed;
    Result<void> checked = CheckPlaceNarrowed();
    if (Result<void> widened = Simple("SET search_path = " + SearchPath(), deadlines_.answer()); !widened) {
      return widened;
    }
    return checked;
  }

  Result<void> CheckPlaceNarrowed() {
    const SqlValue schema = std::string_view(place_.schema);
    const std::string shown_schema = "схема " + place_.schema;
    Result<std::vector<SqlRow>> roles =
        Query("SELECT current_user, (SELECT pg_catalog.count(*) FROM pg_catalog.pg_roles WHERE rolname = ?)",
              std::vector<SqlValue>{std::string_view(place_.group)});
    if (!roles) return roles.error();
    const std::string user = CellText((*roles)[0][0]);
    const std::string group = place_.group.empty() ? user : place_.group;
    const SqlValue trusted = std::string_view(group);
    if (!place_.group.empty()) {
      if (CellInteger((*roles)[0][1]) == 0) {
        return Error{"Реестр " + name_ + " не открыт: группы " + place_.group +
                     " из настройки \"Группа реестра\" на сервере нет"};
      }
      Result<std::vector<SqlRow>> member =
          Query("SELECT pg_catalog.pg_has_role(current_user, ?, 'MEMBER')", {&trusted, 1});
      if (!member) return member.error();
      if (CellText((*member)[0][0]) != "t") {
        return Error{"Реестр " + name_ + " не открыт: роль " + user + " не входит в группу " + place_.group};
      }
    }
    std::vector<std::string> problems;
    const SqlValue both[] = {schema, trusted};
    if (place_.schema != kOlderSchema) {
      Result<std::vector<SqlRow>> owner = Query(
          "SELECT pg_catalog.pg_get_userbyid(nspowner), pg_catalog.pg_has_role(nspowner, ?, 'MEMBER') "
          "FROM pg_catalog.pg_namespace WHERE nspname = ?",
          std::vector<SqlValue>{trusted, schema});
      if (!owner) return owner.error();
      if (!owner->empty() && CellText((*owner)[0][1]) != "t") {
        problems.push_back(shown_schema + " принадлежит роли " + CellText((*owner)[0][0]));
      }
      Result<std::vector<SqlRow>> creators = Query(
          "SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(a.grantee) END "
          "FROM pg_catalog.pg_namespace n, pg_catalog.aclexplode(n.nspacl) a WHERE n.nspname = ? "
          "AND a.privilege_type = 'CREATE' AND (a.grantee = 0 OR NOT pg_catalog.pg_has_role(a.grantee, ?, 'MEMBER'))",
          both);
      if (!creators) return creators.error();
      for (const SqlRow& row : *creators) {
        problems.push_back("создавать объекты в схеме " + place_.schema + " может роль " + CellText(row[0]));
      }
    }
    Result<std::vector<SqlRow>> added = Query(kAddedBehaviour, {&schema, 1});
    if (!added) return added.error();
    for (const SqlRow& row : *added) problems.push_back(CellText(row[0]));
    Result<std::vector<SqlRow>> foreign = Query(kForeignObjects, both);
    if (!foreign) return foreign.error();
    for (const SqlRow& row : *foreign) {
      problems.push_back(CellText(row[0]) + " " + CellText(row[1]) + " принадлежит роли " + CellText(row[2]));
    }
    return Refused(problems);
  }

  // The tables of an older program's register in public, before they move:
  // only those, as public may hold anything else.
  Result<void> CheckOlderTables(std::span<const std::string_view> tables) {
    std::string names = "{";
    for (std::string_view table : tables) names += std::string(names.size() > 1 ? "," : "") + std::string(table);
    names += "}";
    if (Result<void> narrowed = Simple("SET search_path = pg_catalog", deadlines_.answer()); !narrowed) return narrowed;
    Result<std::vector<SqlRow>> found =
        Query(kOlderTableProblems, std::vector<SqlValue>{std::string_view(place_.group), std::string_view(names)});
    if (Result<void> widened = Simple("SET search_path = " + SearchPath(), deadlines_.answer()); !widened) {
      return widened;
    }
    if (!found) return found.error();
    std::vector<std::string> problems;
    for (const SqlRow& row : *found) problems.push_back(CellText(row[0]));
    return Refused(problems);
  }

  Result<void> Refused(const std::vector<std::string>& problems) {
    if (problems.empty()) return Ok();
    constexpr std::size_t kNamed = 6;
    std::string text = "Реестр " + name_ + " отклонен: его могут менять чужие роли - ";
    for (std::size_t i = 0; i < std::min(problems.size(), kNamed); ++i) text += (i == 0 ? "" : "; ") + problems[i];
    if (problems.size() > kNamed) text += " и еще " + std::to_string(problems.size() - kNamed);
    return Error{text + ". Реестр не изменен; уберите их или укажите группу ролей в настройке \"Группа реестра\""};
  }

  static constexpr std::size_t kMaxPrepared = 64;

  PGconn* connection_;
  std::string name_;
  RegisterDeadlines deadlines_;
  RegisterWaits waits_;
  // Said when a wait for the write lock goes on past kLockWaitSaid.
  std::function<void()> on_long_wait_;
  bool stoppable_ = true;
  PostgresRegisterPlace place_;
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

bool ParsesAsConnectionString(std::string_view text) {
  if (text.find('=') == std::string_view::npos) return false;
  if (Parse(text)) return true;
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return false;
  const std::size_t end = text.find_first_of(" \t\r\n=", begin);
  const std::size_t equals = text.find_first_not_of(" \t\r\n", end);
  if (end == std::string_view::npos || equals == std::string_view::npos || text[equals] != '=') return false;
  // The word alone with a value: libpq takes it exactly when it is one of its
  // keywords.
  return static_cast<bool>(Parse(std::string(text.substr(begin, end - begin)) + "=x"));
}

std::string ShownConnectionString(std::string_view conninfo) {
  ParsedOptions options = Parse(conninfo);
  if (!options) return "строка подключения, которую libpq не разобрал";
  std::string shown;
  for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
    if (!Given(*option) || Secret(*option)) continue;
    std::string value;
    for (const char c : std::string_view(option->val)) {
      if (c == '\\' || c == '\'') value += '\\';
      value += c;
    }
    const bool plain = !value.empty() && value.find_first_of(" \t\r\n\\'") == std::string::npos;
    shown += (shown.empty() ? "" : " ") + std::string(option->keyword) + "=" + (plain ? value : "'" + value + "'");
  }
  return shown;
}

Result<void> CheckConnectionString(std::string_view conninfo) {
  std::string reason;
  ParsedOptions options = Parse(conninfo, &reason);
  if (!options) return Error{"Строка подключения к реестру неверна: " + WithoutQuotedParts(reason)};
  for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
    if (!Given(*option) || !Secret(*option)) continue;
    return Error{"Строка подключения к реестру содержит пароль (" + std::string(option->keyword) +
                 "): ZORVEL не хранит и не передает пароли в строке. "
                 "Запишите пароль в файл ~/.pgpass (или укажите службу в ~/.pg_service.conf, или задайте PGPASSWORD) "
                 "и уберите его из строки"};
  }
  return Ok();
}

Result<std::unique_ptr<SqlConnection>> OpenPostgresConnection(std::string_view conninfo,
                                                              const RegisterDeadlines& deadlines,
                                                              const PostgresRegisterPlace& place,
                                                              const RegisterWaits& waits) {
  if (Result<void> checked = CheckConnectionString(conninfo); !checked) return checked.error();
  // The server cuts a longer name to this length without a word: the
  // register would be looked for under one name and made under another.
  constexpr std::size_t kLongestName = 63;
  const std::pair<const std::string*, const char*> names[] = {{&place.schema, "Схема реестра"},
                                                              {&place.group, "Группа реестра"}};
  for (const auto& [name, setting] : names) {
    if (name->size() <= kLongestName) continue;
    return Error{"Реестр не открыт: имя в настройке \"" + std::string(setting) + "\" длиннее " +
                 std::to_string(kLongestName) + " байт, а PostgreSQL различает имена только до этой длины; "
                 "укажите имя короче"};
  }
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
  const Clock::time_point began = Clock::now();
  const Clock::time_point deadline = began + deadlines.connect;
  auto go_on = [&] { return !(Clock::now() - began >= kStopLooksAfter && waits.stop.requested()); };
  PostgresPollingStatusType state =
      PQstatus(connection) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
  while (state != PGRES_POLLING_OK) {
    if (state == PGRES_POLLING_FAILED) return failed(ConnectionError(connection));
    // The socket may change as libpq moves to the string's next host.
    const SocketWait ready = WaitForSocket(PQsocket(connection), state == PGRES_POLLING_READING,
                                           state == PGRES_POLLING_WRITING, deadline, go_on);
    if (ready.stopped) {
      PQfinish(connection);
      return StoppedWork(shown);
    }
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
  auto opened = std::make_unique<PostgresConnection>(connection, shown, deadlines, waits);
  opened->SetPlace(place);
  if (Result<void> set = opened->SetLimits(); !set) return set.error();
  return std::unique_ptr<SqlConnection>(std::move(opened));
}

}  // namespace zorvel
