/*
 * Emits its signal before the base class opens the list, so a directly connected slot can refresh
 * the entries first.
 */
#include "gui/widgets/port_combo_box.h"

namespace zorvel {

void PortComboBox::showPopup() {
  emit aboutToShowPopup();
  QComboBox::showPopup();
}

}  // namespace zorvel
