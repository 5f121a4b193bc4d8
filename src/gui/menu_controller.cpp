#include "gui/menu_controller.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <utility>

#include "gui/about_dialog.h"
#include "gui/browser_panel.h"
#include "gui/folder_controller.h"
#include "gui/logs_controller.h"
#include "gui/passport_panel.h"
#include "gui/reading_controller.h"
#include "gui/report_controller.h"
#include "gui/widgets/file_list_view.h"
#include "gui/window_frame.h"

namespace zorvel {

MenuController::MenuController(WindowFrame& frame, QMenuBar& menu_bar, BrowserPanel& browser, PassportPanel& passport,
                               ReadingController& reading, ReportController& report, LogsController& logs,
                               FolderController& folders, QObject* parent)
    : QObject(parent), frame_(frame), window_(*frame.frameWidget()) {
  QMenu* file = menu_bar.addMenu(QString::fromUtf8("&Файл"));
  file->setObjectName("Menu_File");
  QAction* read = addAction("Action_Read", QString::fromUtf8("&Считать с ПКД-8"), QKeySequence(Qt::CTRL | Qt::Key_R),
                            [this, &reading] {
                              // The button stops a running reading; the key
                              // only starts one.
                              if (frame_.state() == WindowState::kReading) {
                                frame_.showStatus(QString::fromUtf8("Чтение уже идет. Esc остановит его."));
                              } else {
                                reading.readClicked();
                              }
                            });
  QAction* stop = addAction("Action_Stop", QString::fromUtf8("С&топ"), QKeySequence(Qt::Key_Escape),
                            [&reading] { reading.stopClicked(); });
  QAction* save = addAction("Action_Save", QString::fromUtf8("Со&хранить"), QKeySequence(Qt::CTRL | Qt::Key_S),
                            [&passport, &reading] {
                              if (passport.saveButton()->isEnabled()) reading.saveClicked();
                            });
  QAction* make_report =
      addAction("Action_Report", QString::fromUtf8("&Отчет"), QKeySequence(Qt::CTRL | Qt::Key_E), [&browser, &report] {
        if (browser.reportButton()->isEnabled()) report.reportClicked();
      });
  QAction* compare = addAction("Action_Compare", QString::fromUtf8("С&равнить с ..."),
                               QKeySequence(Qt::CTRL | Qt::Key_D), [&logs] { logs.compareSelected(); });
  QAction* refresh = addAction("Action_Refresh", QString::fromUtf8("О&бновить"), QKeySequence(Qt::Key_F5),
                               [&browser] { browser.refreshFileList(); });
  QAction* reports_folder = addAction("Action_OpenReportsFolder", QString::fromUtf8("Открыть &папку отчетов"), {},
                                      [&report] { report.openReportsFolder(); });
  QAction* open_folder = addAction("Action_OpenFolder", QString::fromUtf8("От&крыть папку…"),
                                   QKeySequence(Qt::CTRL | Qt::Key_O), [&folders] { folders.openFolderDialog(); });
  QAction* exit = addAction("Action_Exit", QString::fromUtf8("&Выход"), {}, [this] { window_.close(); });
  file->addActions({read, stop, save});
  file->addSeparator();
  file->addAction(open_folder);
  QMenu* recent = file->addMenu(QString::fromUtf8("&Недавние папки"));
  recent->setObjectName("Menu_RecentFolders");
  connect(recent, &QMenu::aboutToShow, this, [recent, &folders] { folders.fillRecentMenu(recent); });
  // The header's menu of the list, for the keyboard too.
  QMenu* columns = file->addMenu(QString::fromUtf8("Сто&лбцы списка"));
  columns->setObjectName("Menu_ListColumns");
  connect(columns, &QMenu::aboutToShow, this, [columns, &browser] { browser.fileList()->fillColumnMenu(columns); });
  file->addSeparator();
  file->addActions({make_report, compare, refresh, reports_folder});
  file->addSeparator();
  file->addAction(exit);

  // The menu shows which actions the window's state allows; the keys ask the
  // buttons at the moment they are pressed, so the actions are enabled again
  // once the menu closes.
  connect(file, &QMenu::aboutToShow, this, [this, &browser, &passport, read, stop, save, make_report] {
    read->setEnabled(passport.readButton()->isEnabled() && frame_.state() != WindowState::kReading);
    // Stops a reading, or leaves a stored one after asking whether to save it.
    stop->setEnabled(ControlsIn(frame_.state()).stop);
    save->setEnabled(passport.saveButton()->isEnabled());
    make_report->setEnabled(browser.reportButton()->isEnabled());
  });
  connect(file, &QMenu::aboutToHide, this, [read, stop, save, make_report] {
    for (QAction* action : {read, stop, save, make_report}) action->setEnabled(true);
  });

  QMenu* help = menu_bar.addMenu(QString::fromUtf8("Спра&вка"));
  help->setObjectName("Menu_Help");
  help->addAction(addAction("Action_About", QString::fromUtf8("&О программе"), {}, [this] { showAbout(); }));
}

QAction* MenuController::addAction(const char* name, const QString& text, const QKeySequence& shortcut,
                                   std::function<void()> act) {
  auto* action = new QAction(text, &window_);
  action->setObjectName(QString::fromUtf8(name));
  action->setShortcut(shortcut);
  // The keys work wherever the focus is in the window, the menu closed.
  action->setShortcutContext(Qt::WindowShortcut);
  window_.addAction(action);
  connect(action, &QAction::triggered, this, std::move(act));
  return action;
}

void MenuController::showAbout() {
  auto* about = new AboutDialog(&window_);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->open();
}

}  // namespace zorvel
