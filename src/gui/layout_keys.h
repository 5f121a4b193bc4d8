#pragma once
// Keys of the menus that work in either keyboard layout. A mnemonic such as
// the Ф of "&Файл" is matched by the letter a key gives, so with the Latin
// layout active Alt and the key that carries Ф gives Alt+A and opens
// nothing. The window's menus therefore also take the Latin letter of the
// key that carries their Cyrillic mnemonic (the Russian ЙЦУКЕН layout over
// the Latin QWERTY one), and F10 goes to the menu bar.
#include <QChar>
#include <QObject>
#include <optional>

class QMenuBar;
class QWidget;

namespace zorvel {

// The Cyrillic letter (upper case) on the key that gives `latin` in the
// Latin layout; none for keys without one.
std::optional<QChar> CyrillicOnKeyOf(QChar latin);

class LayoutKeys : public QObject {
  Q_OBJECT
 public:
  // For the menus of `menu_bar` in `window`; both outlive it.
  LayoutKeys(QWidget& window, QMenuBar& menu_bar);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void openMenu(int index);

  QWidget& window_;
  QMenuBar& menu_bar_;
};

}  // namespace zorvel
