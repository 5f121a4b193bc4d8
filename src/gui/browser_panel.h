#pragma once
// The left of the main window (Panel_Browser): the drive selector, the view
// style buttons, the file list of the working folder and, below it, the driver
// and report buttons, which the window connects. The panel keeps the working
// folder and moves through folders by itself; what a selected or activated
// dump means is the window's to decide.
#include <QWidget>
#include <string>

#include "browser/file_list_item.h"
#include "browser/folder_listing.h"
#include "gui/widgets/file_list_view.h"

class QFileSystemWatcher;
class QPushButton;
class QTimer;

namespace zorvel {

class DriveComboBox;
class ListedPassportLoader;

class BrowserPanel : public QWidget {
  Q_OBJECT
 public:
  explicit BrowserPanel(QWidget* parent);

  // The listed folder, UTF-8.
  const std::string& workFolder() const { return work_folder_; }
  // Makes `folder` the working folder and rebuilds the selector and the list.
  void showFolder(const std::string& folder);
  // Whether hidden entries are listed, from the next listing on.
  void setHiddenEntries(HiddenEntries hidden) { hidden_ = hidden; }
  // Lists the working folder anew, as after a dump was saved into it or when
  // its contents changed; the selected entry stays selected when it is still
  // there, without a new selection signal.
  void refreshFileList();
  // Selects the entry named `caption` and tells so, even when it was selected
  // already; false when the list has none.
  bool selectEntry(const std::string& caption);

  FileListView* fileList() const { return file_list_; }

  // The key the list was last sorted by: 0 the caption, n ≥ 1 sub-item n − 1.
  int sortColumn() const { return sort_column_; }
  ViewStyle viewStyle() const;
  void setViewStyle(ViewStyle style);

  QPushButton* driverButton() const { return driver_button_; }
  QPushButton* reportButton() const { return report_button_; }

 public slots:
  // A double click or Enter on the selected entry: ".." and folders are
  // entered, a dump is handed on as dumpActivated.
  void onFileActivated();

 signals:
  // An entry was selected or deselected (one signal for each).
  void entrySelectionChanged(const zorvel::FileListItem& item);
  // The full path of the dump double-clicked.
  void dumpActivated(const std::string& path);
  // The selected entry is no longer in the folder (deleted or renamed on
  // disk); nothing is selected now.
  void selectedEntryGone(const std::string& caption);
  // The list shows another folder than before (not at the first listing).
  void folderChanged();
  // A listing failed; the text says why.
  void statusMessage(const QString& text);

 private:
  void fillDriveList(const std::string& path);
  void fillFileList(const std::string& path);
  void onKeyPressed(int key);
  void onDriveChosen(int index);
  void onRowSelectionChanged(int row);
  void watchFolder(const std::string& folder);
  // The passport columns fill in while any of them is shown.
  void readListedPassports();

  DriveComboBox* drive_selector_ = nullptr;
  FileListView* file_list_ = nullptr;
  QPushButton* driver_button_ = nullptr;
  QPushButton* report_button_ = nullptr;
  // Tells when the listed folder's entries change; the list follows shortly
  // after, once for a burst of changes.
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* refresh_timer_ = nullptr;
  ListedPassportLoader* passports_ = nullptr;
  std::string work_folder_;
  int sort_column_ = 0;
  HiddenEntries hidden_ = HiddenEntries::kHide;
};

}  // namespace zorvel
