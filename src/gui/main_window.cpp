// Construction, showing and closing of the main window, its frame, its mode,
// its status line, and the wiring of its panels to its controllers.
#include "gui/main_window.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/cp1251.h"
#include "base/program_version.h"
#include "base/utf8_path.h"
#include "browser/folder_path.h"
#include "browser/listed_columns.h"
#include "dump/dump_format.h"
#include "gui/browser_panel.h"
#include "gui/desktop.h"
#include "gui/folder_controller.h"
#include "gui/layout_keys.h"
#include "gui/links_controller.h"
#include "gui/logs/logs_panel.h"
#include "gui/logs_controller.h"
#include "gui/menu_controller.h"
#include "gui/passport_panel.h"
#include "gui/pictures/shell_pictures.h"
#include "gui/port_controller.h"
#include "gui/protocol_controller.h"
#include "gui/reading_controller.h"
#include "gui/register/register_panel.h"
#include "gui/register_controller.h"
#include "gui/register_in_passing_status.h"
#include "gui/report_controller.h"
#include "gui/splash_screen.h"
#include "gui/system_decimal_separator.h"
#include "gui/widgets/clickable_picture.h"
#include "gui/widgets/file_list_view.h"
#include "gui/widgets/status_label.h"

namespace zorvel {
namespace {

// The window's smallest working area, below the menu bar, and its share at
// that size.
constexpr int kClientWidth = 784;
constexpr int kClientHeight = 469;
constexpr int kStatusBarHeight = 22;
constexpr int kBrowserWidth = 296;
constexpr int kProgressBarWidth = 248;

QString Caption() {
  const ProgramVersion version = RunningProgramVersion();
  return QString("ZORVL v %1.%2 - ").arg(version.major).arg(version.minor) +
         QString::fromUtf8("Анализ регистратора параметров ВИТ-5");
}

// The stored style by the rule of the settings file: 0, 2 and 3 are applied,
// any other value keeps the design's details view.
ViewStyle ViewStyleFromSetting(int stored) {
  switch (stored) {
    case static_cast<int>(ViewStyle::kIcon):
      return ViewStyle::kIcon;
    case static_cast<int>(ViewStyle::kList):
      return ViewStyle::kList;
    default:
      return ViewStyle::kReport;
  }
}

// Whether the folder can be entered (exists, is a folder, may be searched):
// what making it the current directory would tell, without changing the
// process's current directory.
bool CanEnterFolder(const std::string& folder) {
  std::error_code ec;
  // Qt asks the system for the right to enter, in the path's own characters.
  const QFileInfo info(QString::fromStdString(folder));
  return std::filesystem::is_directory(PathFromUtf8(folder), ec) && info.isExecutable();
}

// The characters of `text` that code page 1251 has no code for, each in
// double quotes; empty when it has all of them. A line break cannot be kept
// in a settings line either.
QString UnstorableCharacters(const std::string& text) {
  QStringList found;
  for (const QChar c : QString::fromStdString(text)) {
    const QString one(c);
    const bool storable = c != '\n' && c != '\r' && Utf8ToCp1251(one.toStdString()).ok();
    if (!storable && !c.isSurrogate() && !found.contains("\"" + one + "\"")) found << "\"" + one + "\"";
    if (c.isHighSurrogate()) found << QString::fromUtf8("знаки вне основной плоскости Юникода");
  }
  found.removeDuplicates();
  return found.join(", ");
}

}  // namespace

MainWindow::MainWindow(const std::filesystem::path& program_folder, MainWindowOptions options, QWidget* parent)
    : MainWindow(LocationsInOneFolder(program_folder), options, parent) {}

MainWindow::MainWindow(DataLocations locations, MainWindowOptions options, QWidget* parent)
    : QWidget(parent),
      locations_(std::move(locations)),
      program_folder_(locations_.settings_folder),
      options_(options) {
  buildFrame();
  ports_ = std::make_unique<PortController>(this, *passport_, settings_, options_.list_ports);
  links_ = std::make_unique<LinksController>(*this, locations_, settings_, desktop(), *ports_, options_.serial_group);
  logs_controller_ = std::make_unique<LogsController>(*this, *browser_, *detail_tabs_, *logs_);
  in_passing_ = std::make_unique<RegisterInPassingStatus>(locations_);
  reading_ = std::make_unique<ReadingController>(*this, locations_, desktop(), *browser_, *passport_, *ports_,
                                                 options_.serial_opener, options_.reader_timing, *in_passing_);
  report_ =
      std::make_unique<ReportController>(*this, locations_, settings_, desktop(), *browser_, *passport_, *in_passing_);
  folders_ = std::make_unique<FolderController>(*this, *browser_, settings_, desktop());
  register_ = std::make_unique<RegisterController>(*this, locations_, settings_, desktop(), *register_panel_,
                                                   *passport_, *logs_, *report_, options_.register_deadlines,
                                                   options_.register_retry);
  protocol_ = std::make_unique<ProtocolController>(*this, locations_, settings_, desktop(), *browser_,
                                                   [this] { return report_->reportsFolder(); });
  menu_ = std::make_unique<MenuController>(
      *this, *menu_bar_, *browser_, *passport_, *reading_, *report_, *logs_controller_, *folders_, *register_,
      *protocol_, [this] { showFiles(); }, [this] { showCranes(); });
  new LayoutKeys(*this, *menu_bar_);
  // The design's size is the smallest the window goes, below its menu bar.
  setMinimumSize(kClientWidth, kClientHeight + menu_bar_->sizeHint().height());
  resize(minimumSize());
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
      settings_.work_folder = PathToUtf8(locations_.default_work_folder);
    }
  } else {
    // An unreadable settings file: work with the defaults and say why.
    settings_ = Settings{};
    settings_.work_folder = PathToUtf8(locations_.default_work_folder);
    settings_problem = QString::fromStdString(loaded.error().message);
  }
  // A relative folder in the file is taken from the program folder.
  const std::string stored_folder = NormaliseFolderPath(PathToUtf8(program_folder_ / PathFromUtf8(settings_.work_folder)));
  browser_->setViewStyle(ViewStyleFromSetting(settings_.view_style));
  restoreFrame();

  passport_->clearFields();
  passport_->clear();
  setState(WindowState::kBrowsing);

  std::vector<ListColumn> passport_columns;
  for (int column : settings_.passport_columns) {
    if (column >= static_cast<int>(ListColumn::kCrane) && column < kListColumnCount) {
      passport_columns.push_back(static_cast<ListColumn>(column));
    }
  }
  browser_->fileList()->setShownPassportColumns(passport_columns);
  browser_->setHiddenEntries(settings_.show_hidden_files ? HiddenEntries::kShow : HiddenEntries::kHide);
  browser_->showFolder(CanEnterFolder(stored_folder) ? stored_folder : std::string(kSystemVolumeRoot));
  folders_->noteListedFolder();
  ports_->refresh();
  if (!settings_problem.isEmpty()) showStatus(settings_problem);
}

