#include "gui/application_look.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>
#include <QStyleFactory>

namespace zorvel {
namespace {

// Fusion, where a lone Alt goes to the menu bar as on Windows: keyboard users
// reach the menus whatever the layout.
class WindowStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

}  // namespace

void SetUpApplicationLook() {
  QApplication::setStyle(new WindowStyle(QStyleFactory::create("Fusion")));
  QFont font = QApplication::font();
  font.setPixelSize(11);
  QApplication::setFont(font);
}

}  // namespace zorvel
