// Start-up, settings, splash and closing of the main window.
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <QComboBox>
#include <QDir>
#include <QTest>

#include "base/version.h"
#include "dump/device_model.h"
#include "gui/splash_screen.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

// WriteSettings({}) still leaves a settings file behind, with the fixture's work() as the working
// folder. That differs from a first start, where the window falls back to the program folder.
TEST_F(WindowTest, AfterConstructionThePanelIsEmptyReadOnlyAndInBrowsingMode) {
  WriteSettings({});
  // Taken before Open(), because the comparison below means nothing once the window has been
  // built.
  const std::filesystem::path started_in = std::filesystem::current_path();
  MainWindow& w = Open();
  // The program folder is passed in; building the window moves nowhere.
  EXPECT_EQ(std::filesystem::current_path(), started_in);

  // The numbers come from the version constants, so raising the version does not break this check.
  EXPECT_EQ(w.windowTitle(), QString("ZORVL v %1.%2 - ").arg(kVersionMajor).arg(kVersionMinor) +
                                 QString::fromUtf8("Анализ регистратора параметров ВИТ-5"));
  // The design's working area, below the menu bar, is where the window starts.
  EXPECT_EQ(w.size(), QSize(784, 469 + Find<QWidget>(w, "MainMenu")->height()));

  for (QLineEdit* edit : w.passport().allEdits()) {
    EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
  }
  for (const std::string& field : Fields()) EXPECT_TRUE(field.empty());
  // Layout lines appear with a report run. Before the first run there are none, whether or not a
  // layout is installed.
  EXPECT_TRUE(w.report().layoutLines().empty());
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Выбрать файл"));
  EXPECT_EQ(ProgressBar()->value(), 0);
  EXPECT_EQ(ProgressBar()->maximum(), 100);
  // Plain pictures: ВИТ-5М 6, ВИТ-5Б 4, ВИТ-5С 2, ВИТ-3 0.
  EXPECT_EQ(Picture("Image_V5M")->imageIndex(), 6);
  EXPECT_EQ(Picture("Image_V5B")->imageIndex(), 4);
  EXPECT_EQ(Picture("Image_V5C")->imageIndex(), 2);
  EXPECT_EQ(Picture("Image_V3")->imageIndex(), 0);

  // Browsing mode as the buttons show it: a reading and the driver are on offer, saving is not.
  EXPECT_TRUE(BrowsingMode());
  EXPECT_TRUE(Button("BitBtn_Read_PKD8")->isEnabled());
  EXPECT_TRUE(Button("BitBtn_DrvPKD1")->isEnabled());
  EXPECT_FALSE(Button("BitBtn_Save")->isEnabled());
}

// The tag ties an edit's object name to PassportEdit(tag). The tags run from 1 to 16 without a
// gap, and the report test walks the same range, so a new edit or a renumbering has to be carried
// into both places.
TEST_F(WindowTest, PassportEditsCarryTheirTagsLimitsAndNames) {
  struct Expected {
    const char* name;
    int tag;
    // QLineEdit counts characters here, not UTF-8 bytes: a Cyrillic letter uses up one of the 19,
    // not two.
    int max_length;
  };
  const Expected table[] = {
      {"Edit_O_Ver", 1, 10},   {"Edit_O_Marka", 2, 14}, {"Edit_O_ZN", 3, 7},        {"Edit_O_Date", 4, 10},
      {"Edit_K_Marka", 5, 19}, {"Edit_K_ZN", 6, 19},    {"Edit_K_RN", 7, 19},       {"Edit_K_God", 8, 4},
      {"Edit_K_A", 9, 2},      {"Edit_K_Izg", 10, 149}, {"Edit_K_Vlad", 11, 149},   {"Edit_CO_Org", 12, 149},
      {"Edit_CO_FIO", 13, 49}, {"Edit_CO_NUd", 14, 19}, {"Edit_CO_DateUd", 15, 10}, {"Edit_CO_DataSchit", 16, 16},
  };
  MainWindow& w = Open();
  for (const Expected& e : table) {
    // The lookup goes by object name and type together, so a renamed widget gives null. The ASSERT
    // then ends the whole test before the pointer is used.
    auto* edit = w.findChild<QLineEdit*>(e.name);
    ASSERT_NE(edit, nullptr) << e.name;
    EXPECT_EQ(edit, PassportEdit(e.tag)) << e.name;
    // A Qt property that was never set reads as 0 through toInt(). No row expects 0, so a
    // forgotten tag fails here.
    EXPECT_EQ(edit->property("Tag").toInt(), e.tag) << e.name;
    EXPECT_EQ(edit->maxLength(), e.max_length) << e.name;
  }
  // For these only the presence under the name is checked. The other tests find their buttons and
  // pictures by the same names, so a rename in the window shows up here first.
  for (const char* name :
       {"ComboBoxEx_Driver", "ListView_FileList", "BitBtn_DrvPKD1", "BitBtn_SendToXcl", "BitBtn_Read_PKD8",
        "BitBtn_Save", "Edit_FileName", "Panel_Type", "Image_V5M", "Image_V5B", "Image_V5C", "Image_V3", "Image_Post",
        "Image_Internet", "Label_Status", "ProgressBar_Main", "BitBtn_vsIcon", "BitBtn_vsList", "BitBtn_vsReport"}) {
    EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;
  }
  // The captions as shown; "&" marks the Alt-letter and is not shown.
  EXPECT_EQ(Button("BitBtn_DrvPKD1")->text().remove('&'), QString::fromUtf8(" Драйвер"));
  // text() returns a copy, so removing the "&" leaves the button itself and its Alt-letter
  // untouched.
  EXPECT_EQ(Button("BitBtn_SendToXcl")->text().remove('&'), QString::fromUtf8("Создать отчет"));
  EXPECT_EQ(Button("BitBtn_Read_PKD8")->text().remove('&'), QString::fromUtf8("ПКД-8"));
  EXPECT_EQ(Button("BitBtn_Save")->text().remove('&'), QString::fromUtf8("Сохранить"));
}