MainWindow::~MainWindow() {
  reading_->stop();
  report_->wait();
}

void MainWindow::buildFrame() {
  setObjectName("Form_main");
  setWindowIcon(DrawWindowIcon());

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  menu_bar_ = new QMenuBar(this);
  menu_bar_->setObjectName("MainMenu");
  column->setMenuBar(menu_bar_);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("Splitter_Main");
  splitter_->setChildrenCollapsible(false);
  left_tabs_ = new QTabWidget(splitter_);
  left_tabs_->setObjectName("TabWidget_Left");
  left_tabs_->setDocumentMode(true);
  browser_ = new BrowserPanel(left_tabs_);
  register_panel_ = new RegisterPanel(left_tabs_);
  left_tabs_->addTab(browser_, QString::fromUtf8("Файлы"));
  left_tabs_->addTab(register_panel_, QString::fromUtf8("Краны"));
  left_tabs_->setTabToolTip(0, QString::fromUtf8("Дампы рабочей папки (Ctrl+1)"));
  left_tabs_->setTabToolTip(1, QString::fromUtf8("Краны реестра и их считывания (Ctrl+2)"));
  splitter_->addWidget(left_tabs_);
  splitter_->addWidget(buildDetailTabs(splitter_));
  // A wider window goes to the list while the passport is shown (it has what
  // it needs), to the logs while they are: their tables and charts use it.
  const auto share_width = [this] {
    const bool logs_shown = detail_tabs_->currentWidget() == logs_;
    splitter_->setStretchFactor(0, logs_shown ? 0 : 1);
    splitter_->setStretchFactor(1, logs_shown ? 1 : 0);
  };
  share_width();
  connect(detail_tabs_, &QTabWidget::currentChanged, this, share_width);
  splitter_->setSizes({kBrowserWidth, kClientWidth - kBrowserWidth});
  column->addWidget(splitter_, 1);

  auto* status_bar = new QFrame(this);
  status_bar->setObjectName("Panel_Status");
  status_bar->setFixedHeight(kStatusBarHeight);
  status_bar->setFrameShape(QFrame::StyledPanel);
  auto* status_row = new QHBoxLayout(status_bar);
  status_row->setContentsMargins(6, 2, 4, 2);
  status_row->setSpacing(6);
  status_label_ = new StatusLabel(QString::fromUtf8("Выбрать файл"), status_bar);
  status_label_->setObjectName("Label_Status");
  status_label_->setMinimumWidth(1);
  status_row->addWidget(status_label_, 1);
  progress_bar_ = new QProgressBar(status_bar);
  progress_bar_->setObjectName("ProgressBar_Main");
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(false);
  progress_bar_->setFixedSize(kProgressBarWidth, kStatusBarHeight - 8);
  status_row->addWidget(progress_bar_);
  column->addWidget(status_bar);
}

