// The window's frame: its size and splitter, what it remembers, its menu and
// keys, the list following its folder, and Qt's own texts in Russian.
#include <QAction>
#include <QDate>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <functional>

#include "base/linked_libraries.h"
#include "base/trace_log.h"
#include "base/version.h"
#include "gui/qt_translations.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

// Adds lookups for the parts of the frame. They go through window_ at each call, so they need an
// open window and, after a second Open(), should be called again rather than kept from before.
class FrameTest : public WindowTest {
 protected:
  QAction* Action(const char* name) const { return Find<QAction>(*window_, name); }
  QSplitter* Splitter() const { return Find<QSplitter>(*window_, "Splitter_Main"); }
  QTreeView* DetailsView() const { return qobject_cast<QTreeView*>(FileList()->currentView()); }
};

TEST_F(FrameTest, DesignSizeIsTheSmallestAndTheListShowsNameAndDate) {
  WriteBytes(work() / "КС-45717 №00001096 06.04.2023 08-31.rpk", "x");
  WriteSettings({});
  MainWindow& w = Open();
  const int menu_height = Find<QMenuBar>(w, "MainMenu")->height();
  // The menu bar's height depends on the style and font, so it is measured and added to the fixed
  // 469 instead of being part of the number.
  EXPECT_EQ(w.minimumSize(), QSize(784, 469 + menu_height));
  EXPECT_EQ(w.size(), w.minimumSize());
  // On the left, the files first and the register's cranes on a tab beside.
  auto* left = Find<QTabWidget>(w, "TabWidget_Left");
  EXPECT_EQ(Splitter()->widget(0), left);
  EXPECT_EQ(left->currentWidget(), Find<QWidget>(w, "Panel_Browser"));
  // A larger minimum hint would let the tab widget push the splitter and widen the window beyond
  // its smallest size.
  EXPECT_LE(left->minimumSizeHint().width(), 296);

  // Both columns in view at the smallest size, a whole date in its column.
  QTreeView* details = DetailsView();
  ASSERT_NE(details, nullptr);
  QHeaderView* header = details->header();
  const int date_end = header->sectionViewportPosition(1) + header->sectionSize(1);
  // The right edge of the date column must lie inside the viewport, otherwise the list would need
  // scrolling sideways to show it.
  EXPECT_LE(date_end, details->viewport()->width());
  EXPECT_GE(header->sectionSize(0), 100);
  // The width needed is measured with the view's own font, so the check holds whatever font the
  // platform supplies.
  EXPECT_GE(header->sectionSize(1), details->fontMetrics().horizontalAdvance("00.00.0000 00:00"));

  // Wider, the window gives the room to the list's names.
  const int name_width = header->sectionSize(0);
  w.resize(1000, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.size(), QSize(1000, 700));
  EXPECT_GT(header->sectionSize(0), name_width);

  // The folder selector shows one folder's name; its tooltip the whole path.
  EXPECT_EQ(DriveSelector()->toolTip().toStdString(), WorkFolderNormalised());
}

TEST_F(FrameTest, PlaceSplitterAndDateColumnAreRemembered) {
  // The geometry is stored as left, top, width and height, separated by semicolons.
  WriteSettings({{kKeyWindowGeometry, "20;30;900;560"}, {kKeyDateColumnWidth, "150"}});
  MainWindow& first = Open();
  EXPECT_EQ(first.geometry(), QRect(20, 30, 900, 560));
  EXPECT_EQ(FileList()->dateColumnWidth(), 150);

  first.setGeometry(40, 50, 960, 600);
  QCoreApplication::processEvents();
  // The two sizes leave out the splitter's handle, so their sum is less than the splitter's width.
  // Keeping that sum in setSizes matters: QSplitter shares out any difference among the panes, and
  // the 350 would not come back exactly.
  const int total = Splitter()->sizes()[0] + Splitter()->sizes()[1];
  Splitter()->setSizes({350, total - 350});
  FileList()->setDateColumnWidth(130);
  // The values are checked after the close, by which time the window must have stored them; the
  // second window then has to come up with the same ones.
  first.close();
  EXPECT_EQ(StoredSetting(kKeyWindowGeometry), "40;50;960;600");
  EXPECT_EQ(StoredSetting(kKeyWindowMaximised), "0");
  EXPECT_EQ(StoredSetting(kKeySplitterSizes), "350;" + std::to_string(total - 350));
  EXPECT_EQ(StoredSetting(kKeyDateColumnWidth), "130");

  MainWindow& again = Open();
  EXPECT_EQ(again.geometry(), QRect(40, 50, 960, 600));
  EXPECT_EQ(Splitter()->sizes(), QList<int>({350, total - 350}));
  EXPECT_EQ(FileList()->dateColumnWidth(), 130);
}

