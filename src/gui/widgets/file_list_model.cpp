/*
 * Serves the listed items to the views cell by cell and announces changes to them. Replacing or
 * sorting the items is a model reset, which drops the views' selection; a passport that arrives
 * later updates its row in place. Texts and titles are worked out on request from the items and
 * the column helpers.
 */
#include "gui/widgets/file_list_model.h"

namespace zorvel {

void FileListModel::setItems(std::vector<FileListItem> items) {
  beginResetModel();
  items_ = std::move(items);
  endResetModel();
}

bool FileListModel::setPassport(const std::string& caption, const ListedPassport& passport) {
  for (std::size_t row = 0; row < items_.size(); ++row) {
    // The caption is the key, since a row number goes stale once the list is sorted. The first
    // match is taken.
    if (items_[row].caption != caption) continue;
    items_[row].passport = passport;
    const int r = static_cast<int>(row);
    // Covers kCrane to the last column of this one row; without a reset the selection stays.
    emit dataChanged(index(r, static_cast<int>(ListColumn::kCrane)), index(r, kListColumnCount - 1));
    return true;
  }
  return false;
}

void FileListModel::sortItems(ListColumn column, bool ascending) {
  beginResetModel();
  SortListedItems(items_, column, ascending);
  endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kListColumnCount; }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kListColumnCount) return {};
  const FileListItem& item = items_[static_cast<size_t>(index.row())];
  // The tooltip gives the same text as the cell, so a name drawn shortened can be read whole.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    return QString::fromStdString(ListColumnText(item, static_cast<ListColumn>(index.column())));
  }
  const auto image = static_cast<size_t>(item.image);
  // The range check guards the lookup: before setImages() there are no icons, and the item simply
  // has no picture.
  if (role == Qt::DecorationRole && index.column() == 0 && image < icons_.size()) return icons_[image];
  return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kListColumnCount) return {};
  const auto column = static_cast<ListColumn>(section);
  if (role == Qt::DisplayRole) return QString::fromUtf8(ListColumnTitle(column));
  if (role != Qt::ToolTipRole) return {};
  // A copied folder gives every dump the time of the copy: "Дата" is no
  // reading's date, and says so.
  if (column == ListColumn::kFileDate) {
    return QString::fromUtf8(
        "Время файла: когда файл последний раз записан или скопирован, а не когда считан регистратор "
        "(это «Дата чтения» из паспорта, столбец включается в меню заголовка)");
  }
  if (column == ListColumn::kReadingDate) return QString::fromUtf8("Дата и время считывания из паспорта дампа");
  return {};
}

}  // namespace zorvel
