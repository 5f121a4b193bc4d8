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

void TForm_main::BitBtn_DrvPKD1Click() {
  if (!desktop().ConfirmWarning(this, QString::fromUtf8("ПКД-8 должно быть отключено от компьютера!"),
                                QString::fromUtf8("Внимание!"))) {
    return;
  }
  // Nothing is waited for and nothing is relied on from the result: the
  // platform itself tells the user when the installer cannot run. A program
  // is started; anything else (the Windows installer) goes to the desktop's
  // handler for its kind, as the Windows shell would open it.
  const QString installer = QString::fromStdString((ProgramFolder / kDriverInstaller).string());
  if (QFileInfo(installer).isExecutable()) {
    desktop().StartDetached(installer);
  } else {
    desktop().OpenUrl(QUrl::fromLocalFile(installer));
  }
}

void TForm_main::Image_PostClick() {
  desktop().OpenUrl(QUrl(QString::fromStdString("mailto:" + settings.support_mail)));
}

void TForm_main::Image_InternetClick() { desktop().OpenUrl(QUrl(QString::fromStdString(settings.web_page))); }

}  // namespace zorvel
