/*
 * The constructor fills one column from top to bottom: title, licence with the Qt versions, trace
 * file, library table, Close button. LicenceTable and TraceFileText return text ready to be shown
 * as HTML, with the inserted values already escaped. Nothing is refreshed later, so the trace path
 * shown is the one found while the dialog was being built.
 */
#include "gui/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "base/linked_libraries.h"
#include "base/trace_log.h"
#include "base/utf8_path.h"
#include "base/version.h"

namespace zorvel {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString LicenceRow(std::string_view name, std::string_view use, std::string_view licence) {
  // One arg call fills all three places in a single pass, so a "%2" inside a library's name would
  // stay text; chained calls would replace it.
  return QString("<tr><td><b>%1</b><br>%2</td><td>%3</td></tr>")
      .arg(Text(name).toHtmlEscaped(), Text(use).toHtmlEscaped(), Text(licence).toHtmlEscaped());
}

// Every library the program links, from the one list the package's copyright
// file repeats and a test holds against what the executables really link;
// then Qt's translations, which are read, not linked.
QString LicenceTable() {
  QString html = QStringLiteral("<table cellspacing='0' cellpadding='3'>");
  for (const LinkedLibrary& library : kLinkedLibraries)
    html += LicenceRow(library.name, library.purpose, library.licence);
  html += LicenceRow("Переводы Qt", "русские тексты стандартных окон Qt", "LGPL-3.0-only OR GPL-2.0-or-later");
  return html + QStringLiteral("</table>");
}

// The file support asks for, to be found and sent by the engineer: its path
// to copy and its folder to open.
QString TraceFileText() {
  const std::filesystem::path file = ProcessTrace().path();
  if (file.empty()) return QString::fromUtf8("Журнал работы не ведется.");
  const QString path = QString::fromStdString(PathToUtf8(file));
  const QString folder = QUrl::fromLocalFile(QString::fromStdString(PathToUtf8(file.parent_path()))).toString();
  // Escaping covers double quotes too, so a folder name cannot end the href attribute early.
  return QString::fromUtf8("Журнал работы для службы поддержки: %1 (<a href=\"%2\">открыть папку</a>)")
      .arg(path.toHtmlEscaped(), folder.toHtmlEscaped());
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

  // The Qt version compiled against and the one running are shown separately, as a shared Qt can
  // be replaced without a rebuild.
  auto* licence = new QLabel(
      QString::fromUtf8("Программа распространяется на условиях лицензии %1. Собрана с Qt %2 (работает с Qt %3).")
          .arg(Text(kProgramLicence), QStringLiteral(QT_VERSION_STR), QString::fromUtf8(qVersion())),
      this);
  licence->setWordWrap(true);
  column->addWidget(licence);

  auto* trace = new QLabel(TraceFileText(), this);
  trace->setObjectName("Label_TraceFile");
  trace->setWordWrap(true);
  // Set outright, or Qt would guess from the text whether to read it as HTML.
  trace->setTextFormat(Qt::RichText);
  trace->setTextInteractionFlags(Qt::TextBrowserInteraction);
  trace->setOpenExternalLinks(true);
  column->addWidget(trace);

  column->addWidget(new QLabel(QString::fromUtf8("Используемые библиотеки и их лицензии:"), this));
  auto* libraries = new QTextBrowser(this);
  libraries->setObjectName("Text_Licences");
  libraries->setOpenExternalLinks(true);
  libraries->setHtml(LicenceTable());
  column->addWidget(libraries, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close has the reject role, so its click arrives as rejected, and no accepted signal needs
  // connecting.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
  resize(560, 380);
}

}  // namespace zorvel
