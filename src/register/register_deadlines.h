#pragma once
// How long the register waits on its database. A PostgreSQL server that stops
// answering (a hung host, a process stopped, a network that drops packets
// without a word) enforces no limit of its own, so every wait is bounded on
// this side: a call that hears nothing for its limit drops the connection and
// fails with "не отвечает". The server is also told the limits it can keep
// itself, so that a server that still works ends a long statement with its
// own, more telling error before the client gives up on it.
#include <chrono>

namespace zorvel {

struct RegisterDeadlines {
  // From the first packet to a session ready for statements.
  std::chrono::milliseconds connect = std::chrono::seconds(8);
  // The server's own limit on one statement (statement_timeout).
  std::chrono::milliseconds statement = std::chrono::seconds(15);
  // Added to the server's limits before the client gives up: the time for
  // the server's own timeout error to arrive.
  std::chrono::milliseconds grace = std::chrono::seconds(5);
  // How long a writer waits for another writer's lock (lock_timeout; for an
  // SQLite file its busy timeout).
  std::chrono::milliseconds lock_wait = std::chrono::seconds(60);
  // A session left inside a transaction (a laptop suspended in the middle of
  // an add) is ended by the server after this, releasing the write lock.
  std::chrono::milliseconds idle_in_transaction = std::chrono::seconds(60);
  // A step of the register's schema may rewrite every stored dump: it is
  // given this instead of a statement's limit.
  std::chrono::milliseconds schema_change = std::chrono::minutes(10);

  // Silence after which a statement's server is taken for gone.
  std::chrono::milliseconds answer() const { return statement + grace; }
  // The same for the statement that waits for the write lock.
  std::chrono::milliseconds lockAnswer() const { return lock_wait + statement + grace; }
};

}  // namespace zorvel
