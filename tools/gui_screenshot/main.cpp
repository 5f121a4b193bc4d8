// zorvel-screenshot PROGRAM_FOLDER WORK_FOLDER DUMP_NAME WINDOW.png [SPLASH.png [LOGS.png [LATER_DUMP COMPARE.png]]]
// zorvel-screenshot --cranes PROGRAM_FOLDER REGISTER CRANES.png
// zorvel-screenshot --sizes PROGRAM_FOLDER WORK_FOLDER FIRST_DUMP LATER_DUMP OUT_FOLDER
//
// Builds the main window in PROGRAM_FOLDER, shows WORK_FOLDER, selects the dump
// DUMP_NAME as a click would and saves the window's picture. LOGS.png: the
// same dump's "Журналы" tab in a larger window, its overloads log chosen.
// COMPARE.png: the comparison of LATER_DUMP with its previous reading. The
// settings file is not touched: the window is not closed, so nothing is
// written back.
//
// --sizes: at the first-start size (784×487) and at 1366×768, the list with
// FIRST_DUMP selected (list-WxH.png; list-wide-WxH.png with the splitter dragged
// as far towards the passport as it goes), the passport of that dump as a reading
// whose transfer checksum failed (damaged-WxH.png), its logs tab
// (logs-WxH.png), the comparison of
// LATER_DUMP with it (compare-WxH.png, its passport tab compare-passport-WxH.png) and the folder dialog of Ctrl+O on
// WORK_FOLDER (file-dialog-WxH.png) and a folder without dumps
// (empty-WxH.png), all into OUT_FOLDER.
//
// --cranes: the "Краны" view over the register REGISTER, the crane with the
// most readings chosen and its latest reading shown. The settings file of
// PROGRAM_FOLDER (a scratch copy of the program's data) is written to name
// that register.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "base/ini_file.h"
#include "gui/application_look.h"
#include "gui/browser_panel.h"
#include "gui/compare/comparison_dialog.h"
#include "gui/logs/logs_panel.h"
#include "gui/main_window.h"
#include "gui/passport_panel.h"
#include "gui/qt_translations.h"
#include "gui/register/register_panel.h"
#include "gui/register_controller.h"
#include "gui/splash_screen.h"
#include "gui/widgets/file_list_view.h"
#include "gui/widgets/folder_dialog.h"
#include "workspace/settings.h"

