#include "gui/register_in_passing_status.h"

#include <QMetaObject>

#include "gui/register_in_passing_text.h"

namespace zorvel {

RegisterInPassingStatus::RegisterInPassingStatus(const DataLocations& locations, QObject* parent)
    : QObject(parent),
      background_(
          [locations](std::span<const std::filesystem::path> dumps) { return AddToRegisterNow(locations, dumps); },
          // On the register's thread: only a queued call crosses to the
          // window, and Qt drops it once this object is gone.
          [this](const PassingOutcome& outcome) {
            const PassingProblemText said = DescribePassingOutcome(outcome);
            const bool reached = outcome.added + outcome.known > 0;
            QMetaObject::invokeMethod(
                this,
                [this, said, reached] {
                  if (reached) emit added();
                  if (!said.text.isEmpty()) emit problem(said.text, said.details);
                },
                Qt::QueuedConnection);
          }) {}

bool RegisterInPassingStatus::waitUntilIdle(int timeout_ms) const {
  return background_.WaitUntilIdle(std::chrono::milliseconds(timeout_ms));
}

}  // namespace zorvel
