// Process start: the application object, the main window, then the splash,
// and the message loop until the main window closes.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "gui/application_look.h"
#include "gui/splash_screen.h"
#include "gui/main_window.h"

namespace {

// An error that reaches the event loop is shown, not fatal: the user sees what
// failed and the program goes on.
class TApplication : public QApplication {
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
  TApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8("Обработка информации РП ВИТ-5М"));
  zorvel::SetUpApplicationLook();

  zorvel::TForm_main form_main;
  zorvel::TForm_intro form_intro(&form_main);
  form_main.Form_intro = &form_intro;
  form_main.show();
  return QApplication::exec();
}