namespace {

void Settle() {
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// Runs the event loop until `done` holds, for at most a minute.
template <class Done>
bool WaitFor(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 60000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  Settle();
  return true;
}

int RowOf(const zorvel::FileListView& list, const std::string& caption) {
  for (int i = 0; i < list.count(); ++i) {
    if (list.item(i).caption == caption) return i;
  }
  std::fprintf(stderr, "zorvel-screenshot: в списке нет \"%s\"\n", caption.c_str());
  return -1;
}

bool Save(QWidget& widget, const char* path) {
  if (widget.grab().save(QString::fromStdString(std::filesystem::absolute(path).string()))) return true;
  std::fprintf(stderr, "zorvel-screenshot: не удалось записать \"%s\"\n", path);
  return false;
}

int TakeCranesPicture(const std::filesystem::path& program_folder, const std::string& register_target,
                      const char* picture) {
  zorvel::IniFile ini;
  if (!ini.Set(zorvel::kSettingsSection, zorvel::kKeyRegister, register_target) ||
      !ini.Set(zorvel::kSettingsSection, zorvel::kKeyWorkFolder, program_folder.string()) ||
      !ini.Save(zorvel::SettingsPath(program_folder))) {
    std::fprintf(stderr, "zorvel-screenshot: не удалось записать настройки в \"%s\"\n", program_folder.c_str());
    return 1;
  }
  zorvel::MainWindowOptions options;
  options.show_splash = false;
  zorvel::MainWindow window(program_folder, options);
  window.resize(1180, 700);
  window.show();
  auto* panel = window.findChild<zorvel::RegisterPanel*>("Panel_Register");
  window.findChild<QTabWidget*>("TabWidget_Left")->setCurrentWidget(panel);
  zorvel::RegisterController& controller = window.registerView();
  if (!WaitFor([&] { return !controller.busy() && panel->cranes().rowCount() > 0; })) {
    std::fprintf(stderr, "zorvel-screenshot: в реестре \"%s\" нет кранов\n", register_target.c_str());
    return 1;
  }
  int most = 0;
  for (int row = 1; row < panel->cranes().rowCount(); ++row) {
    if (panel->cranes().row(row).crane.readings > panel->cranes().row(most).crane.readings) most = row;
  }
  const int readings = static_cast<int>(panel->cranes().row(most).crane.readings);
  panel->chooseCrane(most);
  if (!WaitFor([&] { return !controller.busy() && panel->readings().rowCount() == readings; })) {
    std::fprintf(stderr, "zorvel-screenshot: показания крана не прочитаны\n");
    return 1;
  }
  panel->chooseReading(readings - 1);
  if (!WaitFor([&] { return !controller.busy() && !controller.shownDump().empty(); })) {
    std::fprintf(stderr, "zorvel-screenshot: показание не показано\n");
    return 1;
  }
  return Save(window, picture) ? 0 : 1;
}

// The window at `size` (its frame as the first start gives it), the pictures
// of one size.
int TakeSizedPictures(const std::filesystem::path& program_folder, const std::string& work_folder,
                      const std::string& first, const std::string& later, const std::filesystem::path& out,
                      QSize size) {
  const std::string suffix = std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png";
  auto picture = [&](const char* name) { return (out / (std::string(name) + "-" + suffix)).string(); };
  zorvel::MainWindowOptions options;
  options.show_splash = false;
  zorvel::MainWindow window(program_folder, options);
  window.resize(size);
  window.show();
  window.browser().showFolder(work_folder);
  auto* list = window.findChild<zorvel::FileListView*>("ListView_FileList");
  const int row = RowOf(*list, first);
  if (row < 0) return 1;
  list->selectRow(row);
  list->setFocus();
  Settle();
  if (!Save(window, picture("list").c_str())) return 1;
  // The splitter dragged as far towards the passport as it goes: the names
  // whole, the passport scrolled sideways.
  auto* splitter = window.findChild<QSplitter*>("Splitter_Main");
  const QList<int> shared = splitter->sizes();
  splitter->setSizes({shared[0] + shared[1], 0});
  Settle();
  if (!Save(window, picture("list-wide").c_str())) return 1;
  splitter->setSizes(shared);
  Settle();

  // A reading of that dump whose checksum failed, as the panel shows it.
  zorvel::PassportFields fields = window.passport().fields();
  window.passport().restoreReading(fields, true);
  Settle();
  if (!Save(window, picture("damaged").c_str())) return 1;
  window.passport().clear();
  list->selectRow(row);

  // The same dump's logs, its overloads chosen, with their charts.
  window.findChild<QTabWidget*>("TabWidget_Details")->setCurrentIndex(1);
  zorvel::LogsPanel& logs = window.logs();
  if (!WaitFor([&] { return !logs.loading(); }) || logs.logs() == nullptr) {
    std::fprintf(stderr, "zorvel-screenshot: журналы \"%s\" не прочитаны\n", first.c_str());
    return 1;
  }
  const auto& tables = logs.logs()->logs;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (tables[i].title == "Перегрузки") logs.selectLog(static_cast<int>(i));
  }
  Settle();
  if (!Save(window, picture("logs").c_str())) return 1;
  window.findChild<QTabWidget*>("TabWidget_Details")->setCurrentIndex(0);

  const int later_row = RowOf(*list, later);
  if (later_row < 0) return 1;
  list->selectRow(later_row);
  window.findChild<QAction*>("Action_Compare")->trigger();
  auto* dialog = window.findChild<zorvel::ComparisonDialog*>("Dialog_Compare");
  if (dialog == nullptr || !WaitFor([&] { return !dialog->running(); }) || dialog->comparison() == nullptr) {
    std::fprintf(stderr, "zorvel-screenshot: сравнение \"%s\" не получилось\n", later.c_str());
    return 1;
  }
  dialog->resize(dialog->size().boundedTo(size));
  Settle();
  if (!Save(*dialog, picture("compare").c_str())) return 1;
  // Its passport tab: the entries that changed, before and after.
  if (auto* tabs = dialog->findChild<QTabWidget*>()) {
    tabs->setCurrentWidget(tabs->widget(1));
    Settle();
    if (!Save(*dialog, picture("compare-passport").c_str())) return 1;
  }
  dialog->close();

  // A folder without dumps, as a first start shows one: the hint of what to do.
  const std::filesystem::path empty = out / ("empty-folder-" + std::to_string(size.width()));
  std::filesystem::create_directories(empty);
  window.browser().showFolder(empty.string());
  Settle();
  const bool saved_empty = Save(window, picture("empty").c_str());
  std::filesystem::remove_all(empty);
  if (!saved_empty) return 1;
  window.browser().showFolder(work_folder);

  // The dialog Qt draws itself (the system's own may be another program), as
  // large as a screen of the window's size lets it be.
  std::unique_ptr<QFileDialog> files =
      zorvel::MakeFolderDialog(&window, QString::fromUtf8("Открыть папку"), QString::fromStdString(work_folder));
  files->setOption(QFileDialog::DontUseNativeDialog);
  files->resize(files->size().boundedTo(size - QSize(24, 24)));
  files->show();
  WaitFor([] { return true; });
  QElapsedTimer listing;
  listing.start();
  while (listing.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return Save(*files, picture("file-dialog").c_str()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  zorvel::RussianSystemDates russian_dates;
  QApplication application(argc, argv);
  russian_dates.finish();
  zorvel::SetUpApplicationLook();
  (void)zorvel::InstallQtTranslations(application);
  if (argc == 5 && std::string_view(argv[1]) == "--cranes") {
    return TakeCranesPicture(std::filesystem::absolute(argv[2]).lexically_normal(), argv[3], argv[4]);
  }
  if (argc == 7 && std::string_view(argv[1]) == "--sizes") {
    const std::filesystem::path program_folder = std::filesystem::absolute(argv[2]).lexically_normal();
    const std::string work_folder = std::filesystem::absolute(argv[3]).lexically_normal().string();
    const std::filesystem::path out = std::filesystem::absolute(argv[6]);
    for (const QSize size : {QSize(784, 487), QSize(1366, 768)}) {
      if (int failed = TakeSizedPictures(program_folder, work_folder, argv[4], argv[5], out, size)) return failed;
    }
    return 0;
  }
  if (argc < 5) {
    std::fprintf(stderr, "zorvel-screenshot PROGRAM_FOLDER WORK_FOLDER DUMP_NAME WINDOW.png [SPLASH.png]\n");
    return 2;
  }
  // Every path is taken from where the tool was started.
  const std::filesystem::path program_folder = std::filesystem::absolute(argv[1]).lexically_normal();
  const std::string work_folder = std::filesystem::absolute(argv[2]).lexically_normal().string();
  const QString window_picture = QString::fromStdString(std::filesystem::absolute(argv[4]).string());
  const QString splash_picture =
      argc > 5 ? QString::fromStdString(std::filesystem::absolute(argv[5]).string()) : QString();
  std::error_code ec;
  if (!std::filesystem::is_directory(program_folder, ec)) {
    std::fprintf(stderr, "zorvel-screenshot: нет папки \"%s\"\n", argv[1]);
    return 1;
  }
  zorvel::MainWindowOptions options;
  options.show_splash = false;
  zorvel::MainWindow window(program_folder, options);
  window.show();
  window.browser().showFolder(work_folder);
  auto* list = window.findChild<zorvel::FileListView*>("ListView_FileList");
  const std::string wanted = argv[3];
  int row = -1;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i).caption == wanted) row = i;
  }
  if (row < 0) {
    std::fprintf(stderr, "zorvel-screenshot: в списке нет \"%s\"\n", wanted.c_str());
    return 1;
  }
  list->selectRow(row);
  list->setFocus();
  Settle();
  if (!window.grab().save(window_picture)) {
    std::fprintf(stderr, "zorvel-screenshot: не удалось записать \"%s\"\n", argv[4]);
    return 1;
  }