QWidget* MainWindow::buildDetailTabs(QWidget* parent) {
  detail_tabs_ = new QTabWidget(parent);
  detail_tabs_->setObjectName("TabWidget_Details");
  // No frame of its own: the passport keeps the room its design gives it.
  detail_tabs_->setDocumentMode(true);
  passport_ = new PassportPanel(detail_tabs_);
  logs_ = new LogsPanel(SystemDecimalSeparator(), detail_tabs_);
  detail_tabs_->addTab(passport_, QString::fromUtf8("Паспорт"));
  detail_tabs_->addTab(logs_, QString::fromUtf8("Журналы"));
  detail_tabs_->setCurrentWidget(passport_);
  return detail_tabs_;
}

void MainWindow::restoreFrame() {
  const std::vector<int>& place = settings_.window_geometry;
  if (place.size() == 4) {
    const QRect stored(place[0], place[1], std::max(place[2], minimumWidth()), std::max(place[3], minimumHeight()));
    // A place on a screen that is gone (a second monitor unplugged) would put
    // the window out of reach: then only the size is kept.
    bool on_a_screen = false;
    for (const QScreen* screen : QGuiApplication::screens()) {
      on_a_screen = on_a_screen || screen->availableGeometry().intersects(QRect(stored.topLeft(), QSize(100, 40)));
    }
    // The client area, as it is stored, not the frame around it.
    if (on_a_screen) {
      setGeometry(stored);
      place_restored_ = true;
    } else {
      resize(stored.size());
    }
  }
  if (settings_.window_maximised) setWindowState(windowState() | Qt::WindowMaximized);
  if (settings_.date_column_width > 0) browser_->fileList()->setDateColumnWidth(settings_.date_column_width);
}

void MainWindow::rememberFrame() {
  // The place the window goes back to from maximised is what comes back next time.
  const QRect place = isMaximized() ? normalGeometry() : geometry();
  if (place.isValid()) settings_.window_geometry = {place.x(), place.y(), place.width(), place.height()};
  settings_.window_maximised = isMaximized();
  const QList<int> sizes = splitter_->sizes();
  if (sizes.size() == 2) settings_.splitter_sizes = {sizes[0], sizes[1]};
  settings_.date_column_width = browser_->fileList()->dateColumnWidth();
  settings_.passport_columns.clear();
  for (ListColumn column : browser_->fileList()->shownPassportColumns()) {
    settings_.passport_columns.push_back(static_cast<int>(column));
  }
}

Desktop& MainWindow::desktop() const { return options_.desktop ? *options_.desktop : SystemDesktop(); }

void MainWindow::connectPanels() {
  connect(in_passing_.get(), &RegisterInPassingStatus::problem, this, &MainWindow::showRegisterProblem);
  connect(in_passing_.get(), &RegisterInPassingStatus::added, register_.get(), &RegisterController::registerChanged);
  connect(browser_, &BrowserPanel::entrySelectionChanged, this, &MainWindow::onEntrySelectionChanged);
  connect(browser_, &BrowserPanel::dumpActivated, this, &MainWindow::onDumpActivated);
  connect(browser_, &BrowserPanel::selectedEntryGone, this, &MainWindow::onSelectedEntryGone);
  connect(browser_, &BrowserPanel::statusMessage, this, &MainWindow::showStatus);
  connect(browser_, &BrowserPanel::folderChanged, this, &MainWindow::onFolderChanged);
  connect(left_tabs_, &QTabWidget::currentChanged, this, &MainWindow::onLeftViewChanged);
  connect(browser_->driverButton(), &QPushButton::clicked, links_.get(), &LinksController::openDriver);
  connect(browser_->reportButton(), &QPushButton::clicked, report_.get(), &ReportController::reportClicked);

  connect(passport_, &PassportPanel::modelPictureClicked, reading_.get(), &ReadingController::chooseModel);
  connect(passport_, &PassportPanel::statusMessage, this, &MainWindow::showStatus);
  connect(passport_->readButton(), &QPushButton::clicked, reading_.get(), &ReadingController::readClicked);
  connect(passport_->saveButton(), &QPushButton::clicked, reading_.get(), &ReadingController::saveClicked);
  connect(passport_->mailLink(), &ClickablePicture::clicked, links_.get(), &LinksController::writeMail);
  connect(passport_->webLink(), &ClickablePicture::clicked, links_.get(), &LinksController::openWebPage);

  connect(reading_.get(), &ReadingController::readerFound, ports_.get(), &PortController::onReaderFound);
}

