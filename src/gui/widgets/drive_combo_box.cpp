/*
 * Keeps an indent and a path with each combo item under two item roles. addDriveItem() writes
 * them, indent() and path() read them back, and the delegate and the popup turn the indent into
 * pixels. The images have to be set before the items are added, because the icon is looked up at
 * that moment.
 */
#include "gui/widgets/drive_combo_box.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <algorithm>

namespace zorvel {
namespace {

constexpr int kIndentRole = Qt::UserRole + 1;
constexpr int kPathRole = Qt::UserRole + 2;
constexpr int kIndentStep = 10;

class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shifted = option;
    // Only the left edge moves: indent 3 starts the item 30 pixels further in and leaves its right
    // edge in place.
    shifted.rect.adjust(index.data(kIndentRole).toInt() * kIndentStep, 0, 0, 0);
    QStyledItemDelegate::paint(painter, shifted, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += index.data(kIndentRole).toInt() * kIndentStep;
    return size;
  }
};

}  // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new IndentDelegate(this));
  setMaxVisibleItems(20);
}

void DriveComboBox::addDriveItem(const QString& caption, int indent, int image, const std::string& path) {
  // The lower bound is tested before the cast to size_t, which would turn -1 into a huge index.
  const bool has_image = image >= 0 && image < static_cast<int>(icons_.size());
  if (has_image) {
    addItem(icons_[static_cast<size_t>(image)], caption);
  } else {
    addItem(caption);
  }
  setItemData(count() - 1, indent, kIndentRole);
  setItemData(count() - 1, QString::fromStdString(path), kPathRole);
}

int DriveComboBox::indent(int index) const { return itemData(index, kIndentRole).toInt(); }

std::string DriveComboBox::path(int index) const { return itemData(index, kPathRole).toString().toStdString(); }

void DriveComboBox::showPopup() {
  int widest = width();
  for (int i = 0; i < count(); ++i) {
    // With indent 2, a 16 pixel icon and a text of 120 the item asks for 20 + 16 + 120 + 32 = 188
    // pixels.
    const int item = indent(i) * kIndentStep + iconSize().width() + fontMetrics().horizontalAdvance(itemText(i)) + 32;
    widest = std::max(widest, item);
  }
  view()->setMinimumWidth(widest);
  QComboBox::showPopup();
}

}  // namespace zorvel
