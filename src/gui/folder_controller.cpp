/*
 * Moves the file list to a folder taken from the system dialog or the recent-folders menu. Both
 * routes end in openFolder, which checks the folder, shows it, then records it in the shared
 * settings. The menu is a snapshot of that list, so it needs refilling after a change.
 */
#include "gui/folder_controller.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/utf8_path.h"
#include "browser/folder_path.h"
#include "browser/recent_folders.h"
#include "gui/browser_panel.h"
#include "gui/desktop.h"
#include "gui/window_frame.h"
#include "workspace/settings.h"

namespace zorvel {

FolderController::FolderController(WindowFrame& frame, BrowserPanel& browser, Settings& settings, Desktop& desktop,
                                   QObject* parent)
    : QObject(parent), frame_(frame), browser_(browser), settings_(settings), desktop_(desktop) {}

void FolderController::openFolderDialog() {
  const std::optional<QString> chosen = desktop_.chooseFolder(frame_.frameWidget(), QString::fromUtf8("Открыть папку"),
                                                              QString::fromStdString(browser_.workFolder()));
  if (chosen && !chosen->isEmpty()) openFolder(chosen->toStdString());
}

void FolderController::openFolder(const std::string& folder) {
  std::error_code ec;
  // With an error code passed, a failed check returns false instead of throwing, so an unreadable
  // path is handled like a missing one.
  if (!std::filesystem::is_directory(PathFromUtf8(folder), ec)) {
    const std::string normalised = NormaliseFolderPath(folder);
    std::erase(settings_.recent_folders, normalised);
    frame_.showStatus(QString::fromUtf8("Папка \"%1\" не найдена.").arg(QString::fromStdString(folder)));
    return;
  }
  browser_.showFolder(NormaliseFolderPath(folder));
  noteListedFolder();
}

void FolderController::noteListedFolder() {
  // The path is read back from the browser, so showFolder must run first.
  settings_.recent_folders = WithRecentFolder(settings_.recent_folders, browser_.workFolder());
}

void FolderController::fillRecentMenu(QMenu* menu) {
  menu->clear();
  if (settings_.recent_folders.empty()) {
    menu->addAction(QString::fromUtf8("(нет)"))->setEnabled(false);
    return;
  }
  // Only the first digit becomes the key: a tenth entry, "&10", would share 1 with the first.
  int number = 0;
  for (const std::string& folder : settings_.recent_folders) {
    ++number;
    const QString path = QString::fromStdString(folder);
    // "&&" shows an ampersand of the folder's name instead of making it a key.
    QAction* action = menu->addAction(QString("&%1 %2").arg(number).arg(QString(path).replace('&', "&&")));
    action->setObjectName(QString("Action_RecentFolder%1").arg(number));
    // Captured by copy, since openFolder changes the list that the loop's reference points into.
    connect(action, &QAction::triggered, this, [this, folder] { openFolder(folder); });
  }
}

}  // namespace zorvel