void MainWindow::onEntrySelectionChanged(const FileListItem& item) {
  // Outside browsing the panel belongs to the new reading; a double click on a
  // dump takes its passport over. Under the cranes, it shows their reading.
  if (!ControlsIn(state_).selection_shows_passport || cranesShown()) return;
  // What the status said belonged to the entry before.
  showStatus(QString());
  logs_controller_->showLogsOf(item);
  if (item.image != FileListImage::kDumpFile) {
    passport_->clear();
    return;
  }
  passport_->showDump(item.caption, JoinPath(browser_->workFolder(), item.caption));
}

void MainWindow::onSelectedEntryGone(const std::string& caption) {
  // A passport of a file that is not there any more would mislead.
  if (!ControlsIn(state_).selection_shows_passport || cranesShown()) return;
  passport_->clear();
  passport_->clearFields();
  showStatus(QString::fromUtf8("Файл \"%1\" больше не найден в рабочей папке.").arg(QString::fromStdString(caption)));
}

void MainWindow::onFolderChanged() {
  // Nothing of the folder left behind stays on screen: its passport, and what
  // the status said of it ("Файл … сохранен."), would pass for the new one's.
  // A reading keeps its passport and its status wherever the list goes.
  if (!ControlsIn(state_).selection_shows_passport || cranesShown()) return;
  passport_->clear();
  passport_->clearFields();
  logs_->clear();
  showStatus(QString());
}

bool MainWindow::cranesShown() const { return left_tabs_->currentWidget() == register_panel_; }

void MainWindow::showFiles() {
  left_tabs_->setCurrentWidget(browser_);
  browser_->fileList()->setFocus();
}

void MainWindow::showCranes() {
  left_tabs_->setCurrentWidget(register_panel_);
  register_panel_->filterEdit()->setFocus();
}

void MainWindow::showGivenDump(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path given = std::filesystem::absolute(PathFromUtf8(path), ec);
  if (ec || !std::filesystem::is_regular_file(given, ec)) {
    showStatus(QString::fromUtf8("Не удалось открыть файл %1: его нет").arg(QString::fromStdString(path)));
    return;
  }
  const std::string name = PathToUtf8(given.filename());
  if (KindOfFile(name) == DumpKind::kOther) {
    showStatus(QString::fromUtf8("Файл %1 не дамп регистратора (.rpk, .sai, .pkd)").arg(QString::fromStdString(path)));
    return;
  }
  showFiles();
  folders_->openFolder(PathToUtf8(given.parent_path()));
  (void)browser_->selectEntry(name);
}

void MainWindow::onLeftViewChanged() {
  if (!register_) return;
  if (cranesShown()) {
    register_->viewShown();
    return;
  }
  register_->viewHidden();
  if (!ControlsIn(state_).selection_shows_passport) return;
  const FileListView& list = *browser_->fileList();
  if (const int selected = list.selectedRow(); selected >= 0) {
    onEntrySelectionChanged(list.item(selected));
    return;
  }
  showStatus(QString());
  passport_->clear();
  passport_->clearFields();
  logs_->clear();
}

void MainWindow::onDumpActivated(const std::string& path) {
  // While browsing the selection has shown the dump already.
  if (ControlsIn(state_).double_click_takes_over) passport_->takeOverPassport(path);
}

void MainWindow::applyEvent(WindowEvent event) { setState(NextState(state_, event)); }

void MainWindow::setState(WindowState state) {
  const WindowState previous = state_;
  state_ = state;
  const WindowControls allowed = ControlsIn(state);
  browser_->reportButton()->setEnabled(allowed.report);
  browser_->driverButton()->setEnabled(allowed.driver);
  QPushButton* read = passport_->readButton();
  read->setEnabled(allowed.read);
  read->setText(allowed.read_stops ? QString::fromUtf8("С&топ") : QString::fromUtf8("&ПКД-8"));
  read->setToolTip(allowed.read_stops ? QString::fromUtf8("Остановить чтение (Esc)")
                                      : QString::fromUtf8("Считать память регистратора через ПКД-8 (Ctrl+R)"));
  passport_->saveButton()->setEnabled(allowed.save);
  passport_->setEditable(allowed.edits_editable);
  if (ports_) ports_->choice()->setEnabled(allowed.port_choice);
  // Back to browsing, the logs show what the view on the left has chosen.
  const bool back_under_cranes = state == WindowState::kBrowsing && cranesShown();
  if (logs_controller_ && !back_under_cranes) logs_controller_->followState(previous, state);
  if (register_ && back_under_cranes) register_->followState(previous, state);
  emit stateChanged(state);
}

