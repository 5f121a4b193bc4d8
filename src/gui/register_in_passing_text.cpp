#include "gui/register_in_passing_text.h"

#include <QStringList>

#include "gui/register/register_problem.h"
#include "gui/register_in_passing_status.h"

namespace zorvel {
namespace {

constexpr const char* kTriedAgainLater = " Попытка повторится со следующим сохранением или отчетом.";

QString Sentence(QString text) {
  if (text.isEmpty()) return text;
  text[0] = text[0].toUpper();
  if (!text.endsWith('.')) text += '.';
  return text;
}

QString AfterStart(QString text) {
  // Continues "Дамп не добавлен в реестр: ".
  if (!text.isEmpty()) text[0] = text[0].toLower();
  return QString::fromUtf8(kRegisterProblemStart) + ": " + text;
}

}  // namespace

PassingProblemText DescribePassingOutcome(const PassingOutcome& outcome) {
  PassingProblemText said;
  if (outcome.problems.empty()) return said;
  QStringList details;
  for (const std::string& text : outcome.problems) details << Sentence(QString::fromStdString(text));
  said.details = details.join(' ');
  // Settings that name no register, or a failure of one dump, are this
  // program's own sentences already.
  if (outcome.register_message.empty() || outcome.target.empty()) {
    QString text = said.details;
    if (outcome.register_failed) text += QString::fromUtf8(kTriedAgainLater);
    said.text = text;
    return said;
  }
  const RegisterProblem problem = DescribeRegisterProblem(outcome.register_message, outcome.target);
  QString text = AfterStart(problem.what);
  if (outcome.kept > 0) {
    text += QString::fromUtf8(" Дамп сохранен в очереди на отправку этого компьютера и будет отправлен сам, "
                              "как только реестр ответит; ждут отправки: %1.")
                .arg(outcome.waiting);
  } else {
    // The view's advice on a server out of reach promises a reading of its
    // own; here only the next dump tries again.
    if (!problem.unreachable) text += ' ' + problem.advice;
    if (outcome.register_failed) text += QString::fromUtf8(kTriedAgainLater);
  }
  // What else went wrong (a dump refused by itself, the outbox not sent)
  // is this program's own sentence already.
  for (const std::string& other : outcome.problems) {
    if (other.find(outcome.register_message) == std::string::npos) text += ' ' + Sentence(QString::fromStdString(other));
  }
  said.text = text;
  return said;
}

}  // namespace zorvel
