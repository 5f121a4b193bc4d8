/*
 * Builds the menu bar once, in the constructor, and afterwards runs only through the handlers it
 * has connected. Each action is created by one helper, which ties it to the window as well as
 * letting it sit in a menu, so key and menu entry share one object and one enabled state. Handlers
 * look at the window's state, the buttons and the active view when they are triggered, then pass
 * the work to a panel or controller. Some entries of the file menu are greyed while it is open and
 * enabled again when it hides.
 */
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
#include "gui/protocol_controller.h"
#include "gui/reading_controller.h"
#include "gui/register_controller.h"
#include "gui/report_controller.h"
#include "gui/widgets/file_list_view.h"
#include "gui/window_frame.h"

namespace zorvel {

// The frame must already have its widget here, since the pointer is dereferenced in the
// initialiser list. The handlers capture the panels and controllers by reference and use them long
// after the constructor has returned.
MenuController::MenuController(WindowFrame& frame, QMenuBar& menu_bar, BrowserPanel& browser, PassportPanel& passport,
                               ReadingController& reading, ReportController& report, LogsController& logs,
                               FolderController& folders, RegisterController& cranes, ProtocolController& protocol,
                               std::function<void()> show_files, std::function<void()> show_cranes, QObject* parent)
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
  // The result of stopImport decides who gets the key: true ends the press there, false passes it
  // on to the reading. One press therefore never stops both.
  QAction* stop =
      addAction("Action_Stop", QString::fromUtf8("С&топ"), QKeySequence(Qt::Key_Escape), [&reading, &cranes] {
        // An import into the register is the long work Esc stops first.
        if (!cranes.stopImport()) reading.stopClicked();
      });
  // The action itself is enabled whenever the menu is closed, so the handler has to ask the
  // button. Without this test Ctrl+S would reach saveClicked in states where the button is off.
  QAction* save = addAction("Action_Save", QString::fromUtf8("Со&хранить"), QKeySequence(Qt::CTRL | Qt::Key_S),
                            [&passport, &reading] {
                              if (passport.saveButton()->isEnabled()) reading.saveClicked();
                            });
  QAction* make_report = addAction("Action_Report", QString::fromUtf8("&Отчет"), QKeySequence(Qt::CTRL | Qt::Key_E),
                                   [&browser, &report, &cranes] {
                                     // Of what the view on the left has chosen: a file or a reading of the register.
                                     if (!browser.reportButton()->isEnabled()) return;
                                     // Which view is active is asked at each press, not when the
                                     // menu is built, so the same key follows the user from one
                                     // view to the other.
                                     if (cranes.viewActive()) {
                                       cranes.reportChosen();
                                     } else {
                                       report.reportClicked();
                                     }
                                   });
  // No button is asked here and the menu does not grey this entry; both branches leave it to the
  // called controller to deal with a missing selection.
  QAction* compare = addAction("Action_Compare", QString::fromUtf8("С&равнить с ..."),
                               QKeySequence(Qt::CTRL | Qt::Key_D), [&logs, &cranes] {
                                 if (cranes.viewActive()) {
                                   cranes.compareWithPrevious();
                                 } else {
                                   logs.compareSelected();
                                 }
                               });
  QAction* visit_protocol =
      addAction("Action_Protocol", QString::fromUtf8("Протокол посещен&ия…"), QKeySequence(Qt::CTRL | Qt::Key_P),
                [&protocol] { protocol.protocolOfSelected(); });
  QAction* refresh =
      addAction("Action_Refresh", QString::fromUtf8("О&бновить"), QKeySequence(Qt::Key_F5), [&browser, &cranes] {
        if (cranes.viewActive()) {
          cranes.reload();
        } else {
          browser.refreshFileList();
        }
      });
  // An empty key sequence means no shortcut: this action is reached through the menu only.
  QAction* reports_folder = addAction("Action_OpenReportsFolder", QString::fromUtf8("Открыть &папку отчетов"), {},
                                      [&report] { report.openReportsFolder(); });
  QAction* open_folder = addAction("Action_OpenFolder", QString::fromUtf8("От&крыть папку…"),
                                   QKeySequence(Qt::CTRL | Qt::Key_O), [&folders] { folders.openFolderDialog(); });
  // close() sends the window a close event, which the window may refuse; quitting the application
  // directly would pass that by.
  QAction* exit = addAction("Action_Exit", QString::fromUtf8("&Выход"), {}, [this] { window_.close(); });
  file->addActions({read, stop, save});
  file->addSeparator();
  file->addAction(open_folder);
  QMenu* recent = file->addMenu(QString::fromUtf8("&Недавние папки"));
  recent->setObjectName("Menu_RecentFolders");
  // The submenu is filled when it is about to open, not here, so it can show the folders known at
  // that moment.
  connect(recent, &QMenu::aboutToShow, this, [recent, &folders] { folders.fillRecentMenu(recent); });
  // The header's menu of the list, for the keyboard too.
  QMenu* columns = file->addMenu(QString::fromUtf8("Сто&лбцы списка"));
  columns->setObjectName("Menu_ListColumns");
  connect(columns, &QMenu::aboutToShow, this, [columns, &browser] { browser.fileList()->fillColumnMenu(columns); });
  file->addSeparator();
  file->addActions({make_report, compare, visit_protocol, refresh, reports_folder});
  file->addSeparator();
  file->addAction(exit);