// No WriteSettings here: the missing settings file is the case under test, and adding the call
// would turn it into an ordinary start.
TEST_F(WindowTest, FirstStartWithoutSettingsUsesDefaultsAndWritesThemAtClose) {
  MainWindow& w = Open();
  EXPECT_EQ(FileList()->viewStyle(), ViewStyle::kReport);
  EXPECT_EQ(w.programFolder(), program());
  EXPECT_EQ(w.browser().workFolder(), NormaliseFolderPath(program().string()));

  // The settings are looked at only after close(), since closing is what writes them. The details
  // view is stored as "3".
  w.close();
  EXPECT_EQ(StoredSetting(kKeyViewStyle), "3");
  EXPECT_EQ(StoredSetting(kKeyWorkFolder), NormaliseFolderPath(program().string()));
  // Closing also takes the window out of browsing mode.
  EXPECT_FALSE(BrowsingMode());
}

// What is written back is the style on screen, not the text that was read. So "17" is shown as
// details and comes back as "3", while "2" is shown as a list and stays "2".
TEST_F(WindowTest, StoredViewStyleIsAppliedByItsRuleAndWrittenBack) {
  struct Case {
    const char* stored;
    ViewStyle shown;
    const char* written;
  };
  // 1 (small icons) and unknown values keep the design's details view.
  for (const Case& c :
       {Case{"0", ViewStyle::kIcon, "0"}, Case{"1", ViewStyle::kReport, "3"}, Case{"2", ViewStyle::kList, "2"},
        Case{"3", ViewStyle::kReport, "3"}, Case{"17", ViewStyle::kReport, "3"}}) {
    // Must come before Open(): each pass needs a new window that starts from this row's value.
    WriteSettings({{kKeyViewStyle, c.stored}});
    MainWindow& w = Open();
    EXPECT_EQ(FileList()->viewStyle(), c.shown) << c.stored;
    EXPECT_EQ(w.browser().workFolder(), WorkFolderNormalised());
    w.close();
    EXPECT_EQ(StoredSetting(kKeyViewStyle), c.written) << c.stored;
  }
}

// Two choices in a row: the last one counts, so the icon view goes to the file as "0" and the
// list's "2" does not.
TEST_F(WindowTest, ViewStyleButtonsChooseTheStyleThatClosingStores) {
  WriteSettings({});
  MainWindow& w = Open();
  Button("BitBtn_vsList")->click();
  EXPECT_EQ(FileList()->viewStyle(), ViewStyle::kList);
  Button("BitBtn_vsIcon")->click();
  EXPECT_EQ(FileList()->viewStyle(), ViewStyle::kIcon);
  w.close();
  EXPECT_EQ(StoredSetting(kKeyViewStyle), "0");
}

