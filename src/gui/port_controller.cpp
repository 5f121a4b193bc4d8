#include "gui/port_controller.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <utility>

#include "acquisition/port_list.h"
#include "gui/passport_panel.h"
#include "gui/widgets/port_combo_box.h"
#include "workspace/settings.h"

namespace zorvel {
namespace {

std::string JoinPorts(const std::vector<std::string>& ports) {
  std::string joined;
  for (const std::string& port : ports) joined += (joined.empty() ? "" : ";") + port;
  return joined;
}

const char* const kAuto = "Авто";

std::vector<std::string> SplitPorts(const QString& joined) {
  std::vector<std::string> ports;
  for (const QString& port : joined.split(';', Qt::SkipEmptyParts)) {
    if (!port.trimmed().isEmpty()) ports.push_back(port.trimmed().toStdString());
  }
  return ports;
}

}  // namespace

PortController::PortController(QWidget* window, PassportPanel& passport, Settings& settings,
                               std::function<std::vector<std::string>()> list_ports, QObject* parent)
    : QObject(parent), settings_(settings), list_ports_(std::move(list_ports)) {
  auto* box = new PortComboBox(window);
  box->setObjectName("ComboBox_Port");
  box->setToolTip(QString::fromUtf8(
      "Порт, к которому подключено ПКД-8; \"Авто\" опрашивает все порты. Можно ввести путь к устройству, "
      "например /dev/ttyUSB0"));
  // A reader on a device the system does not list (a Bluetooth or network
  // serial port) is reached by typing its path.
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumContentsLength(10);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  passport.placeBesideReadButton(box);
  choice_ = box;
  connect(box, &PortComboBox::aboutToShowPopup, this, [this] {
    // A path being typed stays when the list is opened.
    rememberChoice();
    refresh();
  });
  connect(box, &QComboBox::activated, this, &PortController::rememberChoice);
  connect(box->lineEdit(), &QLineEdit::editingFinished, this, &PortController::rememberChoice);
}

std::vector<std::string> PortController::listedPorts() const {
  if (list_ports_) return list_ports_();
  std::vector<std::string> listed;
  for (const SystemPort& port : ListSystemPorts()) listed.push_back(port.name());
  return listed;
}

void PortController::refresh() {
  const std::vector<std::string> listed = listedPorts();
  const QString chosen = QString::fromStdString(JoinPorts(settings_.ports));
  const QSignalBlocker quiet(choice_);
  choice_->clear();
  choice_->addItem(QString::fromUtf8(kAuto), QString());
  for (const std::string& device : listed) {
    choice_->addItem(QString::fromStdString(device), QString::fromStdString(device));
  }
  if (chosen.isEmpty()) {
    choice_->setCurrentIndex(0);
    return;
  }
  // A chosen port that is not plugged in now stays chosen: the reading then
  // says that it does not answer.
  int index = choice_->findData(chosen);
  if (index < 0) {
    choice_->addItem(chosen, chosen);
    index = choice_->count() - 1;
  }
  choice_->setCurrentIndex(index);
}

void PortController::rememberChoice() { settings_.ports = chosenPorts(); }

std::vector<std::string> PortController::chosenPorts() const {
  // What the edit shows decides: an entry of the list stands for its device,
  // anything else is a path typed in.
  const QString shown = choice_->currentText().trimmed();
  const int index = choice_->findText(shown);
  return SplitPorts(index >= 0 ? choice_->itemData(index).toString() : shown);
}

void PortController::onReaderFound(const QString& port) {
  settings_.ports = {port.toStdString()};
  refresh();
}

}  // namespace zorvel
