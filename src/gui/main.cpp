// Process start: the application object, the main window, then the splash,
// and the message loop until the main window closes.
#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <filesystem>
#include <system_error>

#include "gui/application_look.h"
#include "gui/main_window.h"
#include "gui/splash_screen.h"

namespace {

// An error that reaches the event loop is shown, not fatal: the user sees what
// failed and the program goes on.
class ErrorShowingApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      QMessageBox::critical(activeWindow(), applicationName(), QString::fromUtf8(error.what()));
    } catch (...) {
      QMessageBox::critical(activeWindow(), applicationName(), QString());
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  ErrorShowingApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8("Обработка информации РП ВИТ-5М"));
  zorvel::SetUpApplicationLook();

  // The program folder is the folder the program is started from (the run
  // script starts it in build/program), not the executable's.
  std::error_code ec;
  const std::filesystem::path program_folder = std::filesystem::current_path(ec);

  zorvel::MainWindow main_window(program_folder);
  zorvel::SplashScreen splash(&main_window);
  main_window.setSplashScreen(&splash);
  main_window.show();
  return QApplication::exec();
}
