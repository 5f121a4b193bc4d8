#pragma once
// The program's one window (Form_main): a menu bar, the browser panel on the
// left and the passport panel with the model pictures and links on the right,
// split so the user can share the width between them, the status line and
// progress bar along the bottom. The window holds
// the program folder, the settings and the window mode, and decides by the
// mode what the panels' events and the buttons do; readings and reports run
// in their controllers.
#include <QKeySequence>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "dump/device_model.h"
#include "gui/window_mode.h"
#include "workspace/data_locations.h"
#include "workspace/settings.h"

class QAction;
class QMenuBar;
class QProgressBar;
class QSplitter;

namespace zorvel {

class BrowserPanel;
class Desktop;
class PassportPanel;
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
  WindowMode mode() const { return mode_; }

  BrowserPanel& browser() const { return *browser_; }
  PassportPanel& passport() const { return *passport_; }
  ReadingController& reading() const { return *reading_; }
  ReportController& report() const { return *report_; }

  // Shown modally when the window first appears, unless the options say not to.
  void setSplashScreen(SplashScreen* splash) { splash_ = splash; }

  void showStatus(const QString& text);
  // Values above the bar's maximum show a full bar.
  void showProgress(int progress);

 public slots:
  void onReadClicked();
  void onSaveClicked();
  void onReportClicked();
  void onDriverClicked();
  void onMailClicked();
  void onWebPageClicked();
  // Stops a running reading; nothing when none runs.
  void onStopClicked();
  void onOpenReportsFolderClicked();
  // Lists the working folder anew.
  void onRefreshClicked();
  void onAboutClicked();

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
  void connectPanels();
  void setMode(WindowMode mode);
  void onEntrySelectionChanged(const FileListItem& item);
  void onDumpActivated(const std::string& path);
  void onModelPictureClicked(DeviceModel model);
  void onImageStored();
  void onControlsReleased();
  void saveSettingsAndStop();
  Desktop& desktop() const;

  const DataLocations locations_;
  // The folder of the settings file: relative folders in the settings are
  // taken from it.
  const std::filesystem::path program_folder_;
  MainWindowOptions options_;
  Settings settings_;  // everything read from "ZorvelXL.ini"
  WindowMode mode_ = WindowMode::kBrowsing;

  QMenuBar* menu_bar_ = nullptr;
  QSplitter* splitter_ = nullptr;
  BrowserPanel* browser_ = nullptr;
  PassportPanel* passport_ = nullptr;
  StatusLabel* status_label_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  SplashScreen* splash_ = nullptr;
  // Destroyed before the widgets, so that no run outlives what it reports to.
  std::unique_ptr<ReadingController> reading_;
  std::unique_ptr<ReportController> report_;

  bool shown_once_ = false;
  bool place_restored_ = false;  // the stored place is used instead of centring
  bool closed_ = false;
};

}  // namespace zorvel
