#pragma once
// The file list (ListView_FileList): one list shown in the view styles of the
// file list (large icons, small icons, list, details with the columns "Имя" and
// "Дата", and, where the user turns them on in the header's menu, entries of
// each dump's passport). The styles are two Qt views over one model and one
// selection, so switching keeps the items and the selection. A click on a
// header sorts by that column, a second click the other way round.
#include <QIcon>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "browser/file_list_item.h"
#include "browser/listed_columns.h"

class QAbstractItemView;
class QItemSelection;
class QLabel;
class QPoint;
class QListView;
class QMenu;
class QStackedWidget;
class QTimer;
class QTreeView;

namespace zorvel {

class DumpNameDelegate;
class FileListModel;

// The values are those stored as "Вид списка файлов".
enum class ViewStyle { kIcon = 0, kSmallIcon = 1, kList = 2, kReport = 3 };

class FileListView : public QWidget {
  Q_OBJECT
 public:
  explicit FileListView(QWidget* parent);
  ~FileListView() override;

  void setImages(std::vector<QIcon> icons);

  ViewStyle viewStyle() const { return view_style_; }
  void setViewStyle(ViewStyle style);

  // Replaces every item, in the order the user last chose by a header, if
  // any. No selection signals: the list starts unselected.
  void setItems(std::vector<FileListItem> items);
  // The passport of the dump named `caption`, read after the listing.
  void setPassport(const std::string& caption, const ListedPassport& passport);
  // As a click on the header of `column` does: by it, or the other way round
  // when the list is sorted by it already. The selection stays.
  void sortByColumn(ListColumn column);

  // The passport columns shown (kCrane and on); none at first.
  std::vector<ListColumn> shownPassportColumns() const;
  void setShownPassportColumns(const std::vector<ListColumn>& columns);
  // Fills `menu` with one checkable action per passport column, as the
  // header's menu shows them.
  void fillColumnMenu(QMenu* menu);
  int count() const;
  const std::vector<FileListItem>& items() const;
  const FileListItem& item(int row) const;

  int selectedRow() const;  // -1 when nothing is selected
  // Selects a row as a click would, selection signals included.
  void selectRow(int row);
  // Selects a row without any selection signal: the same entry again after the
  // list was rebuilt.
  void reselectRow(int row);

  // The "Дата" column of the details view; the name column takes the rest of
  // the list's width, so both stay in view at any width.
  int dateColumnWidth() const;
  // Widths below the one a whole date needs are raised to it.
  void setDateColumnWidth(int width);

  // How the details view draws the names: shortened keeping their end.
  DumpNameDelegate* nameDelegate() const { return name_delegate_; }

  // Said over the list while it holds no dump file (a first start, an empty
  // folder): where dumps come from. Empty: nothing is said.
  void setEmptyHint(const QString& text);
  QLabel* emptyHint() const { return empty_hint_; }

  // The Qt view of the current style, which takes the keys.
  QAbstractItemView* currentView() const;

 signals:
  // For each deselected row (false), then each selected one (true).
  void rowSelectionChanged(int row, bool selected);
  // A double click on a row.
  void activated();
  // Enter (as Qt::Key_Return) and Backspace (Qt::Key_Backspace).
  void keyPressed(int key);
  // A passport column was turned on or off.
  void passportColumnsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  int minimumDateColumnWidth() const;
  void showColumnMenu(const QPoint& at);
  void applyUserSort();
  bool sortedByPassport() const;
  // Below the entries there are, while no dump is among them.
  void placeEmptyHint();
  // The names keep a readable width whatever columns are shown.
  void fitNameColumn();
  // Sorted by a column that was hidden: by name instead.
  void keepSortInSight();

  FileListModel* model_;
  QStackedWidget* stack_;
  QListView* list_view_;
  QTreeView* report_view_;
  ViewStyle view_style_ = ViewStyle::kReport;
  bool reselecting_ = false;
  // The order a header click chose; none: the listing's own.
  std::optional<ListColumn> sort_column_;
  bool sort_ascending_ = true;
  QTimer* resort_timer_ = nullptr;
  DumpNameDelegate* name_delegate_ = nullptr;
  QLabel* empty_hint_ = nullptr;
};

}  // namespace zorvel
