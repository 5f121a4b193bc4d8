#pragma once
#include <QIcon>

namespace zorvel {

// A filled worksheet, for BitBtn_SendToXcl.
QIcon DrawReportIcon();

}  // namespace zorvel
