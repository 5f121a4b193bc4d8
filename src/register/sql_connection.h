#pragma once
// The little the register asks of a database: statements with bound
// parameters, rows of texts back, transactions, and the schema's version. The
// register's SQL is written once, with "?" for each parameter; each engine
// turns it into its own form. No value ever becomes part of a statement's text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"

namespace zorvel {

// Bytes stored as a binary column (BLOB, bytea) rather than text.
struct SqlBlob {
  std::string_view bytes;
};

using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string_view, SqlBlob>;

// A column's value: integers and reals in their decimal text, blobs as their
// bytes; nullopt for NULL.
using SqlCell = std::optional<std::string>;
using SqlRow = std::vector<SqlCell>;

enum class SqlEngine { kSqlite, kPostgres };

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  virtual SqlEngine engine() const = 0;
  // How messages name the register: the file, or the connection string.
  virtual const std::string& name() const = 0;
  // False once the connection to a server is lost: what fails then is no
  // fault of what is stored.
  virtual bool Alive() const { return true; }

  Result<std::vector<SqlRow>> Query(std::string_view sql, std::span<const SqlValue> parameters = {}) {
    return RunQuery(sql, parameters);
  }
  Result<void> Execute(std::string_view sql, std::span<const SqlValue> parameters = {});
  // Several statements without parameters (the schema).
  virtual Result<void> ExecuteScript(std::string_view sql) = 0;

  // A transaction that writes, taking the register's write lock at once
  // (SQLite's BEGIN IMMEDIATE, a PostgreSQL advisory lock): two writers queue
  // instead of failing halfway, and each sees what the one before committed.
  virtual Result<void> BeginWrite() = 0;
  virtual Result<void> Commit();
  // Never fails: a broken connection has rolled back anyway.
  void Rollback();

  // How the database marks itself as a register of some schema version.
  struct SchemaMark {
    bool empty = false;  // holds nothing at all: a register may be made in it
    bool ours = false;   // marked as a register
    int version = 0;
  };
  // Read inside the schema's transaction.
  virtual Result<SchemaMark> ReadSchemaMark() = 0;
  virtual Result<void> WriteSchemaMark(int version) = 0;
  // Inside a write transaction: keeps other processes from changing the
  // schema until it ends.
  virtual Result<void> LockSchema() = 0;
  // Inside the schema's transaction, after LockSchema: makes the place the
  // register's tables are kept in, moving there those of `tables` an older
  // program kept elsewhere.
  virtual Result<void> PlaceRegister(std::span<const std::string_view> tables) {
    (void)tables;
    return Ok();
  }
  // Problems of the storage itself (pages, indexes), for check.
  virtual Result<std::vector<std::string>> StorageProblems() = 0;

 protected:
  virtual Result<std::vector<SqlRow>> RunQuery(std::string_view sql, std::span<const SqlValue> parameters) = 0;
};

std::int64_t CellInteger(const SqlCell& cell);
double CellReal(const SqlCell& cell);
const std::string& CellText(const SqlCell& cell);

// Rolls back unless Commit is called: every early return of a failed step
// leaves the database as it was.
class WriteTransaction {
 public:
  explicit WriteTransaction(SqlConnection& connection) : connection_(connection) {}
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  ~WriteTransaction() {
    if (open_) connection_.Rollback();
  }
  Result<void> Begin() {
    Result<void> begun = connection_.BeginWrite();
    open_ = begun.ok();
    return begun;
  }
  Result<void> Commit() {
    open_ = false;
    Result<void> committed = connection_.Commit();
    if (!committed) connection_.Rollback();
    return committed;
  }

 private:
  SqlConnection& connection_;
  bool open_ = false;
};

}  // namespace zorvel
