#pragma once
// What a user reads or types into must neither cover another such widget nor
// be cut off by what holds it: a check over a whole dialog or panel, and one
// over the texts a chart draws.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <string>
#include <vector>

namespace zorvel {

inline bool IsReadWidget(const QWidget* widget) {
  return qobject_cast<const QLabel*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
         qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}

// Parts of other widgets (a combo box's edit, a tab bar's arrows, a view's
// cells) are those widgets' own business.
inline bool InsideAnotherWidget(const QWidget* widget, const QWidget* root) {
  for (const QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
    if (IsReadWidget(up) || qobject_cast<const QTabBar*>(up) || qobject_cast<const QScrollBar*>(up)) return true;
  }
  return false;
}

inline std::string NameOf(const QWidget* widget) {
  const QString text = qobject_cast<const QLabel*>(widget) ? static_cast<const QLabel*>(widget)->text() : QString();
  return (widget->objectName().isEmpty() ? std::string(widget->metaObject()->className())
                                         : widget->objectName().toStdString()) +
         (text.isEmpty() ? "" : " \"" + text.left(30).toStdString() + "\"");
}

inline bool IsScrollViewport(const QWidget* widget) {
  const auto* area = widget ? qobject_cast<const QScrollArea*>(widget->parentWidget()) : nullptr;
  return area && area->viewport() == widget;
}

// The part of `widget` its holders let be seen, in `root`'s coordinates.
// `scrolled_whole`: a scroll area's contents count whole, since they scroll
// into sight.
inline QRect VisiblePart(const QWidget* widget, const QWidget* root, bool scrolled_whole = true) {
  QRect part(widget->mapTo(root, QPoint(0, 0)), widget->size());
  for (const QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
    if (scrolled_whole && IsScrollViewport(up->parentWidget())) return part & QRect(up->mapTo(root, QPoint(0, 0)), up->size());
    part &= QRect(up->mapTo(root, QPoint(0, 0)), up->size());
  }
  return part & root->rect();
}

// No two visible widgets of `root` overlap, none is cut off, and a label's
// text fits it.
inline void ExpectNoOverlaps(const QWidget* root, const std::string& where) {
  std::vector<const QWidget*> shown;
  for (const QWidget* widget : root->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(root) || !IsReadWidget(widget) || InsideAnotherWidget(widget, root)) continue;
    if (qobject_cast<const QScrollArea*>(widget)) continue;
    shown.push_back(widget);
  }
  ASSERT_FALSE(shown.empty()) << where;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const QRect whole(shown[i]->mapTo(root, QPoint(0, 0)), shown[i]->size());
    EXPECT_EQ(VisiblePart(shown[i], root), whole) << where << ": " << NameOf(shown[i]) << " is cut off";
    if (const auto* label = qobject_cast<const QLabel*>(shown[i]); label && !label->text().isEmpty()) {
      if (label->wordWrap()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << where << ": " << NameOf(label);
      } else if (label->pixmap().isNull()) {
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << where << ": " << NameOf(label);
      }
    }
    // What is scrolled out of sight covers nothing.
    const QRect seen = VisiblePart(shown[i], root, false);
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(seen.intersects(VisiblePart(shown[j], root, false)))
          << where << ": " << NameOf(shown[i]) << " overlaps " << NameOf(shown[j]);
    }
  }
}

// Every text a chart draws (titles, axis titles, tick labels) lies whole
// inside its view.
inline void ExpectChartTextsInside(const QChartView* view, const std::string& where) {
  const QRectF inside = view->mapToScene(view->viewport()->rect()).boundingRect();
  int texts = 0;
  for (const QGraphicsItem* item : view->scene()->items()) {
    const bool text = dynamic_cast<const QGraphicsTextItem*>(item) || dynamic_cast<const QGraphicsSimpleTextItem*>(item);
    if (!text || !item->isVisible()) continue;
    const QRectF bounds = item->sceneBoundingRect();
    if (bounds.isEmpty()) continue;
    ++texts;
    EXPECT_TRUE(inside.contains(bounds)) << where << ": a text of the chart at " << bounds.x() << "," << bounds.y()
                                         << " " << bounds.width() << "x" << bounds.height() << " leaves its view "
                                         << inside.width() << "x" << inside.height();
  }
  EXPECT_GT(texts, 0) << where;
}

}  // namespace zorvel
