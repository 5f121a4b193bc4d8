#pragma once
// The menu bar and the keys: each action does what its button does, and only
// when that button would (the buttons follow the window's mode).
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenuBar;
class QWidget;

namespace zorvel {

class BrowserPanel;
class FolderController;
class LogsController;
class PassportPanel;
class ProtocolController;
class ReadingController;
class RegisterController;
class ReportController;
class WindowFrame;

class MenuController : public QObject {
  Q_OBJECT
 public:
  // Fills `menu_bar` and gives the window its keys; everything given outlives
  // the controller.
  MenuController(WindowFrame& frame, QMenuBar& menu_bar, BrowserPanel& browser, PassportPanel& passport,
                 ReadingController& reading, ReportController& report, LogsController& logs, FolderController& folders,
                 RegisterController& cranes, ProtocolController& protocol, std::function<void()> show_files,
                 std::function<void()> show_cranes, QObject* parent = nullptr);

 private:
  QAction* addAction(const char* name, const QString& text, const QKeySequence& shortcut, std::function<void()> act);
  void showAbout();

  WindowFrame& frame_;
  QWidget& window_;
};

}  // namespace zorvel