TEST_F(FrameTest, StoredPlaceOffEveryScreenKeepsOnlyTheSizeAndTooSmallIsRaised) {
  // Both halves of the stored value are unusable: no screen reaches 90000, and 500 by 300 is below
  // the minimum. The place is dropped and the size raised.
  WriteSettings({{kKeyWindowGeometry, "90000;90000;500;300"}});
  MainWindow& w = Open();
  // Not smaller than the design, and on a screen.
  EXPECT_EQ(w.size(), w.minimumSize());
  EXPECT_LT(w.geometry().left(), 90000);
}

TEST_F(FrameTest, KeysTriggerTheirActions) {
  // A reading started by its key ends at once: no reader there.
  WriteSettings({{kKeyPorts, (work() / "no-such-port").string()}});
  MainWindow& w = Open();
  Activate();
  struct Case {
    const char* action;
    QKeySequence keys;
  };
  const Case cases[] = {
      {"Action_Read", QKeySequence(Qt::CTRL | Qt::Key_R)}, {"Action_Stop", QKeySequence(Qt::Key_Escape)},
      {"Action_Save", QKeySequence(Qt::CTRL | Qt::Key_S)}, {"Action_Report", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {"Action_Refresh", QKeySequence(Qt::Key_F5)},
  };
  for (const Case& c : cases) {
    QAction* action = Action(c.action);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), c.keys) << c.action;
    // A new spy for each action starts counting at zero, so the 3 expected below is one trigger
    // for each of the three widgets. A disabled action does not trigger, and an edit that kept the
    // keys for itself would leave the count at 2.
    QSignalSpy triggered(action, &QAction::triggered);
    // From the list, the edits' side and the window alike.
    for (QWidget* focus : {static_cast<QWidget*>(FileList()->currentView()),
                           static_cast<QWidget*>(Edit("Edit_K_Marka")), static_cast<QWidget*>(window_.get())}) {
      QTest::keySequence(focus, c.keys);
    }
    EXPECT_EQ(triggered.count(), 3) << c.action;
  }
  // Ctrl+R in the loop really started readings, so the test waits for the last to end before the
  // window goes away.
  ASSERT_TRUE(WaitUntil([&] { return !w.reading().running(); }));
}

TEST_F(FrameTest, KeysDoWhatTheButtonsDoAndOnlyWhenTheyWould) {
  // A file of full size filled with zeros can be loaded as a dump, but its passport is empty,
  // which leads to the missing layout file in the report step below.
  WriteBytes(work() / "a.rpk", std::string(kRpkFileSize, '\0'));
  WriteSettings({{kKeyPorts, (work() / "no-such-port").string()}});
  MainWindow& w = Open();
  Activate();
  QWidget* list = FileList()->currentView();

  // F5 lists a dump that came in.
  WriteBytes(work() / "b.rpk", "x");
  QTest::keyClick(list, Qt::Key_F5);
  EXPECT_GE(RowOf("b.rpk"), 0);

  // Ctrl+E reports the selected dump (here: no layout file for it).
  Select("a.rpk");
  QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
  EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("Нет библиотеки.")))
      << StatusLine()->text().toStdString();
  // A status longer than the line does not widen the window.
  QCoreApplication::processEvents();
  // The window was opened at its smallest size, so any growth caused by the long status text would
  // show here.
  EXPECT_EQ(w.size(), w.minimumSize());

  // Ctrl+S with nothing read saves nothing.
  QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(BrowsingMode());

  // Ctrl+R starts a reading as the button does.
  QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
  // This has to be checked before any waiting: the port does not exist, so the reading ends as
  // soon as events are processed.
  EXPECT_FALSE(BrowsingMode());
  ASSERT_TRUE(WaitUntil([&] { return !w.reading().running(); }));
  EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("ПКД-8 не подключено.")));
}

TEST_F(FrameTest, ButtonsHaveAltLettersAndTooltips) {
  WriteSettings({});
  Open();
  Activate();
  for (const char* name : {"BitBtn_Read_PKD8", "BitBtn_Save", "BitBtn_SendToXcl", "BitBtn_DrvPKD1"}) {
    EXPECT_FALSE(Button(name)->toolTip().isEmpty()) << name;
    // QKeySequence::mnemonic gives an empty sequence for a text without an "&" letter.
    EXPECT_FALSE(QKeySequence::mnemonic(Button(name)->text()).isEmpty()) << name;
  }
  // Alt+Д presses "Драйвер", which, with no installer shipped, explains how
  // the reader is reached.
  const QKeyCombination alt_letter = QKeySequence::mnemonic(Button("BitBtn_DrvPKD1")->text())[0];
  // For letters outside Latin, Qt uses the code of the capital letter as the key, so the Д on the
  // button gives U+0414 although the key event below carries the small letter as its text.
  EXPECT_EQ(alt_letter, QKeyCombination(Qt::AltModifier, Qt::Key(QChar(u'Д').unicode())));
  // A Cyrillic key, which QTest's Latin helpers do not take.
  QTest::sendKeyEvent(QTest::Press, FileList()->currentView(), alt_letter.key(), QString::fromUtf8("д"),
                      Qt::AltModifier);
  // A mnemonic shows the button pressed for a moment before it clicks.
  EXPECT_TRUE(WaitUntil([&] { return desktop_.informations.size() == 1; }, 2000));
}

