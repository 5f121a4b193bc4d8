/*
 * Paints the main buttons' icons through PaintIcon, each at one fixed size, so coordinates here
 * are pixels. Shapes are laid from back to front, and pen and brush carry over from one shape to
 * the next until they are set again.
 */
#include "gui/pictures/button_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include "gui/pictures/canvas.h"

namespace zorvel {

// One-pixel outlines sit on half coordinates: a stroke centred on 1.5 covers exactly 1 to 2.
QIcon DrawReaderIcon() {
  return PaintIcon(QSize(22, 22), [](QPainter& p) {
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
  });
}

QIcon DrawSaveIcon() {
  return PaintIcon(QSize(20, 20), [](QPainter& p) {
    p.setPen(QPen(QColor(0x1b, 0x3a, 0x66), 1));
    p.setBrush(QColor(0x2f, 0x62, 0xa8));
    QPainterPath disk;
    disk.moveTo(2.5, 2.5);
    disk.lineTo(15.5, 2.5);
    disk.lineTo(17.5, 4.5);
    disk.lineTo(17.5, 17.5);
    disk.lineTo(2.5, 17.5);
    disk.closeSubpath();
    p.drawPath(disk);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xee, 0xf5));
    p.drawRect(QRectF(5, 3, 9, 5));
    p.setBrush(QColor(0x1b, 0x3a, 0x66));
    // The slot lies inside the pale shutter, which spans 5 to 14 across and 3 to 8 down, so it has
    // to be painted after it.
    p.drawRect(QRectF(11, 4, 2, 3));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 10.5, 10, 7));
  });
}

QIcon DrawReportIcon() {
  return PaintIcon(
      QSize(22, 22),
      [](QPainter& p) {
        p.setPen(QPen(QColor(0x1a, 0x5e, 0x33), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 17, 17));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x21, 0x73, 0x46));
        p.drawRect(QRectF(3, 3, 16, 4));
        p.setPen(QPen(QColor(0x9a, 0xc8, 0xa8), 1));
        for (double y : {10.5, 13.5, 16.5}) p.drawLine(QPointF(3, y), QPointF(19, y));
        // The column lines start at y 7, where the green heading band ends (3 + 4).
        for (double x : {8.5, 13.5}) p.drawLine(QPointF(x, 7), QPointF(x, 19));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x21, 0x73, 0x46));
        // Filled cells keep clear of the ruling: the lines centred on 8.5 and 13.5 cover 8 to 9
        // and 13 to 14, so a fill from 9 to 13 just fits between them.
        p.drawRect(QRectF(9, 11, 4, 2));
        p.drawRect(QRectF(14, 14, 5, 2));
      },
      Edges::kCrisp);
}

QIcon DrawDriverIcon() {
  return PaintIcon(QSize(24, 24), [](QPainter& p) {
    p.setPen(QPen(QColor(0x30, 0x36, 0x3c), 1));
    p.setBrush(QColor(0x4a, 0x52, 0x5a));
    p.drawRect(QRectF(10.5, 6.5, 11, 11));
    p.setPen(QPen(QColor(0xb8, 0x90, 0x30), 1.2));
    for (int i = 0; i < 3; ++i) {
      // Gives pins at 8.5, 12 and 15.5, all within the chip's side from 6.5 to 17.5.
      const double y = 8.5 + i * 3.5;
      p.drawLine(QPointF(8, y), QPointF(10.5, y));
      p.drawLine(QPointF(21.5, y), QPointF(23.5, y));
    }
    p.setPen(QPen(QColor(0x2f, 0x62, 0xa8), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(1, 20), QPointF(5, 16));
    p.setBrush(QColor(0x2f, 0x62, 0xa8));
    p.setPen(Qt::NoPen);
    // Painted last so that it hides the cable's end at (5, 16) and overlaps the tips of the two
    // lower left pins, which start at x 8.
    p.drawRoundedRect(QRectF(3.5, 11, 5, 6), 1, 1);
  });
}

}  // namespace zorvel
