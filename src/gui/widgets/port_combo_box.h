#pragma once
// The port selector beside the reading button: "Авто" and the serial ports the
// system lists, refreshed each time its list opens, since an adapter is often
// plugged in while the window is open.
#include <QComboBox>

namespace zorvel {

class PortComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void showPopup() override;

 signals:
  void aboutToShowPopup();
};

}  // namespace zorvel
