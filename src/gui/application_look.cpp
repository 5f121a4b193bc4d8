#include "gui/application_look.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>
#include <QStyleFactory>

namespace zorvel {
namespace {

// The system's own look where Qt has one for it (the Windows style of Windows
// 10 and 11), else Fusion; either way a lone Alt goes to the menu bar as on
// Windows: keyboard users reach the menus whatever the layout.
class WindowStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

QStyle* BaseStyle() {
  // Only a build for Windows has this style, as a plugin beside the program.
  if (QStyle* windows = QStyleFactory::create(QStringLiteral("windowsvista"))) return windows;
  return QStyleFactory::create(QStringLiteral("Fusion"));
}

}  // namespace

void SetUpApplicationLook() {
  QApplication::setStyle(new WindowStyle(BaseStyle()));
  QFont font = QApplication::font();
  font.setPixelSize(11);
  QApplication::setFont(font);
}

}  // namespace zorvel