TEST_F(FrameTest, ModelPicturesAreReachedByTabAndChosenWithSpace) {
  WriteSettings({});
  MainWindow& w = Open();
  Activate();
  std::vector<DeviceModel> chosen;
  QObject::connect(&w.passport(), &PassportPanel::modelPictureClicked,
                   [&](DeviceModel model) { chosen.push_back(model); });
  ClickablePicture* v5c = Picture("Image_V5C");
  // Tab passes over disabled widgets, so without this the button would not be among the stops that
  // the focus goes through.
  Button("BitBtn_Save")->setEnabled(true);  // on the way
  Button("BitBtn_Read_PKD8")->setFocus();
  // The focus moves with each Tab, so the widget that has it is asked for anew every time. The
  // limit of 10 ends the loop if the picture cannot be reached, and the assertion after it then
  // reports that.
  for (int i = 0; i < 10 && QApplication::focusWidget() != v5c; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), v5c);
  QTest::keyClick(v5c, Qt::Key_Space);
  // Exactly one entry also shows that reaching the picture by Tab does not choose it.
  EXPECT_EQ(chosen, std::vector<DeviceModel>{DeviceModel::kV5C});
}

TEST_F(FrameTest, MenuHoldsTheActionsAndAboutListsTheLicences) {
  WriteSettings({});
  MainWindow& w = Open();
  QMenuBar* menu = Find<QMenuBar>(w, "MainMenu");
  QStringList titles;
  for (QAction* each : menu->actions()) titles << each->text().remove('&');
  EXPECT_EQ(titles,
            QStringList({QString::fromUtf8("Файл"), QString::fromUtf8("Реестр"), QString::fromUtf8("Справка")}));
  QStringList items;
  for (QAction* each : Find<QMenu>(w, "Menu_File")->actions()) {
    if (!each->isSeparator()) items << each->text().remove('&');
  }
  EXPECT_EQ(items,
            QString::fromUtf8(
                "Считать с ПКД-8|Стоп|Сохранить|Открыть папку…|Недавние папки|Столбцы списка|Отчет|Сравнить с ...|"
                "Протокол посещения…|Обновить|"
                "Открыть папку отчетов|Выход")
                .split('|'));
  QStringList register_items;
  for (QAction* each : Find<QMenu>(w, "Menu_Register")->actions()) {
    if (!each->isSeparator()) register_items << each->text().remove('&');
  }
  EXPECT_EQ(register_items,
            QString::fromUtf8("Файлы|Краны|Сохранить дамп считывания как…|Добавить папку в реестр…|Настройки реестра…")
                .split('|'));

  TraceFileOptions trace_options;
  trace_options.path = work() / "state" / kTraceFileName;
  TraceFile trace(trace_options);
  ScopedProcessTrace installed(trace);
  Action("Action_About")->trigger();
  auto* about = Find<QDialog>(w, "Form_About");
  ASSERT_NE(about, nullptr);
  const QString text = Find<QTextBrowser>(*about, "Text_Licences")->toPlainText();
  for (const LinkedLibrary& library : kLinkedLibraries) {
    EXPECT_TRUE(text.contains(Q(std::string(library.name)))) << library.name;
    EXPECT_TRUE(text.contains(Q(std::string(library.licence)))) << library.name;
  }
  EXPECT_TRUE(Find<QLabel>(*about, "Label_Version")->text().contains(kVersionText));
  EXPECT_TRUE(
      Find<QLabel>(*about, "Label_TraceFile")->text().contains(Q((work() / "state" / kTraceFileName).string())));
  about->close();

  Action("Action_OpenReportsFolder")->trigger();
  ASSERT_EQ(desktop_.opened.size(), 1u);
  EXPECT_TRUE(desktop_.opened.front().isLocalFile());
  Action("Action_Exit")->trigger();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(FrameTest, ListFollowsTheFolderAndKeepsItsSelection) {
  WriteBytes(work() / "a.rpk", std::string(kRpkFileSize, '\0'));
  WriteSettings({});
  Open();
  Select("a.rpk");
  // The spy is created after Select(), so the selection made by the test is not counted and the
  // count has to stay at 0.
  QSignalSpy selections(&window_->browser(), &BrowserPanel::entrySelectionChanged);
  WriteBytes(work() / "0.rpk", "x");
  // The change in the folder is noticed only while events are processed, hence the wait. The new
  // file sorts before the selected one and moves it from row 1 to row 2, so keeping the row number
  // would select the wrong dump.
  ASSERT_TRUE(WaitUntil([&] { return FileList()->count() == 3; }, 5000));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"..", "0.rpk", "a.rpk"}));
  // The same entry stays selected and nothing is loaded again.
  EXPECT_EQ(FileList()->selectedRow(), RowOf("a.rpk"));
  EXPECT_EQ(selections.count(), 0);

  std::filesystem::remove(work() / "0.rpk");
  ASSERT_TRUE(WaitUntil([&] { return FileList()->count() == 2; }, 5000));
}

