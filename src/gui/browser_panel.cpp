// The file browser of the main window: the drive selector, the file list, the
// moves between folders and the view styles. What is listed, in which order
// and where a move leads is decided by the browser core; this file puts it
// into the controls.
#include "gui/browser_panel.h"

#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "base/utf8_path.h"
#include "browser/drive_list.h"
#include "browser/file_list_sort.h"
#include "browser/folder_listing.h"
#include "browser/folder_path.h"
#include "browser/navigation.h"
#include "browser/volumes.h"
#include "gui/listed_passport_loader.h"
#include "gui/pictures/browser_pictures.h"
#include "gui/pictures/button_pictures.h"
#include "gui/pictures/shell_pictures.h"
#include "gui/widgets/drive_combo_box.h"
#include "gui/widgets/push_button.h"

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

// A burst of changes (a copy of many dumps, a save through a temporary file)
// gives one listing.
constexpr int kRefreshDelayMs = 250;

}  // namespace

BrowserPanel::BrowserPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel_Browser");

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 6, 3, 2);
  column->setSpacing(4);

  auto* top_row = new QHBoxLayout;
  top_row->setSpacing(2);
  drive_selector_ = new DriveComboBox(this);
  drive_selector_->setObjectName("ComboBoxEx_Driver");
  drive_selector_->setImages(DrawDriveIcons());
  drive_selector_->setFixedHeight(24);
  drive_selector_->setMinimumWidth(120);
  top_row->addWidget(drive_selector_, 1);

  struct StyleButton {
    const char* name;
    const char* tooltip;
    QIcon icon;
    ViewStyle style;
  };
  const StyleButton style_buttons[] = {
      {"BitBtn_vsIcon", "Крупные значки", DrawViewIconsIcon(), ViewStyle::kIcon},
      {"BitBtn_vsList", "Список", DrawViewListIcon(), ViewStyle::kList},
      {"BitBtn_vsReport", "Таблица", DrawViewReportIcon(), ViewStyle::kReport},
  };
  for (const StyleButton& design : style_buttons) {
    QPushButton* button = MakePushButton(this, design.name, {}, design.icon);
    button->setToolTip(QString::fromUtf8(design.tooltip));
    button->setFixedSize(29, 24);
    button->setIconSize(QSize(16, 16));
    const ViewStyle style = design.style;
    connect(button, &QPushButton::clicked, this, [this, style] { setViewStyle(style); });
    top_row->addWidget(button);
  }
  column->addLayout(top_row);

  file_list_ = new FileListView(this);
  file_list_->setObjectName("ListView_FileList");
  file_list_->setImages(DrawDirIcons());
  file_list_->setEmptyHint(QString::fromUtf8(
      "В этой папке нет дампов регистратора (.rpk, .sai, .pkd).\n\nОткрыть папку с дампами: Ctrl+O\n"
      "Считать ПКД-8: Ctrl+R, затем сохранить: Ctrl+S"));
  column->addWidget(file_list_, 1);

  auto* buttons = new QWidget(this);
  buttons->setObjectName("Panel_CreatReport");
  auto* button_row = new QHBoxLayout(buttons);
  button_row->setContentsMargins(0, 2, 0, 4);
  driver_button_ = MakePushButton(buttons, "BitBtn_DrvPKD1", QString::fromUtf8(" &Драйвер"), DrawDriverIcon());
  // Narrower than their design when the list is given less of the width, so
  // that the splitter moves at the smallest window too.
  driver_button_->setFixedHeight(32);
  driver_button_->setMinimumWidth(100);
  driver_button_->setMaximumWidth(125);
  driver_button_->setCursor(Qt::PointingHandCursor);
  driver_button_->setToolTip(QString::fromUtf8("Установить драйвер считывателя ПКД-8"));
  report_button_ = MakePushButton(buttons, "BitBtn_SendToXcl", QString::fromUtf8("Создать &отчет"), DrawReportIcon());
  report_button_->setFixedHeight(32);
  report_button_->setMinimumWidth(118);
  report_button_->setMaximumWidth(140);
  report_button_->setToolTip(QString::fromUtf8("Создать отчет по выбранному файлу (Ctrl+E)"));
  button_row->addWidget(driver_button_);
  button_row->addStretch(1);
  button_row->addWidget(report_button_);
  column->addWidget(buttons);

  watcher_ = new QFileSystemWatcher(this);
  refresh_timer_ = new QTimer(this);
  refresh_timer_->setSingleShot(true);
  refresh_timer_->setInterval(kRefreshDelayMs);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, refresh_timer_, qOverload<>(&QTimer::start));
  connect(refresh_timer_, &QTimer::timeout, this, &BrowserPanel::refreshFileList);

  passports_ = new ListedPassportLoader(this);
  connect(passports_, &ListedPassportLoader::passportRead, file_list_, &FileListView::setPassport);
  connect(file_list_, &FileListView::passportColumnsChanged, this, &BrowserPanel::readListedPassports);

  connect(drive_selector_, &QComboBox::activated, this, &BrowserPanel::onDriveChosen);
  connect(file_list_, &FileListView::rowSelectionChanged, this, &BrowserPanel::onRowSelectionChanged);
  connect(file_list_, &FileListView::activated, this, &BrowserPanel::onFileActivated);
  connect(file_list_, &FileListView::keyPressed, this, &BrowserPanel::onKeyPressed);
}

