/*
 * Paints the splash picture, the window icon and the two link pictures. DrawCrane is shared by the
 * first two and takes every dimension from the crane's height, so one routine serves a 130-pixel
 * crane and one of under 10. The splash is built in layers, from sky and grid through crane and
 * curve to the texts and the band, and a later layer covers an earlier one.
 */
#include "gui/pictures/shell_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "gui/pictures/canvas.h"

namespace zorvel {
namespace {

// A tower crane in outline, its base at `base`, `h` high.
void DrawCrane(QPainter& p, QPointF base, double h, const QColor& colour, double width) {
  // Half the mast's width, reused as the spacing of the jib's two chords and the size of the hook.
  // At a height of 130 it is 10.4.
  const double w = h * 0.08;
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // Mast as a lattice.
  const QPointF left(base.x() - w, base.y());
  const QPointF right(base.x() + w, base.y());
  p.drawLine(left, QPointF(left.x(), base.y() - h));
  p.drawLine(right, QPointF(right.x(), base.y() - h));
  const int panels = 8;
  // Each panel gets a diagonal rising from left to right and a bar across its top. For a crane 130
  // high a panel is 16.25 high.
  for (int i = 0; i < panels; ++i) {
    const double y0 = base.y() - h * i / panels;
    const double y1 = base.y() - h * (i + 1) / panels;
    p.drawLine(QPointF(left.x(), y0), QPointF(right.x(), y1));
    p.drawLine(QPointF(left.x(), y1), QPointF(right.x(), y1));
  }
  // Jib and counter-jib with the tie bars to the top.
  const double top = base.y() - h;
  // The peak rises above `h`, so the crane needs 1.18 times its height, plus room for 0.95 of it
  // to the right of the base and 0.35 to the left.
  const QPointF peak(base.x(), top - h * 0.18);
  const QPointF jib_end(base.x() + h * 0.95, top);
  const QPointF counter_end(base.x() - h * 0.35, top);
  p.drawLine(counter_end, jib_end);
  p.drawLine(QPointF(counter_end.x(), top + w), QPointF(jib_end.x() - w, top + w));
  p.drawLine(QPointF(left.x(), top), peak);
  p.drawLine(QPointF(right.x(), top), peak);
  p.drawLine(peak, jib_end);
  p.drawLine(peak, counter_end);
  // Counterweight.
  p.setBrush(colour);
  p.drawRect(QRectF(counter_end.x(), top + w, h * 0.1, h * 0.07));
  // Trolley, rope, hook and the load.
  p.setBrush(Qt::NoBrush);
  const double trolley = base.x() + h * 0.62;
  p.drawLine(QPointF(trolley, top + w), QPointF(trolley, top + h * 0.45));
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting at
  // 180 and sweeping 200 passes through the bottom, which leaves the hook open at the top.
  p.drawArc(QRectF(trolley - w * 0.8, top + h * 0.45, w * 1.6, w * 1.6), 180 * 16, 200 * 16);
  // Only the fill is translucent; the load's outline keeps the pen's full colour.
  p.setBrush(QColor(colour.red(), colour.green(), colour.blue(), 90));
  p.drawRect(QRectF(trolley - h * 0.09, top + h * 0.45 + w * 1.6, h * 0.18, h * 0.12));
}

}  // namespace

QPixmap DrawSplashPicture() {
  QPixmap pixmap(387, 266);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 266);
  sky.setColorAt(0.0, QColor(0x0b, 0x2a, 0x4a));
  sky.setColorAt(0.65, QColor(0x1a, 0x4f, 0x80));
  sky.setColorAt(1.0, QColor(0x08, 0x1c, 0x33));
  // The gradient's colours are opaque and cover the whole pixmap, so it needs no clearing
  // beforehand.
  p.fillRect(pixmap.rect(), sky);

  // Faint grid as on a chart recorder.
  p.setPen(QPen(QColor(255, 255, 255, 18), 1));
  for (int x = 0; x < 387; x += 24) p.drawLine(x, 0, x, 220);
  for (int y = 4; y < 220; y += 24) p.drawLine(0, y, 387, y);

  DrawCrane(p, QPointF(56, 214), 130, QColor(0xf2, 0xb1, 0x34), 1.6);

