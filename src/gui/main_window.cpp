// Construction, showing and closing of the main window, its frame, its mode and
// its status line.
#include "gui/main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "base/version.h"
#include "browser/folder_path.h"
#include "gui/browser_panel.h"
#include "gui/desktop.h"
#include "gui/passport_panel.h"
#include "gui/pictures/shell_pictures.h"
#include "gui/reading_controller.h"
#include "gui/report_controller.h"
#include "gui/splash_screen.h"
#include "gui/widgets/status_label.h"

namespace zorvel {
namespace {

constexpr int kClientWidth = 784;
constexpr int kClientHeight = 469;
constexpr int kStatusBarHeight = 22;
constexpr int kBrowserWidth = 296;

QString Caption() {
  return QString("ZORVL v %1.%2 - ").arg(kVersionMajor).arg(kVersionMinor) +
         QString::fromUtf8("Анализ регистратора параметров ВИТ-5");
}

// The stored style by the rule of the settings file: 0, 2 and 3 are applied,
// any other value keeps the design's details view.
ViewStyle ViewStyleFromSetting(int stored) {
  switch (stored) {
    case static_cast<int>(ViewStyle::kIcon): return ViewStyle::kIcon;
    case static_cast<int>(ViewStyle::kList): return ViewStyle::kList;
    default: return ViewStyle::kReport;
  }
}

// Whether the folder can be entered (exists, is a folder, may be searched):
// what making it the current directory would tell, without changing the
// process's current directory.
bool CanEnterFolder(const std::string& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), X_OK) == 0;
}

}  // namespace

MainWindow::MainWindow(const std::filesystem::path& program_folder, MainWindowOptions options, QWidget* parent)
    : MainWindow(LocationsInOneFolder(program_folder), options, parent) {}

MainWindow::MainWindow(DataLocations locations, MainWindowOptions options, QWidget* parent)
    : QWidget(parent),
      locations_(std::move(locations)),
      program_folder_(locations_.settings_folder),
      options_(options),
      reading_(std::make_unique<ReadingController>(locations_.working_copy_folder, options.serial_opener,
                                                   options.reader_timing)),
      report_(std::make_unique<ReportController>(desktop())) {
  buildFrame();
  connectPanels();
  setWindowTitle(Caption());

  QString settings_problem;
  if (Result<Settings> loaded = LoadSettings(program_folder_)) {
    settings_ = *loaded;
    // An installed program's settings folder holds no dumps: without a stored
    // working folder the list starts at the user's home.
    std::error_code ec;
    if (!locations_.portable && !locations_.default_work_folder.empty() &&
        !std::filesystem::exists(SettingsPath(program_folder_), ec)) {
      settings_.work_folder = locations_.default_work_folder.string();
    }
  } else {
    // An unreadable settings file: work with the defaults and say why.
    settings_ = Settings{};
    settings_.work_folder = locations_.default_work_folder.string();
    settings_.reports_folder = QDir::tempPath().toStdString();
    settings_problem = QString::fromStdString(loaded.error().message);
  }
  // A relative folder in the file is taken from the program folder.
  const std::string stored_folder = NormaliseFolderPath((program_folder_ / settings_.work_folder).string());
  browser_->setViewStyle(ViewStyleFromSetting(settings_.view_style));

  passport_->clearFields();
  passport_->clear();
  setMode(WindowMode::kBrowsing);

  browser_->showFolder(CanEnterFolder(stored_folder) ? stored_folder : std::string(kSystemVolumeRoot));
  if (!settings_problem.isEmpty()) showStatus(settings_problem);
}

MainWindow::~MainWindow() {
  reading_->stop();
  report_->wait();
}

void MainWindow::buildFrame() {
  setObjectName("Form_main");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setWindowIcon(DrawWindowIcon());

  browser_ = new BrowserPanel(this);
  browser_->setGeometry(0, 0, kBrowserWidth, kClientHeight - kStatusBarHeight);

  passport_ = new PassportPanel(this);
  passport_->setGeometry(kBrowserWidth, 0, kClientWidth - kBrowserWidth, kClientHeight - kStatusBarHeight);

  auto* status_bar = new QFrame(this);
  status_bar->setObjectName("Panel_Status");
  status_bar->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);
  status_bar->setFrameShape(QFrame::StyledPanel);
  status_label_ = new StatusLabel(QString::fromUtf8("Выбрать файл"), status_bar);
  status_label_->setObjectName("Label_Status");
  status_label_->setGeometry(6, 2, 520, kStatusBarHeight - 4);
  progress_bar_ = new QProgressBar(status_bar);
  progress_bar_->setObjectName("ProgressBar_Main");
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(false);
  progress_bar_->setGeometry(532, 4, 248, kStatusBarHeight - 8);
}

Desktop& MainWindow::desktop() const { return options_.desktop ? *options_.desktop : SystemDesktop(); }

void MainWindow::setMode(WindowMode mode) {
  mode_ = mode;
  browser_->reportButton()->setEnabled(mode == WindowMode::kBrowsing);
  switch (mode) {
    case WindowMode::kBrowsing: passport_->setEditable(false); break;
    case WindowMode::kNewReading: passport_->setEditable(true); break;
    case WindowMode::kClosing: break;
  }
}

void MainWindow::showStatus(const QString& text) {
  status_label_->setText(text);
  // Long texts (paths in error messages) do not fit the status line.
  status_label_->setToolTip(text);
}

void MainWindow::showProgress(int progress) {
  progress_bar_->setValue(std::clamp(progress, 0, progress_bar_->maximum()));
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_once_) return;
  shown_once_ = true;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // The splash goes on top once the window itself is on screen.
  if (options_.show_splash && splash_) {
    QTimer::singleShot(0, this, [this] { splash_->exec(); });
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    saveSettingsAndStop();
  }
  event->accept();
}

void MainWindow::saveSettingsAndStop() {
  settings_.view_style = static_cast<int>(browser_->viewStyle());
  settings_.work_folder = browser_->workFolder();
  Result<void> saved = CreateFolderOnFirstUse(program_folder_, "настроек");
  if (saved) saved = SaveSettings(program_folder_, settings_);
  if (!saved) {
    // Reported, but the window still closes: a settings file that stays
    // unwritable must not keep the program open.
    desktop().showError(this, QString::fromStdString(saved.error().message), windowTitle());
  }
  setMode(WindowMode::kClosing);
  // A reading is stopped; a report is let finish and is still opened, it is
  // what the user asked for.
  reading_->stop();
  report_->finishNow();
}

}  // namespace zorvel