ViewStyle BrowserPanel::viewStyle() const { return file_list_->viewStyle(); }

void BrowserPanel::setViewStyle(ViewStyle style) { file_list_->setViewStyle(style); }

void BrowserPanel::showFolder(const std::string& folder) {
  const bool another =
      !work_folder_.empty() && NormaliseFolderPath(folder) != NormaliseFolderPath(work_folder_);
  work_folder_ = folder;
  // Said before the listing, whose own problem the status may then show.
  if (another) emit folderChanged();
  fillDriveList(work_folder_);
}

void BrowserPanel::refreshFileList() {
  refresh_timer_->stop();
  const int row = file_list_->selectedRow();
  const std::string selected = row >= 0 ? file_list_->item(row).caption : std::string();
  fillFileList(work_folder_);
  if (selected.empty()) return;
  const std::vector<FileListItem>& items = file_list_->items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].caption == selected) {
      file_list_->reselectRow(static_cast<int>(i));
      return;
    }
  }
  emit selectedEntryGone(selected);
}

bool BrowserPanel::selectEntry(const std::string& caption) {
  const std::vector<FileListItem>& items = file_list_->items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].caption != caption) continue;
    const int row = static_cast<int>(i);
    if (file_list_->selectedRow() == row) {
      onRowSelectionChanged(row);
    } else {
      file_list_->selectRow(row);
    }
    return true;
  }
  return false;
}

void BrowserPanel::watchFolder(const std::string& folder) {
  const QStringList watched = watcher_->directories();
  if (watched.size() == 1 && watched.front() == QString::fromStdString(folder)) return;
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  // A folder that cannot be watched (gone, unreadable, too many watches) is
  // still listed; F5 lists it anew.
  std::error_code ec;
  if (std::filesystem::is_directory(PathFromUtf8(folder), ec)) watcher_->addPath(QString::fromStdString(folder));
}

void BrowserPanel::fillDriveList(const std::string& path) {
  const std::vector<Volume> volumes = ReadSystemVolumes();
  {
    UpdatesSuspended suspended(drive_selector_);
    const QSignalBlocker blocker(drive_selector_);
    drive_selector_->clear();
    const DriveList drives = BuildDriveList(volumes, NormaliseFolderPath(path));
    for (const DriveItem& item : drives.items) {
      drive_selector_->addDriveItem(QString::fromStdString(item.caption), item.indent, static_cast<int>(item.image),
                                    item.path);
    }
    drive_selector_->setCurrentIndex(drives.selected ? static_cast<int>(*drives.selected) : -1);
    // The selector shows only the last folder's name; the whole path is a
    // pointer's rest away.
    drive_selector_->setToolTip(QString::fromStdString(NormaliseFolderPath(path)));
  }
  fillFileList(path);
}

void BrowserPanel::fillFileList(const std::string& path) {
  const std::string folder = NormaliseFolderPath(path);
  const std::vector<Volume> volumes = ReadSystemVolumes();
  const Volume* volume = VolumeOf(volumes, folder);
  // The root of a volume has no way up; the selector leads to the other volumes.
  const ParentEntry parent = volume && volume->root == folder ? ParentEntry::kHide : ParentEntry::kShow;
  Result<std::vector<FileListItem>> listed = ListFolder(folder, parent, hidden_);
  std::vector<FileListItem> items;
  if (listed) items = std::move(*listed);
  sort_column_ = SortFileList(items);
  {
    UpdatesSuspended suspended(file_list_);
    file_list_->setItems(std::move(items));
  }
  watchFolder(folder);
  readListedPassports();
  // A folder that vanished or may not be read lists empty; the status says why.
  if (!listed) emit statusMessage(QString::fromStdString(listed.error().message));
}

void BrowserPanel::readListedPassports() {
  if (file_list_->shownPassportColumns().empty()) {
    passports_->stop();
    return;
  }
  passports_->start(NormaliseFolderPath(work_folder_), file_list_->items());
}

void BrowserPanel::onRowSelectionChanged(int row) {
  if (row < 0 || row >= file_list_->count()) return;
  // A copy: whoever handles the signal may rebuild the list.
  const FileListItem item = file_list_->item(row);
  emit entrySelectionChanged(item);
}

void BrowserPanel::onFileActivated() {
  const int row = file_list_->selectedRow();
  if (row < 0) return;
  const FileListItem item = file_list_->item(row);
  if (std::optional<std::string> folder = FolderAfterActivating(work_folder_, item)) {
    showFolder(*folder);
    return;
  }
  // The dump is the one double-clicked, not one remembered from an earlier
  // selection: that item may have been selected before a reading began.
  if (item.image == FileListImage::kDumpFile) emit dumpActivated(JoinPath(work_folder_, item.caption));
}

void BrowserPanel::onKeyPressed(int key) {
  if (key == Qt::Key_Return) {
    onFileActivated();
  } else if (key == Qt::Key_Backspace) {
    // Backspace goes up through the ".." entry; at the root of a volume there
    // is none, and Backspace does nothing rather than enter the first folder.
    if (std::optional<std::size_t> up = BackspaceItem(file_list_->items())) {
      file_list_->selectRow(static_cast<int>(*up));
      onFileActivated();
    }
  }
}

void BrowserPanel::onDriveChosen(int index) {
  if (index < 0 || index >= drive_selector_->count()) return;
  showFolder(drive_selector_->path(index));
}

}  // namespace zorvel
