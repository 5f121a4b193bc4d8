/*
 * Builds a throwaway cluster in a temporary folder, drives initdb and pg_ctl through forked
 * children, and signals the running server directly to freeze or wake it. Start creates the
 * cluster and hands over to Restart, which can also follow Stop because the data stays in the
 * folder until destruction. Run appends tool output to log_, and log() joins that with the
 * server's own file.
 */
#include "private_postgres.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zorvel::test {
namespace {

constexpr const char* kPostgresBin = "/usr/lib/postgresql/15/bin";
constexpr uid_t kServerUid = 65534;  // nobody
constexpr const char* kSuperuser = "zorvel";

}  // namespace

PrivatePostgres::PrivatePostgres() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorvel-pg-XXXXXX").string();
  folder_ = ::mkdtemp(pattern.data());
}

PrivatePostgres::~PrivatePostgres() {
  Stop();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

// initdb and pg_ctl start.
bool PrivatePostgres::Start() {
  const std::filesystem::path data = folder_ / "data";
  // The server's user must own its folder; the tests' own user (root) reads
  // the socket anyway.
  if (::geteuid() == 0 && ::chown(folder_.c_str(), kServerUid, kServerUid) != 0) {
    log_ = "chown of " + folder_.string() + " failed";
    return false;
  }
  ::chmod(folder_.c_str(), 0755);
  // Trust authentication is what lets ConnectionString go without a password.
  if (!Run({std::string(kPostgresBin) + "/initdb", "-D", data.string(), "-U", kSuperuser, "-A", "trust", "-E", "UTF8",
            "--locale=C", "--no-sync", "--no-instructions"})) {
    return false;
  }
  return Restart();
}

bool PrivatePostgres::Restart() {
  const std::filesystem::path data = folder_ / "data";
  // With listen_addresses empty the socket in folder_ is the only way in, so clusters in different
  // folders can share port 5432. The settings turned off give up crash safety for speed.
  const std::string options = "-k " + folder_.string() +
                              " -c listen_addresses='' -c fsync=off -c synchronous_commit=off"
                              " -c full_page_writes=off -c max_connections=40";
  // With -w, pg_ctl reports success only once the server is ready, and gives up after 60 seconds.
  started_ = Run({std::string(kPostgresBin) + "/pg_ctl", "-D", data.string(), "-l", ServerLogPath().string(), "-o",
                  options, "-w", "-t", "60", "start"});
  return started_;
}

// A paused server needs Resume first: a process held by SIGSTOP does not act on pg_ctl's shutdown
// signal.
void PrivatePostgres::Stop() {
  if (!started_) return;
  // Cleared first, so the destructor's Stop after an explicit one does nothing.
  started_ = false;
  Run({std::string(kPostgresBin) + "/pg_ctl", "-D", (folder_ / "data").string(), "-m", "fast", "-w", "stop"});
}

bool PrivatePostgres::Pause() { return SignalServer(SIGSTOP); }

bool PrivatePostgres::Resume() { return SignalServer(SIGCONT); }

std::string PrivatePostgres::ConnectionString(const std::string& database) const {
  // libpq takes a host that begins with a slash as the socket's directory.
  return "host=" + folder_.string() + " port=5432 user=" + kSuperuser + " dbname=" + database;
}

std::string PrivatePostgres::log() const {
  std::ifstream in(ServerLogPath());
  std::ostringstream server;
  server << in.rdbuf();
  return log_ + "\n--- server log ---\n" + server.str();
}

std::filesystem::path PrivatePostgres::ServerLogPath() const { return folder_ / "server.log"; }

// The postmaster first: stopped, it starts no child meanwhile. Each child
// is a session of its own, so they are found by their parent.
bool PrivatePostgres::SignalServer(int signal) {
  std::ifstream pid_file(folder_ / "data" / "postmaster.pid");
  pid_t server = 0;
  if (!(pid_file >> server) || server <= 0 || ::kill(server, signal) != 0) {
    log_ += "no server process to signal\n";
    return false;
  }
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (command) state ppid ...; the command may hold spaces and ")".
    const std::size_t end = line.rfind(')');
    // A process that ended since the listing can leave an empty line here and is skipped.
    if (end == std::string::npos) continue;
    std::istringstream fields(line.substr(end + 1));
    std::string state;
    pid_t parent = 0;
    // From "812 (postgres) S 800 ..." this reads state S and parent 800, so 812 gets the signal
    // when the server is 800.
    if (fields >> state >> parent && parent == server) ::kill(static_cast<pid_t>(std::stol(name)), signal);
  }
  return true;
}

// The program run as the server's user, its output added to log_.
bool PrivatePostgres::Run(const std::vector<std::string>& argv) {
  const std::filesystem::path output = folder_ / "tool-output.txt";
  const pid_t pid = ::fork();
  if (pid < 0) {
    log_ += "fork failed\n";
    return false;
  }
  if (pid == 0) {
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
    }
    if (::geteuid() == 0) {
      // Groups go before the user id, because after setuid the child no longer has the right to
      // change them.
      if (::fchown(fd, kServerUid, kServerUid) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(kServerUid) != 0 ||
          ::setuid(kServerUid) != 0) {
        ::_exit(126);
      }
    }
    ::chdir(folder_.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::ifstream in(output);
  std::ostringstream text;
  text << in.rdbuf();
  log_ += "$ " + argv[0] + " ...\n" + text.str();
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // From the child's own code, 127 means execv failed and 126 that the switch of user did; -1
  // stands for death by a signal.
  if (!ok) log_ += "(exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")\n";
  return ok;
}

}  // namespace zorvel::test
