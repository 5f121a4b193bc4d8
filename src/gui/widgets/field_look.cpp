#include "gui/widgets/field_look.h"

#include <algorithm>

namespace zorvel {
namespace {

// The typing limit of the design, before a longer text raised it.
constexpr const char* kDesignLengthProperty = "DesignMaxLength";

}  // namespace

void SetFieldLook(QLineEdit* edit, FieldLook look) {
  QPalette palette = edit->palette();
  const QColor colour = look == FieldLook::kToFill ? kFieldToFillColour : QColor(Qt::white);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, colour);
  }
  edit->setPalette(palette);
}

QColor FieldColour(const QLineEdit* edit) { return edit->palette().color(QPalette::Active, QPalette::Base); }

void SetEditTextUncut(QLineEdit* edit, const QString& text) {
  QVariant design = edit->property(kDesignLengthProperty);
  if (!design.isValid()) {
    design = edit->maxLength();
    edit->setProperty(kDesignLengthProperty, design);
  }
  edit->setMaxLength(std::max(design.toInt(), static_cast<int>(text.size())));
  edit->setText(text);
  // A text wider than its edit shows its beginning.
  edit->setCursorPosition(0);
}

}  // namespace zorvel