// The "gone" folder is never created. The fallback is lasting: closing stores the root over the
// vanished path, so the next start does not try the old folder again.
TEST_F(WindowTest, VanishedWorkingFolderFallsBackToTheSystemRootWhichIsSaved) {
  WriteSettings({{kKeyWorkFolder, (work() / "gone").string()}});
  MainWindow& w = Open();
  EXPECT_EQ(w.browser().workFolder(), kSystemVolumeRoot);
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Выбрать файл"));
  w.close();
  EXPECT_EQ(StoredSetting(kKeyWorkFolder), kSystemVolumeRoot);
}

// One obstacle makes both ends fail. The failed read at start-up goes to the status line, the
// failed write at closing to an error box, and close() still returns true.
TEST_F(WindowTest, UnwritableSettingsAreReportedAndTheWindowStillCloses) {
  // A folder in the settings file's place can be neither read nor replaced.
  std::filesystem::create_directory(SettingsPath(program()));
  MainWindow& w = Open();
  EXPECT_TRUE(StatusLine()->text().contains("ZorvelXL.ini"));
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.isVisible());
  // Exactly one error: the box from closing. A start-up failure that also raised a box would make
  // it two.
  ASSERT_EQ(desktop_.errors.size(), 1u);
  EXPECT_TRUE(desktop_.errors[0].contains("ZorvelXL.ini")) << desktop_.errors[0].toStdString();
}

// desktop_ stands in for the system and records what would have been opened, started or asked, so
// no mail program, browser or installer runs. Its lists keep growing through the test, and the
// expected sizes are running totals.
TEST_F(WindowTest, LinksAndDriverInstallerGoToTheDesktop) {
  WriteSettings({{kKeyMail, "service@example.invalid"}});
  std::filesystem::create_directories(program() / "Driver");
  WriteBytes(program() / "Driver/Driver_Setup.exe", "MZ");
  Open();
  QTest::mouseClick(Picture("Image_Post"), Qt::LeftButton);
  QTest::mouseClick(Picture("Image_Internet"), Qt::LeftButton);
  ASSERT_EQ(desktop_.opened.size(), 2u);
  EXPECT_EQ(desktop_.opened[0], QUrl("mailto:service@example.invalid"));
  EXPECT_EQ(desktop_.opened[1], QUrl("http://www.zorvel.invalid/Libr/biblio_po.htm"));

  // Cancelled at the warning: nothing is started, and the opened list keeps its two links.
  desktop_.confirm_answer = false;
  Button("BitBtn_DrvPKD1")->click();
  ASSERT_EQ(desktop_.warnings.size(), 1u);
  EXPECT_EQ(desktop_.warnings[0], QString::fromUtf8("Внимание!|ПКД-8 должно быть отключено от компьютера!"));
  EXPECT_TRUE(desktop_.started.empty());
  EXPECT_EQ(desktop_.opened.size(), 2u);

  // OK: the installer below the program folder, which is not the executable's.
  desktop_.confirm_answer = true;
  Button("BitBtn_DrvPKD1")->click();
  ASSERT_EQ(desktop_.opened.size(), 3u);
  EXPECT_EQ(desktop_.opened[2], QUrl::fromLocalFile(Q((program() / "Driver/Driver_Setup.exe").string())));
  // The installer was written without the execute permission that the next test sets, and it goes
  // to the shell without a direct start being tried.
  EXPECT_TRUE(desktop_.started.empty());
}

// The three clicks go down a ladder: direct start, then the shell, then the status line. Each step
// is reached only when the one before has failed.
TEST_F(WindowTest, AnInstallerTheSystemWillNotStartGoesToTheShellAndAFailureIsSaid) {
  const std::filesystem::path installer = program() / "Driver/Driver_Setup.exe";
  std::filesystem::create_directories(installer.parent_path());
  WriteBytes(installer, "MZ");
  // The execute permission is what makes the direct start the first choice.
  std::filesystem::permissions(installer, std::filesystem::perms::owner_all);
  WriteSettings({});
  Open();
  const QUrl url = QUrl::fromLocalFile(Q(installer.string()));

  // Started directly: the shell is not asked.
  Button("BitBtn_DrvPKD1")->click();
  EXPECT_EQ(desktop_.started.size(), 1u);
  EXPECT_TRUE(desktop_.opened.empty());

  // Refused (an installer that wants administrator rights): the shell asks for them.
  desktop_.start_succeeds = false;
  Button("BitBtn_DrvPKD1")->click();
  // A refused start is recorded too, so the count is of attempts: 2 after the second click, though
  // only the first succeeded.
  EXPECT_EQ(desktop_.started.size(), 2u);
  ASSERT_EQ(desktop_.opened.size(), 1u);
  EXPECT_EQ(desktop_.opened[0], url);

  // start_succeeds is still false from the step above, so now both ways fail and only the status
  // line is left to tell the user.
  desktop_.open_succeeds = false;
  Button("BitBtn_DrvPKD1")->click();
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("Не удалось запустить установщик драйвера")))
      << StatusLine()->text().toStdString();
}

