/*
 * Draws the label's text itself, shortened to the current width at each repaint, so a resize needs
 * no stored short form.
 */
#include "gui/widgets/status_label.h"

#include <QPainter>
#include <QStyle>

namespace zorvel {

void StatusLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect area = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
  style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace zorvel
