/*
 * Turns the list's selection and the window's state into calls on the logs panel, and passes the
 * panel's signals on to the frame. List entries carry only a caption, so a dump's path is made by
 * joining it to the browser's working folder. compareSelected looks at the list, not at the panel,
 * so it does not depend on the logs having been read.
 */
#include "gui/logs_controller.h"

#include <QTabWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8_path.h"
#include "browser/folder_path.h"
#include "gui/browser_panel.h"
#include "gui/compare/comparison_dialog.h"
#include "gui/logs/logs_panel.h"
#include "gui/system_decimal_separator.h"
#include "gui/widgets/file_list_view.h"
#include "gui/window_frame.h"

namespace zorvel {

LogsController::LogsController(WindowFrame& frame, BrowserPanel& browser, QTabWidget& tabs, LogsPanel& logs,
                               QObject* parent)
    : QObject(parent), frame_(frame), browser_(browser), tabs_(tabs), logs_(logs) {
  // The logs tab speaks in the status line only while it is the one shown.
  connect(&logs_, &LogsPanel::statusChanged, this, [this](const QString& text) {
    if (tabs_.currentWidget() == &logs_) frame_.showStatus(text);
  });
  // Unlike the status text, progress is passed on whichever tab is shown.
  connect(&logs_, &LogsPanel::progressChanged, this, [this](int progress) { frame_.showProgress(progress); });
  connect(&logs_, &LogsPanel::compareRequested, this, &LogsController::compareSelected);
}

void LogsController::showLogsOf(const FileListItem& item) {
  if (item.image != FileListImage::kDumpFile) {
    logs_.clear();
    return;
  }
  logs_.showDump(PathFromUtf8(JoinPath(browser_.workFolder(), item.caption)));
}

void LogsController::followState(WindowState previous, WindowState current) {
  if (current != WindowState::kBrowsing) {
    logs_.clear(QString::fromUtf8("Журналы показываются для сохраненных дампов."));
    return;
  }
  // Only a return to browsing needs the selection looked up here; while browsing goes on, changes
  // of it come through showLogsOf.
  if (previous == WindowState::kBrowsing) return;
  const FileListView& list = *browser_.fileList();
  const int selected = list.selectedRow();
  if (selected < 0) {
    logs_.clear();
  } else {
    showLogsOf(list.item(selected));
  }
}

void LogsController::compareSelected() {
  const FileListView& list = *browser_.fileList();
  const int selected = list.selectedRow();
  if (frame_.state() != WindowState::kBrowsing || selected < 0 ||
      list.item(selected).image != FileListImage::kDumpFile) {
    frame_.showStatus(QString::fromUtf8("Выберите файл регистратора, который нужно сравнить с более ранним."));
    return;
  }
  const std::string folder = browser_.workFolder();
  const std::filesystem::path newer = PathFromUtf8(JoinPath(folder, list.item(selected).caption));
  std::vector<std::filesystem::path> others;
  for (const FileListItem& item : list.items()) {
    // Captions tell the files of one folder apart, so this leaves out the selected dump itself.
    // The rest go in the list's order, with no check of their dates.
    if (item.image == FileListImage::kDumpFile && item.caption != list.item(selected).caption) {
      others.push_back(PathFromUtf8(JoinPath(folder, item.caption)));
    }
  }
  // open() returns at once and the dialog lives on after this method, so it is on the heap and
  // deletes itself when closed.
  auto* dialog = new ComparisonDialog(SystemDecimalSeparator(), newer, std::move(others), std::nullopt,
                                      frame_.frameWidget());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

}  // namespace zorvel