  if (!splash_picture.isEmpty()) {
    zorvel::SplashScreen intro(&window);
    // Caught with its bar on the way.
    intro.findChild<QProgressBar*>("ProgressBar1")->setValue(60);
    intro.show();
    Settle();
    if (!intro.grab().save(splash_picture)) {
      std::fprintf(stderr, "zorvel-screenshot: не удалось записать \"%s\"\n", argv[5]);
      return 1;
    }
  }

  if (argc > 6) {
    window.resize(1060, 640);
    // The wider part of the window to the logs, as an engineer would drag it.
    window.findChild<QSplitter*>("Splitter_Main")->setSizes({300, 750});
    window.findChild<QTabWidget*>("TabWidget_Details")->setCurrentIndex(1);
    zorvel::LogsPanel& logs = window.logs();
    if (!WaitFor([&] { return !logs.loading(); }) || logs.logs() == nullptr) {
      std::fprintf(stderr, "zorvel-screenshot: журналы \"%s\" не прочитаны\n", wanted.c_str());
      return 1;
    }
    const auto& tables = logs.logs()->logs;
    for (std::size_t i = 0; i < tables.size(); ++i) {
      if (tables[i].title == "Перегрузки") logs.selectLog(static_cast<int>(i));
    }
    Settle();
    if (!Save(window, argv[6])) return 1;
  }

  if (argc > 8) {
    const int later = RowOf(*list, argv[7]);
    if (later < 0) return 1;
    list->selectRow(later);
    window.findChild<QAction*>("Action_Compare")->trigger();
    auto* dialog = window.findChild<zorvel::ComparisonDialog*>("Dialog_Compare");
    if (dialog == nullptr || !WaitFor([&] { return !dialog->running(); }) || dialog->comparison() == nullptr) {
      std::fprintf(stderr, "zorvel-screenshot: сравнение \"%s\" не получилось\n", argv[7]);
      return 1;
    }
    if (!Save(*dialog, argv[8])) return 1;
  }
  return 0;
}
