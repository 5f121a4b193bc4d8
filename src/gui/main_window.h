#pragma once
// The program's one window (Form_main): a menu bar, the browser panel on the
// left and the passport panel with the model pictures and links on the right,
// split so the user can share the width between them, the status line and
// progress bar along the bottom. The window holds the program folder, the
// settings and the window's state (window_state.h), and decides by the state
// what the panels' events and the buttons do; readings and reports run in
// their controllers.
#include <QKeySequence>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/serial_access.h"
#include "dump/device_model.h"
#include "gui/window_state.h"
#include "workspace/data_locations.h"
#include "workspace/settings.h"

class QAction;
class QComboBox;
class QMenuBar;
class QProgressBar;
class QSplitter;
class QTabWidget;

namespace zorvel {

class BrowserPanel;
class Desktop;
class LogsPanel;
class PassportPanel;
class ProtectedFiles;
class ReadingController;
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
};

class MainWindow : public QWidget {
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
  WindowState state() const { return state_; }
  // Where reports are saved: the settings' "Папка отчетов", else ZORVEL in
  // the user's documents folder.
  std::filesystem::path reportsFolder() const;

  BrowserPanel& browser() const { return *browser_; }
  PassportPanel& passport() const { return *passport_; }
  LogsPanel& logs() const { return *logs_; }
  ReadingController& reading() const { return *reading_; }
  ReportController& report() const { return *report_; }

  // Shown modally when the window first appears, unless the options say not to.
  void setSplashScreen(SplashScreen* splash) { splash_ = splash; }

  void showStatus(const QString& text);
  // A short status whose tooltip explains it.
  void showStatusWithDetails(const QString& text, const QString& details);
  // Values above the bar's maximum show a full bar.
  void showProgress(int progress);

 public slots:
  // Starts a reading; while one runs, stops it.
  void onReadClicked();
  // Stops a running reading; with a stored reading not yet saved, asks
  // whether to save it and returns to browsing.
  void onStopClicked();
  void onSaveClicked();
  // Shows the reports folder in the file manager, creating it on first use.
  void onOpenReportsFolderClicked();
  void onReportClicked();
  void onDriverClicked();
  void onMailClicked();
  void onWebPageClicked();
  // Lists the working folder anew.
  void onRefreshClicked();
  void onAboutClicked();
  // "Сравнить с ...": the selected dump against an earlier one of the folder.
  void onCompareClicked();

 signals:
  void stateChanged(zorvel::WindowState state);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildFrame();
  void buildMenu();
  QAction* addMenuAction(const char* name, const QString& text, const QKeySequence& shortcut,
                         std::function<void()> act);
  // The place and sizes the settings remember, when they fit a screen.
  void restoreFrame();
  void rememberFrame();
  // The passport panel and the logs tab, as tabs beside the list.
  QWidget* buildDetailTabs(QWidget* parent);
  void connectLogs();
  void showLogsOf(const FileListItem& item);
  // Outside browsing the passport is the new reading's, and logs of a saved
  // dump beside it would pass for its own: the tab empties, and shows the
  // selected dump again when browsing resumes.
  void followStateWithLogs(WindowState previous);
  void connectPanels();
  void setState(WindowState state);
  void applyEvent(WindowEvent event);
  void onEntrySelectionChanged(const FileListItem& item);
  void onDumpActivated(const std::string& path);
  void onModelPictureClicked(DeviceModel model);
  void startReading();
  void onImageStored(bool checksum_failed);
  void onReadingEndedWithoutImage(const QString& details);
  // Saves the stored reading; false when refused or failed (the status says why).
  bool saveReading();
  // With a stored reading not yet saved: asks to save it, and saves or gives
  // it up as answered. False when the user cancelled or the saving failed.
  bool settleUnsavedReading(const QString& question);
  void discardReading();
  // At the first start after a program that ended with a reading unsaved.
  void offerUnsavedReading();
  void showSelectedDump();
  void onReportSaved(const QString& path, bool opened);
  ProtectedFiles untouchableFiles() const;
  void buildPortChoice();
  void refreshPortChoice();
  std::vector<std::string> chosenPorts() const;
  // The serial devices the system lists now (or the options' list).
  std::vector<std::string> listedPorts() const;
  void onReaderFound(const QString& port);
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
  BrowserPanel* browser_ = nullptr;
  QTabWidget* detail_tabs_ = nullptr;
  PassportPanel* passport_ = nullptr;
  LogsPanel* logs_ = nullptr;
  StatusLabel* status_label_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QComboBox* port_choice_ = nullptr;
  SplashScreen* splash_ = nullptr;
  // Destroyed before the widgets, so that no run outlives what it reports to.
  std::unique_ptr<ReadingController> reading_;
  std::unique_ptr<ReportController> report_;

  bool shown_once_ = false;
  bool place_restored_ = false;  // the stored place is used instead of centring
  bool closed_ = false;
};

}  // namespace zorvel
