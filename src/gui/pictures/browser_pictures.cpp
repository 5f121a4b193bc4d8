/*
 * Builds the file browser's icons from short drawing functions, each handed through Icon to
 * PaintScaledIcon, which scales the painter before the drawing runs, so coordinates and pen widths
 * below are grid units and not pixels. Folder and DiskCase are shared shapes that other drawings
 * paint over. The vectors are read by position, so the order of the push_back calls is the
 * numbering callers rely on.
 */
#include "gui/pictures/browser_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include "gui/pictures/canvas.h"

namespace zorvel {
namespace {

// Every picture is drawn on a 16-unit grid, the list's large pictures scaled
// from the same drawing.
QIcon Icon(const Drawing& draw, std::initializer_list<int> sizes = {16}) { return PaintScaledIcon(16, sizes, draw); }

// Paints the back with its tab first, then a lighter front over its lower part; both end at y
// 13.5. The outline pen stays set on the painter, so a drawing that adds to the folder must choose
// its own.
void Folder(QPainter& p) {
  p.setPen(QPen(QColor(0xb0, 0x80, 0x10), 0.8));
  p.setBrush(QColor(0xf2, 0xc2, 0x4a));
  QPainterPath back;
  back.moveTo(1.5, 3.5);
  back.lineTo(6, 3.5);
  back.lineTo(7.5, 5);
  back.lineTo(14.5, 5);
  back.lineTo(14.5, 13.5);
  back.lineTo(1.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(QColor(0xfb, 0xd8, 0x6e));
  p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

// Leaves the painter with no pen and the green brush of the lamp. Whoever draws on top must set a
// pen first, or lines will not show.
void DiskCase(QPainter& p, const QColor& body) {
  p.setPen(QPen(QColor(0x45, 0x4b, 0x52), 0.8));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x3c, 0xd0, 0x4c));
  p.drawEllipse(QRectF(11, 8, 2, 2));
}

}  // namespace

std::vector<QIcon> DrawDriveIcons() {
  std::vector<QIcon> icons;
  icons.push_back(Icon([](QPainter& p) { DiskCase(p, QColor(0xc9, 0xce, 0xd4)); }));
  icons.push_back(Icon([](QPainter& p) {
    p.setPen(QPen(QColor(0x70, 0x78, 0x80), 0.8));
    p.setBrush(QColor(0xe4, 0xe8, 0xf0));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(QColor(0xa8, 0xc8, 0xf0));
    p.drawEllipse(QRectF(4, 4, 8, 8));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
  }));
  icons.push_back(Icon([](QPainter& p) {
    p.setPen(QPen(QColor(0x2a, 0x4a, 0x80), 0.8));
    p.setBrush(QColor(0x3d, 0x6f, 0xc0));
    p.drawRoundedRect(QRectF(3.5, 1.5, 9, 10), 1.5, 1.5);
    p.setBrush(QColor(0xc0, 0xc6, 0xcc));
    p.drawRect(QRectF(5.5, 11.5, 5, 3.5));
  }));
  icons.push_back(Icon([](QPainter& p) {
    DiskCase(p, QColor(0xc9, 0xce, 0xd4));
    // Needed because DiskCase has just switched the pen off. The stem then starts at y 11.5, the
    // lower edge of the case (5.5 + 6).
    p.setPen(QPen(QColor(0x30, 0x60, 0xa0), 1.2));
    p.drawLine(QPointF(8, 11.5), QPointF(8, 15));
    p.drawLine(QPointF(3, 15), QPointF(13, 15));
  }));
  icons.push_back(Icon(Folder));
  return icons;
}

std::vector<QIcon> DrawDirIcons() {
  std::vector<QIcon> icons;
  icons.push_back(Icon(
      [](QPainter& p) {
        Folder(p);
        p.setPen(QPen(QColor(0x1d, 0x5a, 0x1d), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(8, 12), QPointF(8, 7.5));
        p.drawLine(QPointF(5.8, 9.6), QPointF(8, 7.4));
        p.drawLine(QPointF(10.2, 9.6), QPointF(8, 7.4));
      },
      {16, 32}));
  icons.push_back(Icon(Folder, {16, 32}));
  icons.push_back(Icon(
      [](QPainter& p) {
        p.setPen(QPen(QColor(0x50, 0x58, 0x60), 0.8));
        p.setBrush(Qt::white);
        QPainterPath page;
        page.moveTo(3.5, 1.5);
        page.lineTo(10, 1.5);
        page.lineTo(12.5, 4);
        page.lineTo(12.5, 14.5);
        page.lineTo(3.5, 14.5);
        page.closeSubpath();
        p.drawPath(page);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x6f, 0xb5));
        p.drawRect(QRectF(4, 5, 8, 2.5));
        p.setPen(QPen(QColor(0xc0, 0x3a, 0x2b), 0.9));
        // Y grows downwards, so the line from 13 to 8.5 climbs to the right. A polyline is never
        // filled, so the blue brush left from the band does no harm.
        p.drawPolyline(QPolygonF({QPointF(5, 13), QPointF(7, 10), QPointF(9, 11.5), QPointF(11, 8.5)}));
      },
      {16, 32}));
  return icons;
}

QIcon DrawViewIconsIcon() {
  return Icon([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3d, 0x6f, 0xc0));
    // Squares of 5 units starting at 2 and 9 cover 2 to 7 and 9 to 14, which leaves a gap of 2
    // between them and a margin of 2 around.
    for (int y : {2, 9})
      for (int x : {2, 9}) p.drawRect(QRectF(x, y, 5, 5));
  });
}

QIcon DrawViewListIcon() {
  return Icon([](QPainter& p) {
    p.setPen(Qt::NoPen);
    // Rows are 4 units apart and a bullet is 3 high, so 1 unit stays free between them. The brush
    // changes twice per row because bullet and text bar differ in colour.
    for (int y : {2, 6, 10}) {
      p.setBrush(QColor(0x3d, 0x6f, 0xc0));
      p.drawRect(QRectF(2, y, 3, 3));
      p.setBrush(QColor(0x50, 0x58, 0x60));
      p.drawRect(QRectF(6, y + 1, 8, 1.5));
    }
  });
}

QIcon DrawViewReportIcon() {
  return Icon([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3d, 0x6f, 0xc0));
    p.drawRect(QRectF(1.5, 1.5, 13, 2.5));
    p.setBrush(QColor(0x50, 0x58, 0x60));
    // The cells span 1.5 to 8.5 and 10 to 14.5, so both outer edges line up with the header bar
    // above.
    for (int y : {6, 9, 12}) {
      p.drawRect(QRectF(1.5, y, 7, 1.5));
      p.drawRect(QRectF(10, y, 4.5, 1.5));
    }
  });
}

}  // namespace zorvel
