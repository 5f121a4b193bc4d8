// The menu bar and the keys: each action does what its button does, and only
// when that button would (the buttons follow the window's mode).
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <functional>
#include <utility>

#include "gui/about_dialog.h"
#include "gui/browser_panel.h"
#include "gui/desktop.h"
#include "gui/main_window.h"
#include "gui/passport_panel.h"
#include "gui/reading_controller.h"

namespace zorvel {

QAction* MainWindow::addMenuAction(const char* name, const QString& text, const QKeySequence& shortcut,
                                   std::function<void()> act) {
  auto* action = new QAction(text, this);
  action->setObjectName(QString::fromUtf8(name));
  action->setShortcut(shortcut);
  // The keys work wherever the focus is in the window, the menu closed.
  action->setShortcutContext(Qt::WindowShortcut);
  addAction(action);
  connect(action, &QAction::triggered, this, std::move(act));
  return action;
}

void MainWindow::buildMenu() {
  QMenu* file = menu_bar_->addMenu(QString::fromUtf8("&Файл"));
  file->setObjectName("Menu_File");
  QAction* read = addMenuAction("Action_Read", QString::fromUtf8("&Считать с ПКД-8"), QKeySequence(Qt::CTRL | Qt::Key_R),
                                [this] {
                                  // The button stops a running reading; the key
                                  // only starts one.
                                  if (state_ == WindowState::kReading) {
                                    showStatus(QString::fromUtf8("Чтение уже идет. Esc остановит его."));
                                  } else {
                                    onReadClicked();
                                  }
                                });
  QAction* stop = addMenuAction("Action_Stop", QString::fromUtf8("С&топ"), QKeySequence(Qt::Key_Escape),
                                [this] { onStopClicked(); });
  QAction* save = addMenuAction("Action_Save", QString::fromUtf8("Со&хранить"), QKeySequence(Qt::CTRL | Qt::Key_S),
                                [this] {
                                  if (passport_->saveButton()->isEnabled()) onSaveClicked();
                                });
  QAction* report = addMenuAction("Action_Report", QString::fromUtf8("&Отчет"), QKeySequence(Qt::CTRL | Qt::Key_E),
                                  [this] {
                                    if (browser_->reportButton()->isEnabled()) onReportClicked();
                                  });
  QAction* compare = addMenuAction("Action_Compare", QString::fromUtf8("С&равнить с ..."), QKeySequence(Qt::CTRL | Qt::Key_D),
                                   [this] { onCompareClicked(); });
  QAction* refresh = addMenuAction("Action_Refresh", QString::fromUtf8("О&бновить"), QKeySequence(Qt::Key_F5),
                                   [this] { onRefreshClicked(); });
  QAction* reports_folder = addMenuAction("Action_OpenReportsFolder", QString::fromUtf8("Открыть &папку отчетов"), {},
                                          [this] { onOpenReportsFolderClicked(); });
  QAction* exit = addMenuAction("Action_Exit", QString::fromUtf8("&Выход"), {}, [this] { close(); });
  file->addActions({read, stop, save});
  file->addSeparator();
  file->addActions({report, compare, refresh, reports_folder});
  file->addSeparator();
  file->addAction(exit);

  // The menu shows which actions the window's state allows; the keys ask the
  // buttons at the moment they are pressed, so the actions are enabled again
  // once the menu closes.
  connect(file, &QMenu::aboutToShow, this, [this, read, stop, save, report] {
    read->setEnabled(passport_->readButton()->isEnabled() && state_ != WindowState::kReading);
    // Stops a reading, or leaves a stored one after asking whether to save it.
    stop->setEnabled(ControlsIn(state_).stop);
    save->setEnabled(passport_->saveButton()->isEnabled());
    report->setEnabled(browser_->reportButton()->isEnabled());
  });
  connect(file, &QMenu::aboutToHide, this, [read, stop, save, report] {
    for (QAction* action : {read, stop, save, report}) action->setEnabled(true);
  });

  QMenu* help = menu_bar_->addMenu(QString::fromUtf8("Спра&вка"));
  help->setObjectName("Menu_Help");
  help->addAction(addMenuAction("Action_About", QString::fromUtf8("&О программе"), {}, [this] { onAboutClicked(); }));
}

void MainWindow::onRefreshClicked() { browser_->refreshFileList(); }

void MainWindow::onAboutClicked() {
  auto* about = new AboutDialog(this);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->open();
}

}  // namespace zorvel
