#pragma once
// Which folder the file list shows, beyond walking there in the list: a folder
// chosen in the system's folder dialog ("Открыть папку…", Ctrl+O) and the
// folders worked in last, offered in the Файл menu and kept in the settings.
#include <QObject>
#include <string>

class QMenu;

namespace zorvel {

class BrowserPanel;
class Desktop;
class WindowFrame;
struct Settings;

class FolderController : public QObject {
  Q_OBJECT
 public:
  // Everything given outlives the controller.
  FolderController(WindowFrame& frame, BrowserPanel& browser, Settings& settings, Desktop& desktop,
                   QObject* parent = nullptr);

  // Asks for a folder, starting at the listed one, and lists it.
  void openFolderDialog();
  // Lists `folder` and puts it first among the recent ones; a folder that is
  // gone is said so and leaves the list.
  void openFolder(const std::string& folder);
  // The listed folder goes first among the recent ones (as at the start).
  void noteListedFolder();
  // Fills `menu` with the recent folders, "&1 /path" and on; "(нет)" when none.
  void fillRecentMenu(QMenu* menu);

 private:
  WindowFrame& frame_;
  BrowserPanel& browser_;
  Settings& settings_;
  Desktop& desktop_;
};

}  // namespace zorvel
