// Process start: the application object, the main window, then the splash,
// and the message loop until the main window closes.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "base/trace_log.h"
#include "base/version.h"
#include "gui/application_look.h"
#include "gui/main_window.h"
#include "gui/qt_translations.h"
#include "gui/register/register_worker.h"
#include "gui/splash_screen.h"
#include "workspace/process_environment.h"
#include "workspace/trace_file_path.h"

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
  zorvel::RussianSystemDates russian_dates;
  ErrorShowingApplication application(argc, argv);
  russian_dates.finish();
  QApplication::setApplicationName(QString::fromUtf8("Обработка информации РП ВИТ-5М"));
  zorvel::SetUpApplicationLook();
  // Without the translation the window's own texts stay Russian; only Qt's
  // buttons and menus would be English.
  (void)zorvel::InstallQtTranslations(application);

  // The program's data are found from its executable, wherever it is started
  // from: beside it in a build or a portable copy, in the XDG folders and
  // <prefix>/share/zorvel when installed.
  zorvel::Result<zorvel::DataLocations> locations = zorvel::LocateProcessData();
  if (!locations) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromStdString(locations.error().message));
    return 1;
  }
  QGuiApplication::setDesktopFileName(QStringLiteral("invalid.zorvel.Zorvel"));

  // The trace support asks for, beside the working copy; --verbose for the
  // detail of every exchange with the reader.
  zorvel::TraceFileOptions trace_options;
  trace_options.path = zorvel::TraceFilePath(*locations);
  if (QApplication::arguments().contains(QStringLiteral("--verbose")))
    trace_options.level = zorvel::TraceLevel::kVerbose;
  trace_options.first_line = std::string("ZORVEL ") + zorvel::kVersionText + ", окно";
  trace_options.on_failure = [](const std::string& message) { std::fprintf(stderr, "zorvel: %s\n", message.c_str()); };
  zorvel::TraceFile trace(std::move(trace_options));
  zorvel::ScopedProcessTrace installed_trace(trace);

  int status = 0;
  {
    zorvel::MainWindow main_window(*locations);
    zorvel::SplashScreen splash(&main_window);
    main_window.setSplashScreen(&splash);
    // The file manager hands over the dump it opens with the program.
    const QStringList arguments = QApplication::arguments().mid(1);
    for (const QString& argument : arguments) {
      if (argument.startsWith(QStringLiteral("--"))) continue;
      main_window.showGivenDump(argument.toStdString());
      break;
    }
    main_window.show();
    status = QApplication::exec();
  }
  // A register query still under way gets a moment to end cleanly (an add
  // committed, a connection closed); one that waits on a server that does
  // not answer does not keep the closed window's process alive. Leaving
  // at once, nothing is torn down under it (the trace writes each line as
  // it comes, so none is lost).
  if (!zorvel::RegisterWorker::WaitForThreadsLetGo(std::chrono::seconds(2))) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