  // A load curve with its limit, the thing the recorder keeps.
  p.setPen(QPen(QColor(0xff, 0x5a, 0x4a, 200), 1.2, Qt::DashLine));
  // The limit lies at y 150 and the curve's highest point is 156, so the load stays just below it.
  p.drawLine(QPointF(196, 150), QPointF(372, 150));
  QPainterPath load;
  load.moveTo(196, 205);
  const double ys[] = {190, 170, 182, 160, 176, 156, 168, 186, 172, 200};
  // Points are 17 pixels apart, from x 212 to 365, which ends the curve shortly before the limit
  // line does at 372.
  for (int i = 0; i < 10; ++i) load.lineTo(212 + i * 17.0, ys[i]);
  p.setPen(QPen(QColor(0x7f, 0xe0, 0x8a), 2));
  p.drawPath(load);

  QFont title = p.font();
  title.setPixelSize(34);
  title.setBold(true);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(186, 20, 196, 44), Qt::AlignLeft | Qt::AlignVCenter, "ZORVEL");
  QFont sub = p.font();
  sub.setPixelSize(11);
  // The font was copied from the painter and still carries the title's weight and spacing, so both
  // are reset.
  sub.setBold(false);
  sub.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  p.setFont(sub);
  p.setPen(QColor(0xc8, 0xdc, 0xf0));
  p.drawText(QRectF(188, 66, 196, 36), Qt::AlignLeft | Qt::TextWordWrap,
             QString::fromUtf8("Регистраторы параметров\nограничителей нагрузки кранов"));

  // Dark band under the white texts of the splash window.
  QLinearGradient band(0, 222, 0, 266);
  band.setColorAt(0, QColor(0, 0, 0, 0));
  // Reaches nearly full darkness 0.3 of the way down, at about y 235, so the upper edge fades into
  // the picture without a visible border.
  band.setColorAt(0.3, QColor(0x05, 0x12, 0x22, 220));
  band.setColorAt(1, QColor(0x05, 0x12, 0x22, 255));
  p.fillRect(QRectF(0, 222, 387, 44), band);
  return pixmap;
}

QIcon DrawWindowIcon() {
  QIcon icon;
  for (int size : {16, 32, 64}) {
    // The lines keep a width that reads at each size, so each is drawn anew.
    icon.addPixmap(PaintPicture(QSize(size, size), [size](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x1a, 0x4f, 0x80));
      p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
      // These fractions keep the crane inside the square: the jib ends at 0.87 of the size, the
      // counter-jib at 0.09 and the peak at about 0.19. The line width is 1 pixel at size 16 and 4
      // at size 64.
      DrawCrane(p, QPointF(size * 0.3, size * 0.9), size * 0.6, QColor(0xf2, 0xb1, 0x34), size / 16.0);
    }));
  }
  return icon;
}

QPixmap DrawMailPicture() {
  return PaintPicture(QSize(24, 24), [](QPainter& p) {
    p.setPen(QPen(QColor(0x8a, 0x6a, 0x20), 1));
    p.setBrush(QColor(0xfb, 0xe7, 0xa8));
    p.drawRect(QRectF(2.5, 5.5, 19, 13));
    p.drawPolyline(QPolygonF({QPointF(2.5, 5.5), QPointF(12, 13), QPointF(21.5, 5.5)}));
    // The lower folds stop at y 11.5, just under the flap, which passes y 11 at that x.
    p.drawLine(QPointF(2.5, 18.5), QPointF(9.5, 11.5));
    p.drawLine(QPointF(21.5, 18.5), QPointF(14.5, 11.5));
  });
}

QPixmap DrawInternetPicture() {
  return PaintPicture(QSize(24, 24), [](QPainter& p) {
    // The gradient's centre is up and left of the globe's own centre at (12, 12), which puts the
    // light on that side and makes the disc look round.
    QRadialGradient sea(QPointF(9, 9), 14);
    sea.setColorAt(0, QColor(0x8c, 0xc8, 0xff));
    sea.setColorAt(1, QColor(0x1f, 0x5f, 0xb0));
    p.setPen(QPen(QColor(0x15, 0x40, 0x80), 1));
    p.setBrush(sea);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), 0.8));
    p.drawEllipse(QRectF(7.5, 2.5, 9, 19));
    p.drawLine(QPointF(12, 2.5), QPointF(12, 21.5));
    p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
    // At 4.5 above or below the centre, a circle of radius 9.5 reaches from about 3.6 to 20.4, so
    // parallels from 4 to 20 end just inside the rim.
    p.drawLine(QPointF(4, 7.5), QPointF(20, 7.5));
    p.drawLine(QPointF(4, 16.5), QPointF(20, 16.5));
  });
}

}  // namespace zorvel