TEST_F(FrameTest, NewSelectionClearsTheStatus) {
  WriteBytes(work() / "a.rpk", std::string(kRpkFileSize, '\0'));
  WriteBytes(work() / "gone.rpk", "x");
  std::filesystem::create_directory(work() / "sub");
  WriteSettings({});
  Open();
  // The file goes away after Open() has listed it, so its row can still be selected although
  // nothing is left to read, and the status line has to say so.
  std::filesystem::remove(work() / "gone.rpk");
  Select("gone.rpk");
  EXPECT_FALSE(StatusLine()->text().isEmpty());
  for (const char* entry : {"a.rpk", "sub"}) {
    // A message is set before each selection so that an empty line can only come from that
    // selection, for a dump and for a folder alike.
    window_->showStatus(QString::fromUtf8("Отчет создан."));
    Select(entry);
    EXPECT_TRUE(StatusLine()->text().isEmpty()) << entry << ": " << StatusLine()->text().toStdString();
  }
}

// The menus by keys in either keyboard layout: Alt and the key that carries
// the mnemonic's letter opens its menu whether that key gives Ф or A, a
// letter of an open menu works alike, and F10 goes to the menu bar.
TEST_F(FrameTest, MenusOpenByTheSameKeysInEitherLayout) {
  WriteSettings({});
  MainWindow& w = Open();
  Activate();
  auto* file = Find<QMenu>(w, "Menu_File");
  struct Case {
    const char* how;
    std::function<void()> press;
  };
  const Case cases[] = {
      {"Alt+Ф, Russian layout",
       [&] {
         QTest::sendKeyEvent(QTest::Click, FileList()->currentView(), static_cast<Qt::Key>(0x0424),
                             QString::fromUtf8("ф"), Qt::AltModifier);
       }},
      {"Alt+A, Latin layout", [&] { QTest::keyClick(FileList()->currentView(), Qt::Key_A, Qt::AltModifier); }},
      {"F10", [&] { QTest::keyClick(FileList()->currentView(), Qt::Key_F10); }},
  };
  for (const Case& c : cases) {
    c.press();
    EXPECT_TRUE(WaitUntil([&] { return file->isVisible(); }, 2000)) << c.how;
    file->hide();
    QCoreApplication::processEvents();
  }

  // In the open menu, the key of "О" of "&Отчет" in the Latin layout (J).
  QSignalSpy report(Find<QAction>(w, "Action_Report"), &QAction::triggered);
  QTest::keyClick(FileList()->currentView(), Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(WaitUntil([&] { return file->isVisible(); }, 2000));
  QTest::keyClick(file, Qt::Key_J);
  EXPECT_EQ(report.count(), 1);
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Дамп не выбран: выберите в списке файл регистратора для отчета."));
}

TEST(QtTexts, MessageBoxButtonsAndEditMenusAreRussian) {
  ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));
  // Qt's dialogs write dates and month names in Russian whatever the system's locale.
  EXPECT_EQ(QLocale().language(), QLocale::Russian);
  EXPECT_EQ(QLocale().toString(QDate(2027, 1, 4), "d MMM yyyy"), QString::fromUtf8("4 янв. 2027"));
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), QString::fromUtf8("Отмена"));
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), QString::fromUtf8("Да"));
  EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), QString::fromUtf8("Нет"));
  QLineEdit edit;
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList items;
  for (QAction* each : menu->actions()) items << each->text().remove('&').section('\t', 0, 0);
  EXPECT_TRUE(items.contains(QString::fromUtf8("Копировать"))) << items.join('|').toStdString();
}

}  // namespace
}  // namespace zorvel
