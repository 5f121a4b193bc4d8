#pragma once
// The window's buttons: a caption beside a 20 × 20 picture, under the name the
// design gives them.
#include <QIcon>
#include <QPushButton>

namespace zorvel {

// `preferred_width`: the width the button takes while its row has room; a
// row that runs short narrows it down to what its caption and picture need.
QPushButton* MakePushButton(QWidget* parent, const char* object_name, const QString& caption, const QIcon& icon,
                            int preferred_width = 0);

}  // namespace zorvel
