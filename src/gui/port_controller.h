#pragma once
// The port selector beside the reading button: "Авто" tries every serial port
// the system lists, any other entry that port alone; a device path typed into
// it is tried as well. The port chosen or typed, and the one where the reader
// answered, is kept in the settings ("Порт") and chosen at the next start.
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QWidget;

namespace zorvel {

class PassportPanel;
struct Settings;

class PortController : public QObject {
  Q_OBJECT
 public:
  // Places the selector beside the passport's reading button. `list_ports`:
  // the serial devices offered besides "Авто"; the system's list when empty.
  // `settings` holds the chosen ports and outlives the controller.
  PortController(QWidget* window, PassportPanel& passport, Settings& settings,
                 std::function<std::vector<std::string>()> list_ports, QObject* parent = nullptr);

  QComboBox* choice() const { return choice_; }
  // Lists the ports anew, keeping the one chosen.
  void refresh();
  // The ports the user chose or typed; empty for "Авто" or nothing typed.
  std::vector<std::string> chosenPorts() const;
  // The serial devices the system lists now, by their stable names where they
  // have them (or the given list).
  std::vector<std::string> listedPorts() const;
  // The reader answered on `port`: it is the one chosen from now on.
  void onReaderFound(const QString& port);

 private:
  void rememberChoice();

  Settings& settings_;
  std::function<std::vector<std::string>()> list_ports_;
  QComboBox* choice_ = nullptr;
};

}  // namespace zorvel
