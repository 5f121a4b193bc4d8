/*
 * Draws pictures onto a canvas pixmap shown through the label, and turns a left-button release
 * inside it or a plain Space into clicked().
 */
#include "gui/widgets/clickable_picture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace zorvel {

ClickablePicture::ClickablePicture(QWidget* parent) : QLabel(parent) {}

void ClickablePicture::blank() {
  canvas_ = QPixmap(size());
  canvas_.fill(Qt::white);
  image_index_ = -1;
  setPixmap(canvas_);
}

void ClickablePicture::draw(const QPixmap& picture, int image_index) {
  // The first draw needs a canvas to paint on. Later ones paint over what is there, so old pixels
  // stay around a smaller picture until blank() is called.
  if (canvas_.isNull()) blank();
  QPainter p(&canvas_);
  p.drawPixmap(0, 0, picture);
  p.end();
  image_index_ = image_index;
  setPixmap(canvas_);
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A press dragged off the picture is no click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void ClickablePicture::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    emit clicked();
    return;
  }
  QLabel::keyPressEvent(event);
}

void ClickablePicture::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
  // Leaves one pixel free on each side: at a width of 100 the frame's lines fall on pixels 1 and
  // 98.
  p.drawRect(rect().adjusted(1, 1, -2, -2));
}

}  // namespace zorvel
