/*
 * Starts from the application's current default font and changes only its size, keeping the
 * family.
 */
#include "gui/application_look.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace zorvel {

void SetUpApplicationLook() {
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QFont font = QApplication::font();
  font.setPixelSize(11);
  QApplication::setFont(font);
}

}  // namespace zorvel
