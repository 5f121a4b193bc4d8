#pragma once
// The system's decimal separator for "Float" scale columns and the logs'
// numbers: "," or ".".
#include <QLocale>
#include <QString>

namespace zorvel {

inline char SystemDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point == "." ? '.' : ',';
}

}  // namespace zorvel
