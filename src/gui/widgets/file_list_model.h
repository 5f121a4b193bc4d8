#pragma once
// The items of the file list as a Qt model: column 0 the caption with its
// picture, column 1 the file's date, then what each dump's passport says
// (ListColumn). The level key stays out of sight.
#include <QAbstractTableModel>
#include <QIcon>
#include <string>
#include <vector>

#include "browser/file_list_item.h"
#include "browser/listed_columns.h"

namespace zorvel {

class FileListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void setImages(std::vector<QIcon> icons) { icons_ = std::move(icons); }
  void setItems(std::vector<FileListItem> items);
  const std::vector<FileListItem>& items() const { return items_; }
  // The passport of the dump named `caption`, read after the listing; false
  // when the list has no such entry (any more).
  bool setPassport(const std::string& caption, const ListedPassport& passport);
  // Reorders the items (a reset: the caller selects again).
  void sortItems(ListColumn column, bool ascending);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<FileListItem> items_;
  std::vector<QIcon> icons_;
};

}  // namespace zorvel
