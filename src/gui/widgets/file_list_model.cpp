#include "gui/widgets/file_list_model.h"

namespace zorvel {

void FileListModel::setItems(std::vector<FileListItem> items) {
  beginResetModel();
  items_ = std::move(items);
  endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const FileListItem& item = items_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    return QString::fromStdString(index.column() == 0 ? item.caption : item.sub_items[kDateSubItem]);
  }
  const auto image = static_cast<size_t>(item.image);
  if (role == Qt::DecorationRole && index.column() == 0 && image < icons_.size()) return icons_[image];
  return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? QString::fromUtf8("Имя") : QString::fromUtf8("Дата");
}

}  // namespace zorvel
