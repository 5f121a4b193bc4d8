#pragma once
// The shell's own pictures, drawn at start-up: the splash picture, the window
// icon and the two link icons.
#include <QIcon>
#include <QPixmap>

namespace zorvel {

QPixmap DrawSplashPicture();  // 387 × 266
QIcon DrawWindowIcon();
QPixmap DrawMailPicture();      // 24 × 24
QPixmap DrawInternetPicture();  // 24 × 24

}  // namespace zorvel
