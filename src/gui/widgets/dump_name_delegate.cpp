/*
 * Draws list names shortened to the room their cell has. paint() fills the style option from the
 * model, asks textWidth() for the usable pixels, swaps in what ElideKeepingEnd() returns and
 * leaves the drawing itself to the style.
 */
#include "gui/widgets/dump_name_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace zorvel {

QString ElideKeepingEnd(const QFontMetrics& metrics, const QString& text, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QString ellipsis = QString(QChar(0x2026));
  const qsizetype last_space = text.lastIndexOf(' ');
  // The cut is the second space from the end: "ab cd ef gh" has spaces at 2, 5 and 8, so the cut
  // is 5 and the kept end is " ef gh". Without a second space past position 0 the text is elided
  // on the left.
  const qsizetype cut = last_space > 0 ? text.lastIndexOf(' ', last_space - 1) : -1;
  if (cut > 0) {
    const QString end = text.mid(cut);  // with the space before it
    const int room = width - metrics.horizontalAdvance(ellipsis + end);
    const QString start = text.left(cut);
    // At least a few letters of the start, or the start tells nothing.
    for (qsizetype keep = start.size(); keep >= 3; --keep) {
      const QString head = start.left(keep);
      if (metrics.horizontalAdvance(head) <= room) return head + ellipsis + end;
    }
  }
  return metrics.elidedText(text, Qt::ElideLeft, width);
}

int DumpNameDelegate::textWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem shown = option;
  initStyleOption(&shown, index);
  const QWidget* widget = shown.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  // The style's own margins around the text, as it draws them.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  return style->subElementRect(QStyle::SE_ItemViewItemText, &shown, widget).width() - 2 * margin;
}

void DumpNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem shown = option;
  initStyleOption(&shown, index);
  // Has to follow initStyleOption(), which sets the text from the model and would overwrite the
  // shortened one.
  shown.text = ElideKeepingEnd(shown.fontMetrics, shown.text, textWidth(option, index));
  const QWidget* widget = shown.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
}

}  // namespace zorvel
