/*
 * Paints the worksheet icon straight onto its own pixmap, with the ruling laid before the filled
 * cells.
 */
#include "gui/pictures/report_picture.h"

#include <QPainter>
#include <QPixmap>

namespace zorvel {

QIcon DrawReportIcon() {
  QPixmap pixmap(22, 22);
  pixmap.fill(Qt::transparent);
  // Antialiasing stays at its default, off, so the straight lines are drawn in full colour without
  // soft edges.
  QPainter p(&pixmap);
  p.setPen(QPen(QColor(0x1a, 0x5e, 0x33), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2.5, 2.5, 17, 17));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x21, 0x73, 0x46));
  p.drawRect(QRectF(3, 3, 16, 4));
  p.setPen(QPen(QColor(0x9a, 0xc8, 0xa8), 1));
  for (double y : {10.5, 13.5, 16.5}) p.drawLine(QPointF(3, y), QPointF(19, y));
  for (double x : {8.5, 13.5}) p.drawLine(QPointF(x, 7), QPointF(x, 19));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x21, 0x73, 0x46));
  p.drawRect(QRectF(9, 11, 4, 2));
  p.drawRect(QRectF(14, 14, 5, 2));
  return QIcon(pixmap);
}

}  // namespace zorvel
