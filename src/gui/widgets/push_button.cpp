/*
 * Builds buttons that give the layout two widths: a preferred one raised to what the caller asks
 * for, and a minimum that stays at QPushButton's own hint.
 */
#include "gui/widgets/push_button.h"

#include <algorithm>

namespace zorvel {
namespace {

class PreferredWidthButton final : public QPushButton {
 public:
  PreferredWidthButton(const QIcon& icon, const QString& caption, int preferred_width, QWidget* parent)
      : QPushButton(icon, caption, parent), preferred_width_(preferred_width) {
    // Below the preferred width down to the caption's own, as a row runs short.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
  }
  QSize sizeHint() const override {
    QSize size = QPushButton::sizeHint();
    // With a base hint of 120, a preferred width of 160 gives 160, while 100 or the default 0
    // leaves 120.
    size.setWidth(std::max(size.width(), preferred_width_));
    return size;
  }
  QSize minimumSizeHint() const override { return QPushButton::sizeHint(); }

 private:
  const int preferred_width_;
};

}  // namespace

QPushButton* MakePushButton(QWidget* parent, const char* object_name, const QString& caption, const QIcon& icon,
                            int preferred_width) {
  // A parent given here deletes the button; without one that falls to the caller.
  auto* button = new PreferredWidthButton(icon, caption, preferred_width, parent);
  button->setObjectName(QString::fromUtf8(object_name));
  button->setIconSize(QSize(20, 20));
  return button;
}

}  // namespace zorvel
