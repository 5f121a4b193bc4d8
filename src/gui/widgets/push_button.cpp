/*
 * Builds a button owned by its parent widget, with a UTF-8 object name by which findChild or a
 * style sheet can reach it.
 */
#include "gui/widgets/push_button.h"

namespace zorvel {

QPushButton* MakePushButton(QWidget* parent, const char* object_name, const QString& caption, const QIcon& icon) {
  auto* button = new QPushButton(icon, caption, parent);
  button->setObjectName(QString::fromUtf8(object_name));
  button->setIconSize(QSize(20, 20));
  return button;
}

}  // namespace zorvel