TEST_F(WindowTest, WithoutAnInstallerTheDriverButtonExplainsHowTheReaderIsReached) {
  struct Case {
    SerialGroupMembership membership;
    const char* expected;
  };
  // The second and third rows differ only in the last flag. With it set the advice is to log in
  // again; without it, the command that adds the user to the group.
  const Case cases[] = {
      {{"ivan", true, true, true}, "пользователь ivan в нее входит"},
      {{"ivan", true, false, true}, "после нового входа"},
      {{"ivan", true, false, false}, "sudo usermod -aG dialout ivan"},
      {{"ivan", false, false, false}, "Группы dialout в системе нет"},
  };
  for (const Case& c : cases) {
    MainWindowOptions options;
    // The capture copies the row's membership, so the callback does not depend on the loop
    // variable when the click asks for it.
    options.serial_group = [m = c.membership] { return m; };
    options.list_ports = [] { return std::vector<std::string>{"/dev/ttyUSB0"}; };
    Open(options);
    // Messages from the earlier rows would otherwise add up, and the size check below expects just
    // this click's one.
    desktop_.informations.clear();
    Button("BitBtn_DrvPKD1")->click();
    // No installer question: there is nothing to install.
    EXPECT_TRUE(desktop_.warnings.empty());
    ASSERT_EQ(desktop_.informations.size(), 1u);
    const QString help = desktop_.informations[0];
    EXPECT_TRUE(help.contains("/dev/ttyUSB") && help.contains("/dev/ttyACM")) << help.toStdString();
    EXPECT_TRUE(help.contains(QString::fromUtf8(c.expected))) << help.toStdString();
    EXPECT_TRUE(help.contains(QString::fromUtf8("найдены порты: /dev/ttyUSB0"))) << help.toStdString();
  }
}

TEST_F(WindowTest, WhereTheSystemNeedsTheInstallerTheDriverButtonNamesTheMissingFile) {
  MainWindowOptions options;
  options.serial_group = [] {
    SerialGroupMembership anyone;
    // With this flag off, access to ports does not depend on a group, so the help must name the
    // missing installer and leave "dialout" out, as the last check demands.
    anyone.ports_by_group = false;
    return anyone;
  };
  options.list_ports = [] { return std::vector<std::string>{"COM5"}; };
  Open(options);
  Button("BitBtn_DrvPKD1")->click();
  EXPECT_TRUE(desktop_.warnings.empty());
  ASSERT_EQ(desktop_.informations.size(), 1u);
  const QString help = desktop_.informations[0];
  // Qt keeps paths with forward slashes. The message shows the system's own form, so the expected
  // text has to be converted the same way.
  const QString missing = QDir::toNativeSeparators(Q((program() / "Driver/Driver_Setup.exe").string()));
  EXPECT_TRUE(help.contains(QString::fromUtf8("Установщик драйвера ПКД-8 не найден: нет файла ") + missing))
      << help.toStdString();
  EXPECT_TRUE(help.contains(QString::fromUtf8("найдены порты: COM5"))) << help.toStdString();
  EXPECT_FALSE(help.contains("dialout")) << help.toStdString();
}

// The status names the address itself, so the user still has it when nothing could open it.
TEST_F(WindowTest, ALinkWithoutAHandlerSaysSoInTheStatusLine) {
  WriteSettings({{kKeyMail, "service@example.invalid"}});
  Open();
  desktop_.open_succeeds = false;
  QTest::mouseClick(Picture("Image_Post"), Qt::LeftButton);
  EXPECT_TRUE(StatusLine()->text().contains("service@example.invalid")) << StatusLine()->text().toStdString();
  QTest::mouseClick(Picture("Image_Internet"), Qt::LeftButton);
  EXPECT_TRUE(StatusLine()->text().contains("http://www.zorvel.invalid/Libr/biblio_po.htm"))
      << StatusLine()->text().toStdString();
}

