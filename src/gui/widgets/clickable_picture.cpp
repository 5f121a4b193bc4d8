#include "gui/widgets/clickable_picture.h"

#include <QMouseEvent>
#include <QPainter>

namespace zorvel {

TImage::TImage(QWidget* parent, int tag) : QLabel(parent), tag_(tag) {}

void TImage::Blank() {
  canvas_ = QPixmap(size());
  canvas_.fill(Qt::white);
  image_index_ = -1;
  setPixmap(canvas_);
}

void TImage::Draw(const QPixmap& picture, int image_index) {
  if (canvas_.isNull()) Blank();
  QPainter p(&canvas_);
  p.drawPixmap(0, 0, picture);
  p.end();
  image_index_ = image_index;
  setPixmap(canvas_);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Click(this);
}

}  // namespace zorvel
