/*
 * Paints the reader icon straight onto its own 22-pixel pixmap, from the case up to the arrow.
 */
#include "gui/pictures/reader_picture.h"

#include <QPainter>
#include <QPixmap>

namespace zorvel {

QIcon DrawReaderIcon() {
  QPixmap pixmap(22, 22);
  // Clears the new pixmap's undefined contents, and does so before the painter opens, since Qt
  // refuses to fill a pixmap being painted on.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x22, 0x26, 0x2b), 1));
  p.setBrush(QColor(0xe0, 0x8a, 0x1e));
  p.drawRoundedRect(QRectF(1.5, 2.5, 10, 17), 2, 2);
  p.setBrush(QColor(0x9c, 0xd8, 0x8a));
  p.drawRect(QRectF(3.5, 5.5, 6, 4));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x22, 0x26, 0x2b));
  p.drawEllipse(QRectF(5, 13, 3, 3));
  p.setPen(QPen(QColor(0x1d, 0x6a, 0x2d), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(13, 11), QPointF(20, 11));
  p.drawLine(QPointF(17, 8), QPointF(20, 11));
  p.drawLine(QPointF(17, 14), QPointF(20, 11));
  return QIcon(pixmap);
}

}  // namespace zorvel
