#include "gui/links_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8_path.h"
#include "gui/desktop.h"
#include "gui/port_controller.h"
#include "gui/window_frame.h"
#include "workspace/settings.h"

namespace zorvel {

// Looked for under the program folder, which is where the installer is shipped
// beside the settings, not necessarily beside the executable.
inline constexpr const char* kDriverInstaller = "Driver/Driver_Setup.exe";

namespace {

QString PortsFoundText(const std::vector<std::string>& ports) {
  if (ports.empty()) return QString::fromUtf8("Сейчас последовательных портов не найдено.");
  QStringList names;
  for (const std::string& port : ports) names << QString::fromStdString(port);
  return QString::fromUtf8("Сейчас найдены порты: %1.").arg(names.join(", "));
}

// How the reader shows up on Linux, where it needs no driver of its own, and
// whether this user may open it.
QString SerialHelp(const SerialGroupMembership& m, const std::vector<std::string>& ports) {
  QString text = QString::fromUtf8(
      "В Linux для ПКД-8 не нужен отдельный драйвер: подключенное по USB устройство появляется как "
      "последовательный порт /dev/ttyUSB0 (через адаптер USB–COM) или /dev/ttyACM0; номер может быть и другим.\n\n");
  const QString user = m.user.empty() ? QString::fromUtf8("текущий пользователь") : QString::fromStdString(m.user);
  const QString add = QString::fromUtf8("sudo usermod -aG %1 %2").arg(kSerialGroup, m.user.empty() ? "$USER" : user);
  if (!m.group_exists) {
    text += QString::fromUtf8("Группы %1 в системе нет: права на порты задает администратор.").arg(kSerialGroup);
  } else if (m.in_session) {
    text += QString::fromUtf8("Открывать порты могут члены группы %1; пользователь %2 в нее входит.")
                .arg(kSerialGroup, user);
  } else if (m.listed) {
    text += QString::fromUtf8(
                "Открывать порты могут члены группы %1; пользователь %2 в нее добавлен, но права начнут "
                "действовать после нового входа в систему.")
                .arg(kSerialGroup, user);
  } else {
    text += QString::fromUtf8(
                "Открывать порты могут члены группы %1; пользователь %2 в нее не входит. Добавьте его командой\n"
                "%3\nи войдите в систему заново.")
                .arg(kSerialGroup, user, add);
  }
  return text + "\n\n" + PortsFoundText(ports);
}

QString MissingInstallerText(const QString& installer, const std::vector<std::string>& ports) {
  return QString::fromUtf8(
             "Установщик драйвера ПКД-8 не найден: нет файла %1.\n\n"
             "Драйвер адаптера USB–COM можно поставить и с диска или сайта его производителя; после этого "
             "ПКД-8 появляется в списке портов.\n\n")
             .arg(installer) +
         PortsFoundText(ports);
}

}  // namespace

LinksController::LinksController(WindowFrame& frame, const DataLocations& locations, const Settings& settings,
                                 Desktop& desktop, const PortController& ports,
                                 std::function<SerialGroupMembership()> serial_group, QObject* parent)
    : QObject(parent),
      frame_(frame),
      locations_(locations),
      settings_(settings),
      desktop_(desktop),
      ports_(ports),
      serial_group_(std::move(serial_group)) {}

void LinksController::openDriver() {
  const QString installer = QString::fromStdString(PathToUtf8(locations_.shipped_data / kDriverInstaller));
  if (!QFileInfo::exists(installer)) {
    // No installer here: where the system needs none, say how the reader is
    // reached; where it does, say plainly which file is missing.
    const SerialGroupMembership membership = serial_group_ ? serial_group_() : SerialGroupOfThisUser();
    const QString text = membership.ports_by_group
                             ? SerialHelp(membership, ports_.listedPorts())
                             : MissingInstallerText(QDir::toNativeSeparators(installer), ports_.listedPorts());
    desktop_.showInformation(frame_.frameWidget(), text, QString::fromUtf8("Подключение ПКД-8"));
    return;
  }
  if (!desktop_.confirmWarning(frame_.frameWidget(), QString::fromUtf8("ПКД-8 должно быть отключено от компьютера!"),
                               QString::fromUtf8("Внимание!"))) {
    return;
  }
  // Nothing is waited for. A program is started; one the system will not
  // start directly (an installer that asks for administrator rights on
  // Windows) and anything else goes to the shell, which asks for the rights
  // or opens it by its kind.
  const bool started = QFileInfo(installer).isExecutable() && desktop_.startDetached(installer);
  if (!started && !desktop_.openUrl(QUrl::fromLocalFile(installer))) {
    frame_.showStatus(
        QString::fromUtf8("Не удалось запустить установщик драйвера %1.").arg(QDir::toNativeSeparators(installer)));
  }
}

void LinksController::writeMail() {
  if (!desktop_.openUrl(QUrl(QString::fromStdString("mailto:" + settings_.support_mail)))) {
    frame_.showStatus(QString::fromUtf8("Нет почтовой программы. Напишите на адрес %1.")
                          .arg(QString::fromStdString(settings_.support_mail)));
  }
}

void LinksController::openWebPage() {
  if (!desktop_.openUrl(QUrl(QString::fromStdString(settings_.web_page)))) {
    frame_.showStatus(QString::fromUtf8("Нет программы для просмотра страниц. Адрес: %1.")
                          .arg(QString::fromStdString(settings_.web_page)));
  }
}

}  // namespace zorvel
