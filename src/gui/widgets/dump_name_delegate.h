#pragma once
// How the file list shortens a name too long for its column. Dump names begin
// with the crane and its serial and end with the date and time of reading;
// two readings of one crane differ only at the end, two cranes at the start.
// So a name keeps its end whole (its last two words) and as much of its start
// as fits, the cut in between.
#include <QFontMetrics>
#include <QString>
#include <QStyledItemDelegate>

namespace zorvel {

// `text` as it fits `width` pixels: whole when it fits; else its start, "…"
// and its last two words; when those alone do not fit, its end after "…".
QString ElideKeepingEnd(const QFontMetrics& metrics, const QString& text, int width);

class DumpNameDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The width the text of `index` has in `option`'s rectangle.
  int textWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zorvel
