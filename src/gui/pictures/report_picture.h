#pragma once
#include <QIcon>

namespace zorvel {

// A filled worksheet, for the report button.
QIcon DrawReportIcon();

}  // namespace zorvel
