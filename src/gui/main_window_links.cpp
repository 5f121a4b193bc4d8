// The three hand-offs to other programs: the reader's driver installer, a mail
// to the support address and the maker's web page.
#include <QFileInfo>
#include <QUrl>

#include "gui/desktop.h"
#include "gui/main_window.h"

namespace zorvel {

// Looked for under the program folder, which is where the installer is shipped
// beside the settings, not necessarily beside the executable.
inline constexpr const char* kDriverInstaller = "Driver/Driver_Setup.exe";

void MainWindow::onDriverClicked() {
  if (!desktop().confirmWarning(this, QString::fromUtf8("ПКД-8 должно быть отключено от компьютера!"),
                                QString::fromUtf8("Внимание!"))) {
    return;
  }
  // Nothing is waited for and nothing is relied on from the result: the
  // platform itself tells the user when the installer cannot run. A program
  // is started; anything else (the Windows installer) goes to the desktop's
  // handler for its kind, as the Windows shell would open it.
  const QString installer = QString::fromStdString((locations_.shipped_data / kDriverInstaller).string());
  if (QFileInfo(installer).isExecutable()) {
    desktop().startDetached(installer);
  } else {
    desktop().openUrl(QUrl::fromLocalFile(installer));
  }
}

void MainWindow::onMailClicked() {
  desktop().openUrl(QUrl(QString::fromStdString("mailto:" + settings_.support_mail)));
}

void MainWindow::onWebPageClicked() { desktop().openUrl(QUrl(QString::fromStdString(settings_.web_page))); }

}  // namespace zorvel
