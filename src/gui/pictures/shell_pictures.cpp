#include "gui/pictures/shell_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace zorvel {
namespace {

// A tower crane in outline, its base at `base`, `h` high.
void DrawCrane(QPainter& p, QPointF base, double h, const QColor& colour, double width) {
  const double w = h * 0.08;
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // Mast as a lattice.
  const QPointF left(base.x() - w, base.y());
  const QPointF right(base.x() + w, base.y());
  p.drawLine(left, QPointF(left.x(), base.y() - h));
  p.drawLine(right, QPointF(right.x(), base.y() - h));
  const int panels = 8;
  for (int i = 0; i < panels; ++i) {
    const double y0 = base.y() - h * i / panels;
    const double y1 = base.y() - h * (i + 1) / panels;
    p.drawLine(QPointF(left.x(), y0), QPointF(right.x(), y1));
    p.drawLine(QPointF(left.x(), y1), QPointF(right.x(), y1));
  }
  // Jib and counter-jib with the tie bars to the top.
  const double top = base.y() - h;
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
  p.drawArc(QRectF(trolley - w * 0.8, top + h * 0.45, w * 1.6, w * 1.6), 180 * 16, 200 * 16);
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
  p.fillRect(pixmap.rect(), sky);

  // Faint grid as on a chart recorder.
  p.setPen(QPen(QColor(255, 255, 255, 18), 1));
  for (int x = 0; x < 387; x += 24) p.drawLine(x, 0, x, 220);
  for (int y = 4; y < 220; y += 24) p.drawLine(0, y, 387, y);

  DrawCrane(p, QPointF(56, 214), 130, QColor(0xf2, 0xb1, 0x34), 1.6);

  // A load curve with its limit, the thing the recorder keeps.
  p.setPen(QPen(QColor(0xff, 0x5a, 0x4a, 200), 1.2, Qt::DashLine));
  p.drawLine(QPointF(196, 150), QPointF(372, 150));
  QPainterPath load;
  load.moveTo(196, 205);
  const double ys[] = {190, 170, 182, 160, 176, 156, 168, 186, 172, 200};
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
  sub.setBold(false);
  sub.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  p.setFont(sub);
  p.setPen(QColor(0xc8, 0xdc, 0xf0));
  p.drawText(QRectF(188, 66, 196, 36), Qt::AlignLeft | Qt::TextWordWrap,
             QString::fromUtf8("Регистраторы параметров\nограничителей нагрузки кранов"));

  // Dark band under the white texts of the splash window.
  QLinearGradient band(0, 222, 0, 266);
  band.setColorAt(0, QColor(0, 0, 0, 0));
  band.setColorAt(0.3, QColor(0x05, 0x12, 0x22, 220));
  band.setColorAt(1, QColor(0x05, 0x12, 0x22, 255));
  p.fillRect(QRectF(0, 222, 387, 44), band);
  return pixmap;
}

QIcon DrawWindowIcon() {
  QIcon icon;
  for (int size : {16, 32, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1a, 0x4f, 0x80));
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    DrawCrane(p, QPointF(size * 0.3, size * 0.9), size * 0.6, QColor(0xf2, 0xb1, 0x34), size / 16.0);
    icon.addPixmap(pixmap);
  }
  return icon;
}

QIcon DrawDriverIcon() {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // A plug on its cable going into a chip: the reader's driver.
  p.setPen(QPen(QColor(0x30, 0x36, 0x3c), 1));
  p.setBrush(QColor(0x4a, 0x52, 0x5a));
  p.drawRect(QRectF(10.5, 6.5, 11, 11));
  p.setPen(QPen(QColor(0xb8, 0x90, 0x30), 1.2));
  for (int i = 0; i < 3; ++i) {
    const double y = 8.5 + i * 3.5;
    p.drawLine(QPointF(8, y), QPointF(10.5, y));
    p.drawLine(QPointF(21.5, y), QPointF(23.5, y));
  }
  p.setPen(QPen(QColor(0x2f, 0x62, 0xa8), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(1, 20), QPointF(5, 16));
  p.setBrush(QColor(0x2f, 0x62, 0xa8));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(3.5, 11, 5, 6), 1, 1);
  return QIcon(pixmap);
}

QPixmap DrawMailPicture() {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x8a, 0x6a, 0x20), 1));
  p.setBrush(QColor(0xfb, 0xe7, 0xa8));
  p.drawRect(QRectF(2.5, 5.5, 19, 13));
  p.drawPolyline(QPolygonF({QPointF(2.5, 5.5), QPointF(12, 13), QPointF(21.5, 5.5)}));
  p.drawLine(QPointF(2.5, 18.5), QPointF(9.5, 11.5));
  p.drawLine(QPointF(21.5, 18.5), QPointF(14.5, 11.5));
  return pixmap;
}

QPixmap DrawInternetPicture() {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient sea(QPointF(9, 9), 14);
  sea.setColorAt(0, QColor(0x8c, 0xc8, 0xff));
  sea.setColorAt(1, QColor(0x1f, 0x5f, 0xb0));
  p.setPen(QPen(QColor(0x15, 0x40, 0x80), 1));
  p.setBrush(sea);
  const QRectF globe(2.5, 2.5, 19, 19);
  p.drawEllipse(globe);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 170), 0.8));
  p.drawEllipse(QRectF(7.5, 2.5, 9, 19));
  p.drawLine(QPointF(12, 2.5), QPointF(12, 21.5));
  p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
  p.drawLine(QPointF(4, 7.5), QPointF(20, 7.5));
  p.drawLine(QPointF(4, 16.5), QPointF(20, 16.5));
  return pixmap;
}

}  // namespace zorvel
