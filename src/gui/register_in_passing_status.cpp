#include "gui/register_in_passing_status.h"

#include <QMetaObject>
#include <QStringList>

namespace zorvel {

RegisterInPassingStatus::RegisterInPassingStatus(const DataLocations& locations, QObject* parent)
    : QObject(parent),
      background_(
          [locations](std::span<const std::filesystem::path> dumps) { return AddToRegisterNow(locations, dumps); },
          // On the register's thread: only a queued call crosses to the
          // window, and Qt drops it once this object is gone.
          [this](const PassingOutcome& outcome) {
            QStringList problems;
            for (const std::string& text : outcome.problems) problems << QString::fromStdString(text);
            const bool reached = outcome.added + outcome.known > 0;
            const bool retried = outcome.register_failed;
            QMetaObject::invokeMethod(
                this,
                [this, problems, reached, retried] {
                  if (reached) emit added();
                  if (problems.isEmpty()) return;
                  QString text = problems.join(' ');
                  // A register's own sentence starts in lower case after "дамп не добавлен в реестр: ".
                  text[0] = text[0].toUpper();
                  if (!text.endsWith('.')) text += '.';
                  if (retried) text += QString::fromUtf8(" Попытка повторится со следующим сохранением или отчетом.");
                  emit problem(text);
                },
                Qt::QueuedConnection);
          }) {}

bool RegisterInPassingStatus::waitUntilIdle(int timeout_ms) const {
  return background_.WaitUntilIdle(std::chrono::milliseconds(timeout_ms));
}

}  // namespace zorvel