  // The menu shows which actions the window's state allows; the keys ask the
  // buttons at the moment they are pressed, so the actions are enabled again
  // once the menu closes.
  connect(file, &QMenu::aboutToShow, this, [this, &browser, &passport, read, stop, save, make_report] {
    // The reading button also serves to stop, so its being enabled is not enough: during a reading
    // this entry is greyed although the button can still be pressed.
    read->setEnabled(passport.readButton()->isEnabled() && frame_.state() != WindowState::kReading);
    // Stops a reading, or leaves a stored one after asking whether to save it.
    stop->setEnabled(ControlsIn(frame_.state()).stop);
    save->setEnabled(passport.saveButton()->isEnabled());
    make_report->setEnabled(browser.reportButton()->isEnabled());
  });
  // A disabled QAction ignores its shortcut too. If Save was greyed when the menu opened and
  // stayed so, Ctrl+S would remain dead after a later reading until the menu was opened again. The
  // list must match the actions greyed on opening.
  connect(file, &QMenu::aboutToHide, this, [read, stop, save, make_report] {
    for (QAction* action : {read, stop, save, make_report}) action->setEnabled(true);
  });

  QMenu* register_menu = menu_bar.addMenu(QString::fromUtf8("&Реестр"));
  register_menu->setObjectName("Menu_Register");
  // The two view callbacks are moved into their actions, so the parameters must not be used after
  // this. Both must hold something callable: an empty std::function throws when the action is
  // triggered.
  register_menu->addAction(addAction("Action_ShowFiles", QString::fromUtf8("&Файлы"),
                                     QKeySequence(Qt::CTRL | Qt::Key_1), std::move(show_files)));
  register_menu->addAction(addAction("Action_ShowCranes", QString::fromUtf8("&Краны"),
                                     QKeySequence(Qt::CTRL | Qt::Key_2), std::move(show_cranes)));
  register_menu->addSeparator();
  register_menu->addAction(addAction("Action_SaveReadingAs", QString::fromUtf8("&Сохранить дамп считывания как…"),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                     [&cranes] { cranes.saveChosenAs(); }));
  register_menu->addAction(addAction("Action_AddFolder", QString::fromUtf8("&Добавить папку в реестр…"), {},
                                     [&cranes] { cranes.addFolder(); }));
  register_menu->addAction(addAction("Action_RegisterSettings", QString::fromUtf8("&Настройки реестра…"), {},
                                     [&cranes] { cranes.chooseRegister(); }));

  QMenu* help = menu_bar.addMenu(QString::fromUtf8("Спра&вка"));
  help->setObjectName("Menu_Help");
  help->addAction(addAction("Action_About", QString::fromUtf8("&О программе"), {}, [this] { showAbout(); }));
}

// Creates an action owned by the window, while the controller is the context of its connection. If
// the controller goes first, the connection goes with it and the action does nothing, instead of
// calling into a destroyed object. The returned pointer is for placing the action in a menu, not
// for deleting.
QAction* MenuController::addAction(const char* name, const QString& text, const QKeySequence& shortcut,
                                   std::function<void()> act) {
  auto* action = new QAction(text, &window_);
  action->setObjectName(QString::fromUtf8(name));
  action->setShortcut(shortcut);
  // The keys work wherever the focus is in the window, the menu closed.
  action->setShortcutContext(Qt::WindowShortcut);
  // A shortcut is live only for an action that belongs to a widget; adding it to the window gives
  // the key its place independently of the menu.
  window_.addAction(action);
  connect(action, &QAction::triggered, this, std::move(act));
  return action;
}

// open() returns at once and leaves the dialog modal to the window, so it has to live on the heap.
// It deletes itself when closed, and as a child of the window it cannot outlive it.
void MenuController::showAbout() {
  auto* about = new AboutDialog(&window_);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->open();
}

}  // namespace zorvel
