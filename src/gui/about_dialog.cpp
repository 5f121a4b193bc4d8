#include "gui/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "base/version.h"
#include "gui/third_party_licences.h"

namespace zorvel {
namespace {

QString LicenceTable() {
  QString html = QStringLiteral("<table cellspacing='0' cellpadding='3'>");
  for (const ThirdPartyLicence& library : ThirdPartyLicences()) {
    html += QString("<tr><td><b>%1</b><br>%2</td><td>%3<br><a href='%4'>%4</a></td></tr>")
                .arg(QString::fromUtf8(library.name).toHtmlEscaped(), QString::fromUtf8(library.use).toHtmlEscaped(),
                     QString::fromUtf8(library.licence).toHtmlEscaped(), QString::fromUtf8(library.address));
  }
  return html + QStringLiteral("</table>");
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_About");
  setWindowTitle(QString::fromUtf8("О программе"));
  auto* column = new QVBoxLayout(this);

  auto* title = new QLabel(QString::fromUtf8("<b>ZORVEL %1</b><br>Анализ регистратора параметров ВИТ-5")
                               .arg(QString::fromUtf8(kVersionText)),
                           this);
  title->setObjectName("Label_Version");
  column->addWidget(title);

  auto* licence = new QLabel(
      QString::fromUtf8("Программа распространяется на условиях лицензии %1. Собрана с Qt %2 (работает с Qt %3).")
          .arg(QString::fromUtf8(kProgramLicence), QStringLiteral(QT_VERSION_STR), QString::fromUtf8(qVersion())),
      this);
  licence->setWordWrap(true);
  column->addWidget(licence);

  column->addWidget(new QLabel(QString::fromUtf8("Используемые библиотеки и их лицензии:"), this));
  auto* libraries = new QTextBrowser(this);
  libraries->setObjectName("Text_Licences");
  libraries->setOpenExternalLinks(true);
  libraries->setHtml(LicenceTable());
  column->addWidget(libraries, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
  resize(560, 380);
}

}  // namespace zorvel
