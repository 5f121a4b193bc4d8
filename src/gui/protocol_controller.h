#pragma once
// "Протокол посещения…": the visit protocol of the dump selected in the list,
// written where the user chooses (proposed in the reports folder) on a thread
// of its own, then opened by the desktop's PDF viewer. One at a time. The
// previous reading is the register's, else the folder's.
#include <QObject>
#include <QTemporaryDir>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "workspace/data_locations.h"

namespace zorvel {

class BrowserPanel;
class Desktop;
class WindowFrame;
struct ProtocolOutcome;
struct Settings;

class ProtocolController : public QObject {
  Q_OBJECT
 public:
  // `reports_folder` names where protocols are proposed. Everything given
  // outlives the controller.
  ProtocolController(WindowFrame& frame, const DataLocations& locations, const Settings& settings, Desktop& desktop,
                     BrowserPanel& browser, std::function<std::filesystem::path()> reports_folder,
                     QObject* parent = nullptr);
  ~ProtocolController() override;

  void protocolOfSelected();
  bool running() const { return running_; }
  // Waits for a protocol under way; its end is shown once control returns
  // to the event loop.
  void wait();

 signals:
  // The protocol was written (or failed); the status line says which.
  void ended();

 private:
  void start(const std::filesystem::path& dump, const std::filesystem::path& output);
  void showEnd(const ProtocolOutcome& outcome, const std::filesystem::path& output);

  WindowFrame& frame_;
  const DataLocations& locations_;
  const Settings& settings_;
  Desktop& desktop_;
  BrowserPanel& browser_;
  std::function<std::filesystem::path()> reports_folder_;
  // The register's previous readings are written here for the comparison.
  QTemporaryDir stored_dumps_;
  std::atomic<bool> stop_{false};
  bool running_ = false;
  std::thread thread_;
};

}  // namespace zorvel
