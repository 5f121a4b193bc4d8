/*
 * Answers the surrounding layout's questions about width from the form that setContents installs.
 * A layout request from that form, or a new floor from setNarrowest, leads to updateGeometry, so
 * the parent layout asks for both hints again.
 */
#include "gui/widgets/form_scroll_area.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

namespace zorvel {

FormScrollArea::FormScrollArea(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Tab goes through what it holds, not to the area itself.
  setFocusPolicy(Qt::NoFocus);
  viewport()->setAutoFillBackground(false);
}

void FormScrollArea::setContents(QWidget* contents) {
  contents->setAutoFillBackground(false);
  setWidget(contents);
  // A label shown or a longer text changes what the contents need.
  contents->installEventFilter(this);
}

void FormScrollArea::setNarrowest(int width) {
  narrowest_ = width;
  updateGeometry();
}

// Needs a form already set: both hints check widget() for null before calling it.
int FormScrollArea::formWidth() const {
  return widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

QSize FormScrollArea::sizeHint() const {
  QSize size = QScrollArea::sizeHint();
  if (widget() != nullptr) size.setWidth(formWidth());
  return size;
}

QSize FormScrollArea::minimumSizeHint() const {
  QSize size = QScrollArea::minimumSizeHint();
  // The floor never exceeds the form's own width: with narrowest_ 250 and a base hint of 70, a
  // form of 400 gives 250 and one of 200 gives 200.
  if (widget() != nullptr) size.setWidth(std::min(formWidth(), std::max(narrowest_, size.width())));
  return size;
}

bool FormScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace zorvel