// The folder works for the session; only storing it fails. The list view is chosen as well, to
// prove that one value that cannot be stored does not hold back the others.
TEST_F(WindowTest, AWorkingFolderTheSettingsCannotHoldKeepsTheOldOneAndTheRest) {
  WriteSettings({});
  const std::filesystem::path foreign = work() / "Ångström 日本";
  std::filesystem::create_directory(foreign);
  MainWindow& w = Open();
  w.browser().showFolder(foreign.string());
  Button("BitBtn_vsList")->click();
  EXPECT_TRUE(w.close());
  // Everything else is saved; the folder stays the previous one, and the
  // message says why, in Russian, naming the characters.
  EXPECT_EQ(StoredSetting(kKeyViewStyle), "2");
  EXPECT_EQ(StoredSetting(kKeyWorkFolder), work().string());
  ASSERT_EQ(desktop_.errors.size(), 1u);
  const QString message = desktop_.errors[0];
  EXPECT_TRUE(message.contains(QString::fromUtf8("\"日\", \"本\""))) << message.toStdString();
  EXPECT_TRUE(message.contains(QString::fromUtf8("прежняя папка"))) << message.toStdString();
  // The wording of the underlying encoding error must not reach the user.
  EXPECT_FALSE(message.contains("code page")) << message.toStdString();
}

// The selector shows "Авто", then the listed ports, then the remembered port if it is not among
// them. That gives 1 + 1 + 1 = 3 entries at first, and 1 + 2 + 1 = 4 after the second port
// appears.
TEST_F(WindowTest, PortSelectorOffersAutoAndTheListedPortsAndKeepsTheChoice) {
  WriteSettings({{kKeyPorts, "/dev/ttyUSB7"}});
  std::vector<std::string> listed = {"/dev/ttyUSB0"};
  MainWindowOptions options;
  // Captured by reference on purpose: the test changes the vector later, and the window must see
  // the new list at its next call.
  options.list_ports = [&listed] { return listed; };
  MainWindow& w = Open(options);
  auto* ports = Find<QComboBox>(w, "ComboBox_Port");
  ASSERT_NE(ports, nullptr);
  ASSERT_EQ(ports->count(), 3);
  EXPECT_EQ(ports->itemText(0), QString::fromUtf8("Авто"));
  EXPECT_EQ(ports->itemText(1), "/dev/ttyUSB0");
  // The remembered port stays chosen even when it is not plugged in now.
  EXPECT_EQ(ports->currentText(), "/dev/ttyUSB7");

  // Opening the list asks the system again.
  listed = {"/dev/ttyUSB0", "/dev/ttyACM0"};
  // Showing the popup is what triggers the new listing; it is hidden again at once because only
  // the refreshed entries matter.
  ports->showPopup();
  ports->hidePopup();
  ASSERT_EQ(ports->count(), 4);
  EXPECT_EQ(ports->itemText(2), "/dev/ttyACM0");
  EXPECT_EQ(ports->currentText(), "/dev/ttyUSB7");

  // "Авто" is stored as no port at all.
  ports->setCurrentIndex(0);
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user, so
  // the test emits it itself.
  emit ports->activated(0);
  EXPECT_TRUE(w.close());
  EXPECT_EQ(StoredSetting(kKeyPorts), "");
}

TEST(SplashTest, ShowsTheVersionRunsItsBarAndClosesByItself) {
  SplashScreen intro(nullptr);
  EXPECT_EQ(intro.size(), QSize(387, 267));
  EXPECT_TRUE(intro.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(Find<QLabel>(intro, "Label_Version")->text(),
            QString::fromUtf8("Версия: %1.%2").arg(kVersionMajor).arg(kVersionMinor));
  // Every model of the rows, in the order of the rows.
  const QString models = Find<QLabel>(intro, "Label1")->text();
  EXPECT_TRUE(models.startsWith(QString::fromUtf8("Обработка данных РП ВИТ-5М, ВИТ-5Б, ВИТ-5С, ВИТ-3")))
      << models.toStdString();
  for (DeviceModel model : kAllModels) {
    EXPECT_TRUE(models.contains(QString::fromUtf8(std::string(Designation(model)).c_str()))) << Designation(model);
  }

  // A safety net: a splash that never closes would hang the test otherwise.
  QTimer::singleShot(5000, &intro, [&intro] { intro.done(-1); });
  // exec() blocks until the splash ends itself. Should the timer above end it instead, the result
  // is -1 rather than Accepted, and the test fails instead of hanging.
  EXPECT_EQ(intro.exec(), QDialog::Accepted);
  // The dialog object outlives exec(), so its bar can still be read: it must have run to the end
  // before the splash closed.
  EXPECT_EQ(Find<QProgressBar>(intro, "ProgressBar1")->value(), 100);
  EXPECT_FALSE(intro.isVisible());
}

}  // namespace
}  // namespace zorvel
