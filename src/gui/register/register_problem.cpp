/*
 * Turns the error text of a failed register read into what is shown to the user: what happened,
 * what to do about it and the full message as details. The text is stripped of the register's
 * name, lowered and searched for known phrases, row by row in kSigns, and the first row that
 * matches gives the cause. A switch then words the cause and marks those where the server is
 * merely out of reach. A text that fits no cause is shown in its own words.
 */
#include "gui/register/register_problem.h"

#include <array>
#include <optional>
#include <string>

#include "register/open_register.h"

namespace zorvel {
namespace {

// Each value has its case in the switch of DescribeRegisterProblem; one added without a case would
// come back with its details alone.
enum class Cause {
  kSetting,
  kLogin,
  kComputerRefused,
  kNoDatabase,
  kNoRole,
  kSecureConnection,
  kRights,
  kNoAnswer,
  kServerDown,
  kNoNetwork,
  kConnectionLost,
};

// Words of libpq, of the server and of the system's error texts, in English
// and in the Russian of their translations; lower case. The first row that
// matches decides, so the causes that say more come first.
struct Sign {
  Cause cause;
  // Rows with fewer than six phrases leave the rest null, which Matches passes over.
  std::array<const char*, 6> words;
};

// The order matters because the phrases overlap. A refusal such as: no pg_hba.conf entry for host
// ..., database "reg" also holds the phrase of kNoDatabase, and so does: permission denied for
// database "reg". Were kNoDatabase above those two rows, both would be told as a missing database.
// New phrases must be in lower case, since the text they are sought in is lowered.
constexpr Sign kSigns[] = {
    {Cause::kSetting, {"строка подключения к реестру", "настройка \"реестр\""}},
    {Cause::kLogin,
     {"password authentication failed", "не прошёл проверку подлинности", "no password supplied", "fe_sendauth",
      "пароль не указан", "authentication failed"}},
    {Cause::kComputerRefused, {"pg_hba.conf"}},
    {Cause::kRights, {"permission denied", "нет доступа", "не входит в группу"}},
    {Cause::kNoDatabase, {"database \"", "база данных \""}},
    {Cause::kNoRole, {"role \"", "роль \""}},
    {Cause::kSecureConnection,
     {"ssl error", "ssl connection", "ssl syscall", "support ssl", "certificate", "сертификат"}},
    {Cause::kNoAnswer, {"не отвечает", "не прислал ответа", "timeout expired", "тайм-аут", "timed out"}},
    {Cause::kServerDown,
     {"connection refused", "в соединении отказано", "no such file or directory", "нет такого файла",
      "database system is", "система баз данных"}},
    {Cause::kNoNetwork,
     {"could not translate host name", "преобразовать имя", "network is unreachable", "сеть недоступна",
      "no route to host", "нет маршрута"}},
    {Cause::kConnectionLost,
     {"потеряно", "server closed the connection", "сервер неожиданно закрыл соединение", "connection reset",
      "соединение сброшено"}},
};

bool Matches(const std::string& lowered, const Sign& sign) {
  for (const char* word : sign.words) {
    if (word != nullptr && lowered.find(word) != std::string::npos) return true;
  }
  return false;
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Fills the %1 of the advice texts, so the menu path is written in one place.
constexpr const char* kSettingsHint = "Реестр → «Настройки реестра…»";

}  // namespace

// The target decides how the message is read: for a connection string all the signs are tried, for
// a file only the setting's. The message itself goes untouched into the details.
RegisterProblem DescribeRegisterProblem(std::string_view message, std::string_view target) {
  const QString shown_register = QString::fromStdString(ShownRegisterTarget(target));
  const bool server = IsConnectionString(target);
  RegisterProblem problem;
  problem.details = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  // The register's name is no reason: a connection string may hold any word.
  QString reason = problem.details;
  // Removed before the lowering, while the name is still spelled as ShownRegisterTarget gives it.
  reason.remove(shown_register);
  // Lowered as a QString, which knows Cyrillic capitals, and only then turned into the UTF-8 bytes
  // that the phrases are compared with.
  const std::string lowered = reason.toLower().toStdString();
  std::optional<Cause> cause;
  // For a file the loop ends at the second row, so kSetting has to stay first. That also keeps a
  // file's "no such file or directory" from being told as a server that is down.
  for (const Sign& sign : kSigns) {
    // Only the setting is a file register's; the rest are a server's words.
    if (!server && sign.cause != Cause::kSetting) break;
    if (Matches(lowered, sign)) {
      cause = sign.cause;
      break;
    }
  }
  // A connection that failed for a reason not known here is taken for a
  // server out of reach: trying again costs nothing.
  if (!cause && server && lowered.find("не удалось подключиться к реестру") != std::string::npos) {
    cause = Cause::kServerDown;
  }
  const QString server_named = Text("Сервер реестра \"%1\"").arg(shown_register);
  if (!cause) {
    // The register's own words (a damaged file, a schema of a later
    // program) already say what failed and which file.
    problem.what = Text("Реестр \"%1\" не прочитан: %2").arg(shown_register, problem.details);
    problem.advice = Text("Выберите другой реестр в меню %1 или обновите список (F5).").arg(Text(kSettingsHint));
    // Returns before the switch, which needs a cause, and without marking the register
    // unreachable.
    return problem;
  }
  switch (*cause) {
    case Cause::kSetting:
      // Both values go in with one arg call, so a "%2" inside the register's name is not mistaken
      // for the place of the details.
      problem.what = Text("Настройка реестра \"%1\" неверна: %2").arg(shown_register, problem.details);
      problem.advice = Text("Исправьте строку подключения в меню %1.").arg(Text(kSettingsHint));
      break;
    case Cause::kLogin:
      problem.what = server_named + Text(" не принял вход: роль или пароль не подходят.");
      // In this text arg replaces just %1; the percent signs of %APPDATA% are not followed by a
      // digit and stay as they are.
      problem.advice = Text("Проверьте имя роли (user=) в меню %1 и пароль в файле ~/.pgpass "
                            "(в Windows — %APPDATA%\\postgresql\\pgpass.conf).")
                           .arg(Text(kSettingsHint));
      break;
    case Cause::kComputerRefused:
      problem.what = server_named + Text(" не допускает подключений с этого компьютера или этой роли.");
      problem.advice = Text("Попросите администратора сервера добавить этот компьютер в pg_hba.conf.");
      break;
    case Cause::kNoDatabase:
      problem.what = server_named + Text(" работает, но указанной базы данных на нем нет.");
      problem.advice = Text("Проверьте имя базы (dbname=) в меню %1.").arg(Text(kSettingsHint));
      break;
    case Cause::kNoRole:
      problem.what = server_named + Text(" работает, но указанной роли на нем нет.");
      problem.advice = Text("Проверьте имя роли (user=) в меню %1 или попросите администратора сервера создать ее.")
                           .arg(Text(kSettingsHint));
      break;
    case Cause::kSecureConnection:
      problem.what = server_named + Text(": защищенное соединение не установлено.");
      problem.advice = Text("Проверьте, что корневой сертификат сервера лежит в ~/.postgresql/root.crt "
                            "и что sslmode в строке подключения тот, что назвал администратор.");
      break;
    case Cause::kRights:
      problem.what = server_named + Text(" отказал: роли не хватает прав на реестр.");
      problem.advice = Text("Попросите администратора сервера выдать роли права на схему реестра.");
      break;
    case Cause::kNoAnswer:
      problem.what = server_named + Text(" не отвечает.");
      problem.advice = Text("Сервер или сеть до него перегружены или остановлены. Реестр будет прочитан сам, "
                            "как только сервер ответит.");
      // Set for the four causes whose advice says that the register will be read by itself: no
      // answer, server down, no network and connection lost. The others call for a change to the
      // setting, the password, the certificate or the rights, so waiting would not help.
      problem.unreachable = true;
      break;
    case Cause::kServerDown:
      problem.what = server_named + Text(" недоступен: сервер не запущен или не принимает подключения.");
      problem.advice = Text("Проверьте, что сервер запущен, и сеть до него. Реестр будет прочитан сам, "
                            "как только сервер заработает.");
      problem.unreachable = true;
      break;
    case Cause::kNoNetwork:
      problem.what = server_named + Text(" недоступен: нет сети до сервера.");
      problem.advice = Text("Проверьте подключение к сети (или VPN). Реестр будет прочитан сам, "
                            "как только сервер станет доступен.");
      problem.unreachable = true;
      break;
    case Cause::kConnectionLost:
      problem.what = server_named + Text(": соединение с сервером потеряно.");
      problem.advice = Text("Реестр будет прочитан сам, как только сервер снова ответит.");
      problem.unreachable = true;
      break;
  }
  return problem;
}

}  // namespace zorvel
