// The file browser of the main window: the drive selector, the file list, the
// moves between folders and the view styles. What is listed, in which order
// and where a move leads is decided by the browser core; this file puts it
// into the controls.
#include <QSignalBlocker>

#include "gui/main_window.h"
#include "browser/drive_list.h"
#include "browser/file_list_sort.h"
#include "browser/folder_listing.h"
#include "browser/folder_path.h"
#include "browser/navigation.h"
#include "gui/widgets/drive_combo_box.h"
#include "gui/widgets/file_list_view.h"
#include "browser/volumes.h"

namespace zorvel {
namespace {

// Redrawing is suspended while a control is rebuilt.
class UpdatesSuspended {
 public:
  explicit UpdatesSuspended(QWidget* widget) : widget_(widget) { widget_->setUpdatesEnabled(false); }
  ~UpdatesSuspended() { widget_->setUpdatesEnabled(true); }

 private:
  QWidget* widget_;
};

}  // namespace

void TForm_main::FillDriveList(const std::string& path) {
  const std::vector<Volume> volumes = ReadSystemVolumes();
  {
    UpdatesSuspended suspended(ComboBoxEx_Driver);
    const QSignalBlocker blocker(ComboBoxEx_Driver);
    ComboBoxEx_Driver->clear();
    const DriveList drives = BuildDriveList(volumes, NormaliseFolderPath(path));
    for (const DriveItem& item : drives.items) {
      ComboBoxEx_Driver->AddItem(QString::fromStdString(item.caption), item.indent, static_cast<int>(item.image),
                                 item.path);
    }
    ComboBoxEx_Driver->setCurrentIndex(drives.selected ? static_cast<int>(*drives.selected) : -1);
  }
  FillFileList(path);
}

void TForm_main::FillFileList(const std::string& path) {
  const std::string folder = NormaliseFolderPath(path);
  const std::vector<Volume> volumes = ReadSystemVolumes();
  const Volume* volume = VolumeOf(volumes, folder);
  // The root of a volume has no way up; the selector leads to the other volumes.
  const ParentEntry parent = volume && volume->root == folder ? ParentEntry::kHide : ParentEntry::kShow;
  Result<std::vector<FileListItem>> listed = ListFolder(folder, parent);
  std::vector<FileListItem> items;
  if (listed) items = std::move(*listed);
  SortColumn = SortFileList(items);
  {
    UpdatesSuspended suspended(ListView_FileList);
    ListView_FileList->SetItems(std::move(items));
  }
  // A folder that vanished or may not be read lists empty; the status says why.
  if (!listed) SetStatusText(QString::fromStdString(listed.error().message));
}

int TForm_main::ListView_FileListCompare(const FileListItem& a, const FileListItem& b) const {
  return CompareFileListItems(a, b, SortColumn);
}

void TForm_main::ListView_FileListDblClick() {
  const int row = ListView_FileList->Selected();
  if (row < 0) return;
  const FileListItem item = ListView_FileList->Item(row);
  if (std::optional<std::string> folder = FolderAfterActivating(WorkFolder, item)) {
    WorkFolder = *folder;
    FillDriveList(WorkFolder);
    return;
  }
  // A dump takes over its passport into a new reading; while browsing the
  // selection has shown it already. The dump is the one double-clicked: the
  // name remembered at the last selection is stale when that item was
  // selected before the reading began.
  if (item.image == FileListImage::kDumpFile && !BrowsingMode()) TakeOverPassport(JoinPath(WorkFolder, item.caption));
}

void TForm_main::ListView_FileListKeyPress(int key) {
  if (key == 13) {
    ListView_FileListDblClick();
  } else if (key == 8) {
    // Backspace goes up through the ".." entry; at the root of a volume there
    // is none, and Backspace does nothing rather than enter the first folder.
    if (std::optional<std::size_t> up = BackspaceItem(ListView_FileList->Items())) {
      ListView_FileList->Select(static_cast<int>(*up));
      ListView_FileListDblClick();
    }
  }
}

void TForm_main::ComboBoxEx_DriverSelect(int index) {
  if (index < 0 || index >= ComboBoxEx_Driver->count()) return;
  WorkFolder = ComboBoxEx_Driver->Path(index);
  FillDriveList(WorkFolder);
}

void TForm_main::BitBtn_vsIconClick() { ListView_FileList->SetViewStyle(vsIcon); }
void TForm_main::BitBtn_vsListClick() { ListView_FileList->SetViewStyle(vsList); }
void TForm_main::BitBtn_vsReportClick() { ListView_FileList->SetViewStyle(vsReport); }

}  // namespace zorvel
