#pragma once
// The three hand-offs to other programs: the reader's driver installer (or,
// where none is shipped, how the reader is reached), a mail to the support
// address and the maker's web page.
#include <QObject>
#include <functional>

#include "acquisition/serial_access.h"
#include "workspace/data_locations.h"

namespace zorvel {

class Desktop;
class PortController;
class WindowFrame;
struct Settings;

class LinksController : public QObject {
  Q_OBJECT
 public:
  // `serial_group`: whether the user may open serial devices; this process's
  // user when empty. Everything given outlives the controller.
  LinksController(WindowFrame& frame, const DataLocations& locations, const Settings& settings, Desktop& desktop,
                  const PortController& ports, std::function<SerialGroupMembership()> serial_group,
                  QObject* parent = nullptr);

  void openDriver();
  void writeMail();
  void openWebPage();

 private:
  WindowFrame& frame_;
  const DataLocations& locations_;
  const Settings& settings_;
  Desktop& desktop_;
  const PortController& ports_;
  std::function<SerialGroupMembership()> serial_group_;
};

}  // namespace zorvel
