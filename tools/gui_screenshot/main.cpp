// zorvel-screenshot PROGRAM_FOLDER WORK_FOLDER DUMP_NAME WINDOW.png [SPLASH.png]
//
// Builds the main window in PROGRAM_FOLDER, shows WORK_FOLDER, selects the dump
// DUMP_NAME as a click would and saves the window's picture. The settings file
// is not touched: the window is not closed, so nothing is written back.
#include <QApplication>
#include <QProgressBar>
#include <cstdio>
#include <filesystem>

#include "gui/application_look.h"
#include "gui/browser_panel.h"
#include "gui/main_window.h"
#include "gui/splash_screen.h"
#include "gui/widgets/file_list_view.h"

namespace {

void Settle() {
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  zorvel::SetUpApplicationLook();
  if (argc < 5) {
    std::fprintf(stderr, "zorvel-screenshot PROGRAM_FOLDER WORK_FOLDER DUMP_NAME WINDOW.png [SPLASH.png]\n");
    return 2;
  }
  // Every path is taken from where the tool was started.
  const std::filesystem::path program_folder = std::filesystem::absolute(argv[1]).lexically_normal();
  const std::string work_folder = std::filesystem::absolute(argv[2]).lexically_normal().string();
  const QString window_picture = QString::fromStdString(std::filesystem::absolute(argv[4]).string());
  const QString splash_picture = argc > 5 ? QString::fromStdString(std::filesystem::absolute(argv[5]).string()) : QString();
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
  return 0;
}
