// The port selector beside the reading button: "Авто" tries every serial port
// the system lists, any other entry that port alone. The port where the reader
// answered is kept in the settings ("Порт") and chosen at the next start.
#include <QSignalBlocker>

#include "acquisition/port_list.h"
#include "gui/main_window.h"
#include "gui/passport_panel.h"
#include "gui/widgets/port_combo_box.h"

namespace zorvel {
namespace {

std::string JoinPorts(const std::vector<std::string>& ports) {
  std::string joined;
  for (const std::string& port : ports) joined += (joined.empty() ? "" : ";") + port;
  return joined;
}

std::vector<std::string> SplitPorts(const QString& joined) {
  std::vector<std::string> ports;
  for (const QString& port : joined.split(';', Qt::SkipEmptyParts)) {
    if (!port.trimmed().isEmpty()) ports.push_back(port.trimmed().toStdString());
  }
  return ports;
}

}  // namespace

void MainWindow::buildPortChoice() {
  auto* box = new PortComboBox(this);
  box->setObjectName("ComboBox_Port");
  box->setToolTip(QString::fromUtf8("Порт, к которому подключено ПКД-8; \"Авто\" опрашивает все порты"));
  box->setMinimumContentsLength(10);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  passport_->placeBesideReadButton(box);
  port_choice_ = box;
  connect(box, &PortComboBox::aboutToShowPopup, this, &MainWindow::refreshPortChoice);
  connect(box, &QComboBox::activated, this, [this] { settings_.ports = chosenPorts(); });
}

std::vector<std::string> MainWindow::listedPorts() const {
  if (options_.list_ports) return options_.list_ports();
  std::vector<std::string> listed;
  for (const SystemPort& port : ListSystemPorts()) listed.push_back(port.device);
  return listed;
}

void MainWindow::refreshPortChoice() {
  const std::vector<std::string> listed = listedPorts();
  const QString chosen = QString::fromStdString(JoinPorts(settings_.ports));
  const QSignalBlocker quiet(port_choice_);
  port_choice_->clear();
  port_choice_->addItem(QString::fromUtf8("Авто"), QString());
  for (const std::string& device : listed) {
    port_choice_->addItem(QString::fromStdString(device), QString::fromStdString(device));
  }
  if (chosen.isEmpty()) {
    port_choice_->setCurrentIndex(0);
    return;
  }
  // A chosen port that is not plugged in now stays chosen: the reading then
  // says that it does not answer.
  int index = port_choice_->findData(chosen);
  if (index < 0) {
    port_choice_->addItem(chosen, chosen);
    index = port_choice_->count() - 1;
  }
  port_choice_->setCurrentIndex(index);
}

std::vector<std::string> MainWindow::chosenPorts() const {
  return SplitPorts(port_choice_->currentData().toString());
}

void MainWindow::onReaderFound(const QString& port) {
  settings_.ports = {port.toStdString()};
  refreshPortChoice();
}

}  // namespace zorvel
