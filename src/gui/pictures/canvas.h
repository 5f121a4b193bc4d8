#pragma once
// Where every picture of the window is painted: a transparent pixmap with a
// painter on it, so each picture's code is its drawing alone.
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <functional>
#include <initializer_list>

class QPainter;

namespace zorvel {

using Drawing = std::function<void(QPainter&)>;

// Smooth for curves and slanted lines; crisp for drawings of straight lines
// on half-pixel places, which smoothing would blur.
enum class Edges { kSmooth, kCrisp };

QPixmap PaintPicture(QSize size, const Drawing& draw, Edges edges = Edges::kSmooth);
QIcon PaintIcon(QSize size, const Drawing& draw, Edges edges = Edges::kSmooth);

// Drawn on a square of `grid` units and scaled to each of `sizes` pixels, so
// the small and the large picture are the same drawing.
QIcon PaintScaledIcon(double grid, std::initializer_list<int> sizes, const Drawing& draw);

}  // namespace zorvel
