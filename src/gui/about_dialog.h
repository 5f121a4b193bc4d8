#pragma once
// "О программе": the program's name and version, its licence, the trace file
// to send to support and the licences of the libraries it is built on.
#include <QDialog>

namespace zorvel {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent);
};

}  // namespace zorvel
