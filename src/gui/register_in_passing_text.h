#pragma once
// What the status line says after a dump added in passing did not reach the
// register: the register's failure in the words the "Краны" view uses (what
// failed, in which register, what to do), and, when the team's server was out
// of reach, that the reading waits in the outbox and how many wait. The
// register's own messages go to the details only.
#include <QString>

#include "app/register_in_passing.h"

namespace zorvel {

struct PassingProblemText {
  QString text;     // empty: nothing to say
  QString details;  // the register's messages as they came
};

PassingProblemText DescribePassingOutcome(const PassingOutcome& outcome);

}  // namespace zorvel
