// What the status line says after a saved or reported dump did not reach the
// register: the register's failure in the window's own words, that it is
// tried again with the next dump only when nothing waits in the outbox, how
// many readings wait there, and libpq's text kept for the tooltip.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "gui/register_in_passing_status.h"
#include "gui/register_in_passing_text.h"

namespace zorvel {
namespace {

const std::string kTeam = "host=db.team.local port=5432 user=ivanov dbname=zorvel";
const std::string kRefused =
    "connection to server at \"db.team.local\" (10.0.0.5), port 5432 failed: Connection refused";
const std::string kKeptWords =
    "; он сохранен в очереди на отправку /home/ivanov/.local/share/zorvel/outbox.sqlite и будет отправлен, когда "
    "реестр ответит (или командой zorvel-cli register sync)";
const std::string kFileRegister = "/home/ivanov/реестр.sqlite";
const std::string kNotARegister = "Файл \"/home/ivanov/реестр.sqlite\" не является реестром: file is not a database";
const std::string kDumpRefused = "дамп не добавлен в реестр: файл \"КС-35714.rpk\" поврежден";
const char* const kTriedAgain = "Попытка повторится со следующим сохранением или отчетом.";

PassingOutcome TeamKeptInOutbox(std::size_t waiting) {
  PassingOutcome outcome;
  outcome.target = kTeam;
  outcome.register_message = kRefused;
  outcome.kept = 1;
  outcome.waiting = waiting;
  outcome.problems = {"дамп не добавлен в реестр: " + kRefused + kKeptWords};
  return outcome;
}

PassingOutcome Failed(const std::string& target, const std::string& why) {
  PassingOutcome outcome;
  outcome.target = target;
  outcome.register_message = why;
  outcome.register_failed = true;
  outcome.problems = {"дамп не добавлен в реестр: " + why};
  return outcome;
}

TEST(RegisterInPassingText, EachOutcomeIsSaidOnceInTheWindowsWords) {
  PassingOutcome with_refused_dump = TeamKeptInOutbox(1);
  with_refused_dump.problems.push_back(kDumpRefused);
  PassingOutcome only_a_dump_refused;
  only_a_dump_refused.target = kFileRegister;
  only_a_dump_refused.added = 1;
  only_a_dump_refused.problems = {kDumpRefused};
  const std::string no_settings = "Файл настроек \"ZorvelXL.ini\" не прочитан";

  const struct {
    const char* name;
    PassingOutcome outcome;
    std::vector<const char*> said;
    std::vector<const char*> not_said;
    int starts;  // sentences that say a dump did not reach the register
  } kCases[] = {
      {"kept in the outbox, earlier readings waiting too",
       TeamKeptInOutbox(3),
       {"Дамп не добавлен в реестр: сервер реестра", "недоступен: сервер не запущен", "очереди на отправку",
        "ждут отправки: 3."},
       {kTriedAgain, "Connection refused", "Проверьте, что сервер запущен"},
       1},
      {"the outbox failed too: tried again with the next dump",
       Failed(kTeam, kRefused + "; в очередь на отправку /tmp/outbox.sqlite тоже: disk I/O error"),
       {"недоступен: сервер не запущен", kTriedAgain},
       // The view's promise to read the register by itself is not this one's.
       {"ждут отправки", "Connection refused", "будет прочитан сам"},
       1},
      {"a file that is no register: its own words and what to do",
       Failed(kFileRegister, kNotARegister),
       {"не прочитан", "не является реестром", "Выберите другой реестр", kTriedAgain},
       {"ждут отправки"},
       1},
      {"a dump refused beside the others kept",
       with_refused_dump,
       {"ждут отправки: 1.", "Дамп не добавлен в реестр: файл \"КС-35714.rpk\" поврежден."},
       {kTriedAgain},
       2},
      {"only a dump refused: the register was reached",
       only_a_dump_refused,
       {"Дамп не добавлен в реестр: файл \"КС-35714.rpk\" поврежден."},
       {kTriedAgain, "не прочитан"},
       1},
      {"settings that name no register",
       Failed("", no_settings),
       {"Дамп не добавлен в реестр: Файл настроек \"ZorvelXL.ini\" не прочитан.", kTriedAgain},
       {},
       1},
  };
  for (const auto& one : kCases) {
    SCOPED_TRACE(one.name);
    const PassingProblemText text = DescribePassingOutcome(one.outcome);
    const std::string said = text.text.toStdString();
    for (const char* part : one.said) EXPECT_TRUE(text.text.contains(QString::fromUtf8(part))) << said;
    for (const char* part : one.not_said) EXPECT_FALSE(text.text.contains(QString::fromUtf8(part))) << said;
    EXPECT_EQ(text.text.count(QString::fromUtf8(kRegisterProblemStart)), one.starts) << said;
    if (!one.outcome.register_message.empty()) {
      EXPECT_TRUE(text.details.contains(QString::fromStdString(one.outcome.register_message)))
          << text.details.toStdString();
    }
  }
  EXPECT_TRUE(DescribePassingOutcome(PassingOutcome{}).text.isEmpty());
}

}  // namespace
}  // namespace zorvel
