#pragma once
// The window's buttons: a caption beside a 20 × 20 picture, under the name the
// design gives them.
#include <QIcon>
#include <QPushButton>

namespace zorvel {

QPushButton* MakePushButton(QWidget* parent, const char* object_name, const QString& caption, const QIcon& icon);

}  // namespace zorvel
