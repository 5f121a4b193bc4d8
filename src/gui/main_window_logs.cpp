// The tabs beside the list, "Паспорт" and "Журналы", and the comparison of the
// selected dump with an earlier one.
#include <QTabWidget>
#include <filesystem>
#include <vector>

#include "browser/folder_path.h"
#include "gui/browser_panel.h"
#include "gui/compare/comparison_dialog.h"
#include "gui/logs/logs_panel.h"
#include "gui/main_window.h"
#include "gui/passport_panel.h"
#include "gui/system_decimal_separator.h"
#include "gui/widgets/file_list_view.h"

namespace zorvel {

// Builds the passport and logs tabs and keeps the logs in step with the file list and the window's
// state. buildDetailTabs must run before connectLogs, which attaches to the panel made here. A
// selected dump reaches the panel through showLogsOf, and a change of state through
// followStateWithLogs. A comparison starts from the panel's request and opens its own dialog.
QWidget* MainWindow::buildDetailTabs(QWidget* parent) {
  detail_tabs_ = new QTabWidget(parent);
  detail_tabs_->setObjectName("TabWidget_Details");
  // No frame of its own: the passport keeps the room its design gives it.
  detail_tabs_->setDocumentMode(true);
  passport_ = new PassportPanel(detail_tabs_);
  logs_ = new LogsPanel(locations_, SystemDecimalSeparator(), detail_tabs_);
  detail_tabs_->addTab(passport_, QString::fromUtf8("Паспорт"));
  detail_tabs_->addTab(logs_, QString::fromUtf8("Журналы"));
  detail_tabs_->setCurrentWidget(passport_);
  return detail_tabs_;
}

void MainWindow::connectLogs() {
  // The logs tab speaks in the status line only while it is the one shown.
  connect(logs_, &LogsPanel::statusChanged, this, [this](const QString& text) {
    if (detail_tabs_->currentWidget() == logs_) showStatus(text);
  });
  // Progress, unlike the status text, is passed on whichever tab is shown.
  connect(logs_, &LogsPanel::progressChanged, this, &MainWindow::showProgress);
  connect(logs_, &LogsPanel::compareRequested, this, &MainWindow::onCompareClicked);
}

// Only a dump file has logs to show; any other entry empties the panel.
void MainWindow::showLogsOf(const FileListItem& item) {
  if (item.image != FileListImage::kDumpFile) {
    logs_->clear();
    return;
  }
  logs_->showDump(std::filesystem::path(JoinPath(browser_->workFolder(), item.caption)));
}

// Expects state_ to hold the new state already.
void MainWindow::followStateWithLogs(WindowState previous) {
  if (logs_ == nullptr) return;
  if (state_ != WindowState::kBrowsing) {
    logs_->clear(QString::fromUtf8("Журналы показываются для сохраненных дампов."));
    return;
  }
  // Only a return to browsing reloads the selection; when browsing simply continues, the panel is
  // left as it is.
  if (previous == WindowState::kBrowsing) return;
  const FileListView& list = *browser_->fileList();
  const int selected = list.selectedRow();
  if (selected < 0) {
    logs_->clear();
  } else {
    showLogsOf(list.item(selected));
  }
}

void MainWindow::onCompareClicked() {
  const FileListView& list = *browser_->fileList();
  const int selected = list.selectedRow();
  if (state_ != WindowState::kBrowsing || selected < 0 || list.item(selected).image != FileListImage::kDumpFile) {
    showStatus(QString::fromUtf8("Выберите файл регистратора, который нужно сравнить с более ранним."));
    return;
  }
  const std::string folder = browser_->workFolder();
  const std::filesystem::path newer(JoinPath(folder, list.item(selected).caption));
  std::vector<std::filesystem::path> others;
  for (const FileListItem& item : list.items()) {
    // Offers the folder's other dumps, leaving out the selected one by its name.
    if (item.image == FileListImage::kDumpFile && item.caption != list.item(selected).caption) {
      others.emplace_back(JoinPath(folder, item.caption));
    }
  }
  auto* dialog = new ComparisonDialog(locations_, SystemDecimalSeparator(), newer, std::move(others), std::nullopt, this);
  // open() returns at once, so the dialog outlives this call and deletes itself when closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

}  // namespace zorvel