void MainWindow::showStatus(const QString& text) {
  // Long texts (paths in error messages) do not fit the status line.
  showStatusWithDetails(text, text);
}

void MainWindow::showStatusWithDetails(const QString& text, const QString& details) {
  status_label_->setText(text);
  status_label_->setToolTip(details);
}

void MainWindow::showRegisterProblem(const QString& text, const QString& details) {
  // Said after what was saved or reported, which stays readable before it:
  // "Отчет создан: …" still names the workbook.
  QString said = status_label_->text();
  if (const qsizetype earlier = said.indexOf(QString::fromUtf8(kRegisterProblemStart)); earlier >= 0) {
    said.truncate(earlier);
  }
  said = said.trimmed();
  showStatusWithDetails(said.isEmpty() ? text : said + "  " + text, said.isEmpty() ? details : said + "  " + details);
}

void MainWindow::showProgress(int progress) {
  progress_bar_->setValue(std::clamp(progress, 0, progress_bar_->maximum()));
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_once_) return;
  shown_once_ = true;
  // Keys go to the list first: Down moves through the dumps, not out of the
  // working folder as in the folder selector.
  browser_->fileList()->currentView()->setFocus();
  // Only once the window has its size: before, the splitter would give any
  // width it gains afterwards to the list.
  const std::vector<int>& sizes = settings_.splitter_sizes;
  if (sizes.size() == 2 && sizes[0] > 0 && sizes[1] > 0) splitter_->setSizes({sizes[0], sizes[1]});
  if (QScreen* screen = QGuiApplication::primaryScreen(); screen && !place_restored_ && !isMaximized()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // The splash goes on top once the window itself is on screen; an unsaved
  // reading of an earlier run is offered after it.
  QTimer::singleShot(0, this, [this] {
    if (options_.show_splash && splash_) splash_->exec();
    reading_->offerUnsavedReading();
  });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closed_ && !reading_->stopRunningReadingFirst(QString::fromUtf8(
                      "Идет чтение ПКД-8. Прервать чтение и закрыть программу?\n\n«Да» - прервать и закрыть, "
                      "«Нет» - продолжить чтение."))) {
    event->ignore();
    return;
  }
  if (!closed_ &&
      !reading_->settleUnsavedReading(QString::fromUtf8("Чтение ПКД-8 не сохранено. Сохранить его перед выходом?"))) {
    event->ignore();
    return;
  }
  if (!closed_) {
    closed_ = true;
    saveSettingsAndStop();
  }
  event->accept();
}

void MainWindow::saveSettingsAndStop() {
  settings_.view_style = static_cast<int>(browser_->viewStyle());
  const std::string previous_folder = settings_.work_folder;
  settings_.work_folder = browser_->workFolder();
  rememberFrame();
  Result<void> saved = CreateFolderOnFirstUse(program_folder_, "настроек");
  QString unstorable;
  if (saved && !(unstorable = UnstorableCharacters(settings_.work_folder)).isEmpty()) {
    // The settings file is in code page 1251: a folder it cannot hold keeps
    // the previous one, and everything else is still saved.
    desktop().showError(
        this,
        QString::fromUtf8("Рабочая папка \"%1\" не сохранена в настройках: в ее имени есть знаки, которых нет в "
                          "кодировке файла настроек (Windows-1251): %2. При следующем запуске откроется прежняя "
                          "папка \"%3\". Остальные настройки сохранены.")
            .arg(QString::fromStdString(settings_.work_folder), unstorable, QString::fromStdString(previous_folder)),
        windowTitle());
    settings_.work_folder = previous_folder;
  }
  if (saved) saved = SaveSettings(program_folder_, settings_);
  if (!saved) {
    // Reported, but the window still closes: a settings file that stays
    // unwritable must not keep the program open.
    desktop().showError(this, QString::fromStdString(saved.error().message), windowTitle());
  }
  applyEvent(WindowEvent::kClosing);
  // A reading is stopped; a report is let finish and is still opened, it is
  // what the user asked for.
  reading_->stop();
  report_->finishNow();
}

}  // namespace zorvel
