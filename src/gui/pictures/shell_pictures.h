#pragma once
// The shell's own pictures, drawn at start-up: the splash picture, the window
// icon, the driver button and the two link icons.
#include <QIcon>
#include <QPixmap>

namespace zorvel {

QPixmap DrawSplashPicture();  // 387 × 266
QIcon DrawWindowIcon();
QIcon DrawDriverIcon();
QPixmap DrawMailPicture();     // 24 × 24
QPixmap DrawInternetPicture(); // 24 × 24

}  // namespace zorvel
