#include "gui/links_controller.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <string>
#include <utility>
#include <vector>

#include "gui/desktop.h"
#include "gui/port_controller.h"
#include "gui/window_frame.h"
#include "workspace/settings.h"

namespace zorvel {

// Looked for under the program folder, which is where the installer is shipped
// beside the settings, not necessarily beside the executable.
inline constexpr const char* kDriverInstaller = "Driver/Driver_Setup.exe";

namespace {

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
  text += "\n\n";
  if (ports.empty()) {
    text += QString::fromUtf8("Сейчас последовательных портов не найдено.");
  } else {
    QStringList names;
    for (const std::string& port : ports) names << QString::fromStdString(port);
    text += QString::fromUtf8("Сейчас найдены порты: %1.").arg(names.join(", "));
  }
  return text;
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
  const QString installer = QString::fromStdString((locations_.shipped_data / kDriverInstaller).string());
  if (!QFileInfo::exists(installer)) {
    // No installer is shipped for this system: say how the reader is reached
    // instead of doing nothing.
    const SerialGroupMembership membership = serial_group_ ? serial_group_() : SerialGroupOfThisUser();
    desktop_.showInformation(frame_.frameWidget(), SerialHelp(membership, ports_.listedPorts()),
                             QString::fromUtf8("Подключение ПКД-8"));
    return;
  }
  if (!desktop_.confirmWarning(frame_.frameWidget(), QString::fromUtf8("ПКД-8 должно быть отключено от компьютера!"),
                               QString::fromUtf8("Внимание!"))) {
    return;
  }
  // Nothing is waited for and nothing is relied on from the result: the
  // platform itself tells the user when the installer cannot run. A program
  // is started; anything else (the Windows installer) goes to the desktop's
  // handler for its kind, as the Windows shell would open it.
  if (QFileInfo(installer).isExecutable()) {
    desktop_.startDetached(installer);
  } else {
    desktop_.openUrl(QUrl::fromLocalFile(installer));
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
