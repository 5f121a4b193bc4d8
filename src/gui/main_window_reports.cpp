// Where the window's reports go and what the user is told about them: the
// saved workbook's path, a workbook no application opened, and the folder of
// all reports.
#include <QDir>
#include <QUrl>

#include "gui/desktop.h"
#include "gui/main_window.h"
#include "workspace/process_environment.h"
#include "workspace/reports_folder.h"

namespace zorvel {

std::filesystem::path MainWindow::reportsFolder() const {
  if (std::filesystem::path folder = ReportsFolder(settings_, locations_, ProcessEnvironment()); !folder.empty()) {
    return folder;
  }
  // No home to hold a documents folder: the reports still go somewhere.
  return std::filesystem::path(QDir::tempPath().toStdString()) / kReportsFolderName;
}

void MainWindow::onReportSaved(const QString& path, bool opened) {
  if (opened) {
    showStatus(QString::fromUtf8("Отчет создан: %1").arg(path));
    return;
  }
  const QString text =
      QString::fromUtf8("Отчет создан: %1. Открыть его не удалось: нет программы для файлов .xlsx.").arg(path);
  showStatus(text);
  // No question while the window is taken down; the status has said it.
  if (state_ == WindowState::kClosing) return;
  if (desktop().askYesNo(this, text + QString::fromUtf8("\nПоказать папку отчетов?"),
                         QString::fromUtf8("Отчет"))) {
    onOpenReportsFolderClicked();
  }
}

void MainWindow::onOpenReportsFolderClicked() {
  const std::filesystem::path folder = reportsFolder();
  if (Result<void> created = CreateFolderOnFirstUse(folder, "отчетов"); !created) {
    showStatus(QString::fromStdString(created.error().message));
    return;
  }
  const QString shown = QString::fromStdString(folder.string());
  if (!desktop().openUrl(QUrl::fromLocalFile(shown))) {
    showStatus(QString::fromUtf8("Нет программы, чтобы показать папку отчетов %1.").arg(shown));
  }
}

}  // namespace zorvel
