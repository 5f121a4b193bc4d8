#include "gui/layout_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <string_view>

namespace zorvel {
namespace {

// The standard Russian layout over QWERTY, key by key.
constexpr std::u16string_view kLatinKeys = u"QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.`";
constexpr std::u16string_view kCyrillicKeys = u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ";

// The mnemonic letter of a menu or action text ("&Файл": Ф), upper case.
std::optional<QChar> MnemonicOf(const QString& text) {
  const QKeySequence mnemonic = QKeySequence::mnemonic(text);
  if (mnemonic.isEmpty()) return std::nullopt;
  const int key = mnemonic[0].key();
  if (key <= 0 || key > 0xFFFF) return std::nullopt;
  return QChar(static_cast<char16_t>(key)).toUpper();
}

}  // namespace

std::optional<QChar> CyrillicOnKeyOf(QChar latin) {
  const std::size_t at = kLatinKeys.find(latin.toUpper().unicode());
  if (at == std::u16string_view::npos) return std::nullopt;
  return QChar(kCyrillicKeys[at]);
}

LayoutKeys::LayoutKeys(QWidget& window, QMenuBar& menu_bar)
    : QObject(&window), window_(window), menu_bar_(menu_bar) {
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), &window);
  f10->setContext(Qt::WindowShortcut);
  connect(f10, &QShortcut::activated, this, [this] { openMenu(0); });
  // Key presses reach whatever has the focus; the filter sees them first.
  qApp->installEventFilter(this);
}

void LayoutKeys::openMenu(int index) {
  const QList<QAction*> menus = menu_bar_.actions();
  if (index < 0 || index >= menus.size()) return;
  menu_bar_.setFocus(Qt::MenuBarFocusReason);
  menu_bar_.setActiveAction(menus[index]);
}

bool LayoutKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->text().size() != 1) return QObject::eventFilter(watched, event);
  const std::optional<QChar> cyrillic = CyrillicOnKeyOf(key->text().front());
  if (!cyrillic) return QObject::eventFilter(watched, event);
  auto* widget = static_cast<QWidget*>(watched);

  // An open menu of the window: the letter is its action's mnemonic in the
  // other layout.
  if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->parentWidget() && menu->parentWidget()->window() == &window_) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::NoModifier && mods != Qt::AltModifier) return false;
    for (QAction* action : menu->actions()) {
      if (action->isVisible() && action->isEnabled() && MnemonicOf(action->text()) == *cyrillic) {
        QKeyEvent translated(QEvent::KeyPress, key->key(), key->modifiers(), QString(*cyrillic).toLower());
        QApplication::sendEvent(menu, &translated);
        return true;
      }
    }
    return false;
  }

  // Alt and a letter anywhere in the window: a menu of the bar whose
  // mnemonic is on that key.
  if (widget->window() != &window_ || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
  const QList<QAction*> menus = menu_bar_.actions();
  for (int i = 0; i < menus.size(); ++i) {
    if (menus[i]->isVisible() && MnemonicOf(menus[i]->text()) == *cyrillic) {
      openMenu(i);
      return true;
    }
  }
  return false;
}

}  // namespace zorvel
