#pragma once
// The program's one window (Form_main): a menu bar, the browser panel on the
// left (or, on its other tab, the register's cranes) and the passport panel with the model pictures and links on the
// right, split so the user can share the width between them, the status line and progress bar along the bottom. The
// window holds the program folder, the settings and the window's state (window_state.h) and wires the panels to its
// controllers, one per concern: the reading, the reports, the port selector, the links to other programs, the logs tab
// and the menu.
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/serial_access.h"
#include "dump/device_model.h"
#include "gui/register/register_retry.h"
#include "gui/window_frame.h"
#include "gui/window_state.h"
#include "register/register_deadlines.h"
#include "workspace/data_locations.h"
#include "workspace/settings.h"

class QMenuBar;
class QProgressBar;
class QSplitter;
class QTabWidget;

namespace zorvel {

class BrowserPanel;
class Desktop;
class FolderController;
class LinksController;
class LogsController;
class LogsPanel;
class MenuController;
class ProtocolController;
class PassportPanel;
class PortController;
class ReadingController;
class RegisterController;
class RegisterInPassingStatus;
class RegisterPanel;
class ReportController;
class SerialPortOpener;
class SplashScreen;
class StatusLabel;
struct FileListItem;
struct ReaderTiming;

struct MainWindowOptions {
  // The splash is modal and takes half a second; tests build the window
  // without it.
  bool show_splash = true;
  // Message boxes, started programs and opened documents; the system's when null.
  Desktop* desktop = nullptr;
  // The serial ports and the reader's waits; the system's ports and the
  // reader's own timing when null.
  SerialPortOpener* serial_opener = nullptr;
  const ReaderTiming* reader_timing = nullptr;
  // The serial devices the port selector offers besides "Авто"; the system's
  // list when null.
  std::function<std::vector<std::string>()> list_ports;
  // Whether the user may open serial devices, for the driver help; this
  // process's user when null.
  std::function<SerialGroupMembership()> serial_group;
  // How long the register's database may keep a call waiting.
  RegisterDeadlines register_deadlines;
  // How often the "Краны" view tries a server out of reach again.
  RegisterRetry register_retry;
};

class MainWindow : public QWidget, public WindowFrame {
  Q_OBJECT
 public:
  // Where the settings, the shipped data (version map, layout files,
  // templates) and the working copy of a reading live.
  explicit MainWindow(DataLocations locations, MainWindowOptions options = {}, QWidget* parent = nullptr);
  // Everything in one folder, as a build or a portable copy keeps it.
  explicit MainWindow(const std::filesystem::path& program_folder, MainWindowOptions options = {},
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  const std::filesystem::path& programFolder() const { return program_folder_; }
  WindowState state() const override { return state_; }

  BrowserPanel& browser() const { return *browser_; }
  PassportPanel& passport() const { return *passport_; }
  LogsPanel& logs() const { return *logs_; }
  ReadingController& reading() const { return *reading_; }
  ReportController& report() const { return *report_; }
  ProtocolController& protocol() const { return *protocol_; }
  RegisterController& registerView() const { return *register_; }
  RegisterInPassingStatus& registerInPassing() const { return *in_passing_; }

  // The left side: the folder browser (Ctrl+1) or the register's cranes (Ctrl+2).
  void showFiles();
  void showCranes();
  bool cranesShown() const;
  // A dump handed to the program, as the file manager does for a double-click
  // on it: its folder is listed and it is selected, as if picked in the list.
  void showGivenDump(const std::string& path);

  // Shown modally when the window first appears, unless the options say not to.
  void setSplashScreen(SplashScreen* splash) { splash_ = splash; }

  void applyEvent(WindowEvent event) override;
  void showStatus(const QString& text) override;
  void showStatusWithDetails(const QString& text, const QString& details) override;
  void showProgress(int progress) override;
  QWidget* frameWidget() override { return this; }

 signals:
  void stateChanged(zorvel::WindowState state);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildFrame();
  // The passport panel and the logs tab, as tabs beside the list.
  QWidget* buildDetailTabs(QWidget* parent);
  // The place and sizes the settings remember, when they fit a screen.
  void restoreFrame();
  void rememberFrame();
  void connectPanels();
  void setState(WindowState state);
  void onEntrySelectionChanged(const FileListItem& item);
  void onDumpActivated(const std::string& path);
  void onSelectedEntryGone(const std::string& caption);
  void onFolderChanged();
  void showRegisterProblem(const QString& text, const QString& details);
  // The passport and logs follow the view on top of the left side.
  void onLeftViewChanged();
  void saveSettingsAndStop();
  Desktop& desktop() const;

  const DataLocations locations_;
  // The folder of the settings file: relative folders in the settings are
  // taken from it.
  const std::filesystem::path program_folder_;
  MainWindowOptions options_;
  Settings settings_;  // everything read from "ZorvelXL.ini"
  WindowState state_ = WindowState::kBrowsing;

  QMenuBar* menu_bar_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTabWidget* left_tabs_ = nullptr;
  BrowserPanel* browser_ = nullptr;
  RegisterPanel* register_panel_ = nullptr;
  QTabWidget* detail_tabs_ = nullptr;
  PassportPanel* passport_ = nullptr;
  LogsPanel* logs_ = nullptr;
  StatusLabel* status_label_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  SplashScreen* splash_ = nullptr;
  // Where saved readings and reports go; it outlives the controllers that
  // hand it dumps from their threads.
  std::unique_ptr<RegisterInPassingStatus> in_passing_;
  // One concern each, over the panels above. Destroyed before the widgets,
  // so that no run outlives what it reports to.
  std::unique_ptr<PortController> ports_;
  std::unique_ptr<LinksController> links_;
  std::unique_ptr<LogsController> logs_controller_;
  std::unique_ptr<ReadingController> reading_;
  std::unique_ptr<ReportController> report_;
  std::unique_ptr<FolderController> folders_;
  std::unique_ptr<RegisterController> register_;
  std::unique_ptr<ProtocolController> protocol_;
  std::unique_ptr<MenuController> menu_;

  bool shown_once_ = false;
  bool place_restored_ = false;  // the stored place is used instead of centring
  bool closed_ = false;
};

}  // namespace zorvel
