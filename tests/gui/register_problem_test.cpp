// The "Краны" view's words for a register that failed: the cause told apart
// (a server down, no answer, a missing database or role, a refused login, a
// wrong setting, a damaged file), the register named once, what to do, and
// whether trying again by itself can help. The messages are the register's
// own, from real failures where this machine can make them, else libpq's and
// the server's texts in English and in their Russian translation.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/register/register_problem.h"
#include "private_postgres.h"
#include "register/open_register.h"
#include "register/postgres_connection.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using namespace std::chrono_literals;

struct Expected {
  const char* what;  // a part of the sentence that says what failed
  bool unreachable;
};

// Checks the words the view shows for `message` of `target`.
void ExpectSaid(const std::string& message, const std::string& target, const Expected& expected) {
  const QString shown = QString::fromStdString(ShownRegisterTarget(target));
  const RegisterProblem problem = DescribeRegisterProblem(message, target);
  SCOPED_TRACE(message);
  EXPECT_TRUE(problem.what.contains(QString::fromUtf8(expected.what))) << problem.what.toStdString();
  EXPECT_TRUE(problem.what.contains(shown)) << problem.what.toStdString();
  EXPECT_FALSE(problem.advice.isEmpty());
  EXPECT_EQ(problem.unreachable, expected.unreachable);
  EXPECT_EQ(problem.details, QString::fromStdString(message));
}

std::string FailureOf(const std::string& target, const RegisterDeadlines& deadlines = {}) {
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target, RegisterAccess::kExisting, deadlines);
  EXPECT_FALSE(opened.ok()) << target;
  return opened ? std::string() : opened.error().message;
}

TEST(RegisterProblem, RealFailuresAreToldApart) {
  test::PrivatePostgres server;
  ASSERT_TRUE(server.Start()) << server.log();
  TestFolder folder;
  const std::string no_server = "host=" + folder.path().string() + " port=5432 user=zorvel dbname=team";
  ExpectSaid(FailureOf(no_server), no_server, {"недоступен: сервер не запущен", true});

  const std::string no_database = server.ConnectionString("no_such_base");
  ExpectSaid(FailureOf(no_database), no_database, {"указанной базы данных на нем нет", false});

  const std::string no_role = "host=" + server.folder().string() + " port=5432 user=nobody_here dbname=postgres";
  ExpectSaid(FailureOf(no_role), no_role, {"указанной роли на нем нет", false});

  const std::string with_password = server.ConnectionString("postgres") + " password=secret";
  ExpectSaid(FailureOf(with_password), with_password, {"неверна: Строка подключения к реестру содержит пароль", false});

  // A server that hangs: the connection is given up at its deadline.
  const std::string hung = server.ConnectionString("postgres");
  ASSERT_TRUE(server.Pause()) << server.log();
  RegisterDeadlines short_wait;
  short_wait.connect = 1s;
  const std::string silence = FailureOf(hung, short_wait);
  ASSERT_TRUE(server.Resume());
  ExpectSaid(silence, hung, {"не отвечает", true});

  // A file that is no register: its own words, which name the file.
  const std::string file = (folder.path() / "register.sqlite").string();
  std::ofstream(file) << std::string(4096, 'x');
  const std::string damaged = FailureOf(file);
  ExpectSaid(damaged, file, {"не прочитан", false});
  EXPECT_NE(damaged.find(file), std::string::npos);
}

TEST(RegisterProblem, LibpqAndServerTextsInEitherLanguageAreToldApart) {
  const std::string target = "host=db.team.local port=5432 user=ivanov dbname=zorvel sslmode=verify-full";
  const std::string prefix = "Не удалось подключиться к реестру \"" + ShownRegisterTarget(target) + "\": ";
  const struct {
    const char* reason;
    Expected expected;
  } kCases[] = {
      {"connection to server at \"db.team.local\" (10.0.0.5), port 5432 failed: FATAL:  password authentication "
       "failed for user \"ivanov\"",
       {"не принял вход", false}},
      {"подключиться к серверу \"db.team.local\" (10.0.0.5), порту 5432 не удалось: ВАЖНО:  пользователь \"ivanov\" "
       "не прошёл проверку подлинности (по паролю)",
       {"не принял вход", false}},
      {"connection to server at \"db.team.local\" (10.0.0.5), port 5432 failed: FATAL:  no pg_hba.conf entry for "
       "host \"10.0.0.7\", user \"ivanov\", database \"zorvel\", SSL encryption",
       {"не допускает подключений с этого компьютера", false}},
      {"could not translate host name \"db.team.local\" to address: Name or service not known",
       {"нет сети до сервера", true}},
      {"преобразовать имя \"db.team.local\" в адрес не удалось: Временный сбой в разрешении имен",
       {"нет сети до сервера", true}},
      {"connection to server at \"db.team.local\" (10.0.0.5), port 5432 failed: root certificate file "
       "\"/home/ivanov/.postgresql/root.crt\" does not exist",
       {"защищенное соединение не установлено", false}},
      {"подключиться к серверу \"db.team.local\" (10.0.0.5), порту 5432 не удалось: В соединении отказано\n\tСервер "
       "действительно работает по данному адресу и принимает TCP-соединения?",
       {"недоступен: сервер не запущен", true}},
      {"подключиться к серверу \"db.team.local\" (10.0.0.5), порту 5432 не удалось: ВАЖНО:  база данных \"zorvel\" "
       "не существует",
       {"указанной базы данных на нем нет", false}},
      {"connection to server at \"db.team.local\" (10.0.0.5), port 5432 failed: FATAL:  the database system is "
       "starting up",
       {"недоступен: сервер не запущен", true}},
      {"connection to server at \"db.team.local\" (10.0.0.5), port 5432 failed: No route to host",
       {"нет сети до сервера", true}},
  };
  for (const auto& one : kCases) ExpectSaid(prefix + one.reason, target, one.expected);
  // The register's name is no reason, whatever words it holds ("sslmode").
  ExpectSaid(prefix + "Connection refused", target, {"недоступен: сервер не запущен", true});
}

}  // namespace
}  // namespace zorvel
