#pragma once
// A private PostgreSQL 15 server for the tests and benchmarks of the
// register. On Linux a fresh cluster in a folder of its own, listening only
// on a Unix socket in that folder, run by an unprivileged user (PostgreSQL
// refuses to run as root, and CI runs as root), stopped and removed at the
// end (private_postgres_posix.cpp). On Windows the server the test run was
// handed: under Wine the one a ctest fixture starts on the Linux side,
// listening on 127.0.0.1 (private_postgres_windows.cpp).
#include <filesystem>
#include <string>
#include <vector>

namespace zorvel::test {

class PrivatePostgres {
 public:
  PrivatePostgres();
  ~PrivatePostgres();
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;

  // Ready to serve; false with log() telling why.
  bool Start();
  void Stop();
  // The server started again after Stop: a team's server back.
  bool Restart();

  // Every process of the server stopped or let go on: a server that hangs
  // without closing its connections, as a host suspended or a network
  // dropping packets looks to its clients. False when it cannot be done.
  bool Pause();
  bool Resume();

  // libpq's key=value string for `database` on this server, no password.
  std::string ConnectionString(const std::string& database) const;

  // What the tools said and the server's own log: the reason a start failed.
  std::string log() const;

  // A folder of the test's own beside the server.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  // Linux: the server's processes signalled, its tools run as its user.
  bool SignalServer(int signal);
  bool Run(const std::vector<std::string>& argv);
  std::filesystem::path ServerLogPath() const;
  // Windows: the commands the server was handed with.
  bool RunHandedCommand(const std::string& what);

  std::filesystem::path folder_;
  std::string base_;    // Windows: the connection string without a database
  std::string handed_;  // Windows: what the server was handed with
  std::string log_;
  bool started_ = false;
};

}  // namespace zorvel::test
