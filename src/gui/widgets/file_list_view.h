#pragma once
// ListView_FileList: one list shown in the four view styles of the file list
// (large icons, small icons, list, details with the columns "Имя" and "Дата").
// The styles are two Qt views over one model and one selection, so switching
// keeps the items and the selection.
#include <QIcon>
#include <QWidget>
#include <vector>

#include "browser/file_list_item.h"

class QAbstractItemView;
class QItemSelection;
class QListView;
class QStackedWidget;
class QTreeView;

namespace zorvel {

class FileListModel;

// Values of the stored "Вид списка файлов".
enum ViewStyle { vsIcon = 0, vsSmallIcon = 1, vsList = 2, vsReport = 3 };

class TFileListView : public QWidget {
  Q_OBJECT
 public:
  explicit TFileListView(QWidget* parent);
  ~TFileListView() override;

  void SetImages(std::vector<QIcon> icons);

  int ViewStyle() const { return view_style_; }
  void SetViewStyle(int style);

  // Replaces every item. No selection events: the list starts unselected.
  void SetItems(std::vector<FileListItem> items);
  int Count() const;
  const std::vector<FileListItem>& Items() const;
  const FileListItem& Item(int row) const;

  int Selected() const;  // -1 when nothing is selected
  // Selects a row as a click would, selection events included.
  void Select(int row);

  QAbstractItemView* CurrentView() const;
  QTreeView* ReportView() const { return report_view_; }

 signals:
  // For each deselected item (false), then each selected one (true).
  void SelectItem(int row, bool selected);
  void DblClick();
  // Enter as 13, Backspace as 8.
  void KeyPress(int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void FitNameColumn();

  FileListModel* model_;
  QStackedWidget* stack_;
  QListView* list_view_;
  QTreeView* report_view_;
  int view_style_ = vsReport;
};

}  // namespace zorvel
