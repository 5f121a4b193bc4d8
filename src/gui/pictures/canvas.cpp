/*
 * Runs a drawing on a cleared pixmap, once for a picture or once per size for an icon.
 */
#include "gui/pictures/canvas.h"

#include <QPainter>

namespace zorvel {

QPixmap PaintPicture(QSize size, const Drawing& draw, Edges edges) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  if (edges == Edges::kSmooth) p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return pixmap;
}

QIcon PaintIcon(QSize size, const Drawing& draw, Edges edges) { return QIcon(PaintPicture(size, draw, edges)); }

QIcon PaintScaledIcon(double grid, std::initializer_list<int> sizes, const Drawing& draw) {
  QIcon icon;
  for (int size : sizes) {
    icon.addPixmap(PaintPicture(QSize(size, size), [&](QPainter& p) {
      // Scaling precedes the drawing so that it works in grid units; `grid` is a double, so 24 /
      // 16 gives 1.5.
      p.scale(size / grid, size / grid);
      draw(p);
    }));
  }
  return icon;
}

}  // namespace zorvel
