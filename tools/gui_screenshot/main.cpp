// zorvel-screenshot PROGRAM_FOLDER WORK_FOLDER DUMP_NAME WINDOW.png [SPLASH.png]
//
// Builds the main window in PROGRAM_FOLDER, shows WORK_FOLDER, selects the dump
// DUMP_NAME as a click would and saves the window's picture. The settings file
// is not touched: the window is not closed, so nothing is written back.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <cstdio>
#include <filesystem>

#include "gui/application_look.h"
#include "gui/splash_screen.h"
#include "gui/main_window.h"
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
  // Every path is taken from where the tool was started, before it moves into
  // the program folder.
  const std::string work_folder = std::filesystem::absolute(argv[2]).lexically_normal().string();
  const QString window_picture = QString::fromStdString(std::filesystem::absolute(argv[4]).string());
  const QString splash_picture = argc > 5 ? QString::fromStdString(std::filesystem::absolute(argv[5]).string()) : QString();
  std::error_code ec;
  std::filesystem::current_path(argv[1], ec);
  if (ec) {
    std::fprintf(stderr, "zorvel-screenshot: нет папки \"%s\"\n", argv[1]);
    return 1;
  }
  zorvel::MainWindowOptions options;
  options.show_splash = false;
  zorvel::TForm_main window(options);
  window.show();
  window.WorkFolder = work_folder;
  window.FillDriveList(window.WorkFolder);
  const std::string wanted = argv[3];
  int row = -1;
  for (int i = 0; i < window.ListView_FileList->Count(); ++i) {
    if (window.ListView_FileList->Item(i).caption == wanted) row = i;
  }
  if (row < 0) {
    std::fprintf(stderr, "zorvel-screenshot: в списке нет \"%s\"\n", wanted.c_str());
    return 1;
  }
  window.ListView_FileList->Select(row);
  window.ListView_FileList->setFocus();
  Settle();
  if (!window.grab().save(window_picture)) {
    std::fprintf(stderr, "zorvel-screenshot: не удалось записать \"%s\"\n", argv[4]);
    return 1;
  }

  if (!splash_picture.isEmpty()) {
    zorvel::TForm_intro intro(&window);
    intro.ProgressBar1->setValue(60);
    intro.show();
    Settle();
    if (!intro.grab().save(splash_picture)) {
      std::fprintf(stderr, "zorvel-screenshot: не удалось записать \"%s\"\n", argv[5]);
      return 1;
    }
  }
  return 0;
}
