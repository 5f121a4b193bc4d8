#include "gui/widgets/field_look.h"

namespace zorvel {
namespace {

constexpr const char* kBevelProperty = "BevelKind";
constexpr const char* kDesignLengthProperty = "DesignMaxLength";

}  // namespace

void SetEditLook(QLineEdit* edit, BevelKind bevel) {
  QPalette palette = edit->palette();
  const QColor colour = bevel == BevelKind::bkFlat ? clCream : QColor(Qt::white);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, colour);
  }
  edit->setPalette(palette);
  edit->setProperty(kBevelProperty, bevel == BevelKind::bkFlat ? "bkFlat" : "bkNone");
}

BevelKind EditBevel(const QLineEdit* edit) {
  return edit->property(kBevelProperty).toString() == "bkFlat" ? BevelKind::bkFlat : BevelKind::bkNone;
}

QColor EditColor(const QLineEdit* edit) { return edit->palette().color(QPalette::Active, QPalette::Base); }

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
