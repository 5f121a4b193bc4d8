// A reading from the emulated ПКД-8 reader through the window, up to the saved
// .rpk file; and a window closed while a reading runs.
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <thread>

#include "acquisition/reader_protocol.h"
#include "dump/rpk_file.h"
#include "gui/widgets/field_look.h"
#include "reader_emulator.h"
#include "simulator/simulator.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

class EmulatedReader {
 public:
  explicit EmulatedReader(EmulatorSettings settings) {
    auto created = ReaderEmulator::Create(std::move(settings));
    if (!created) {
      ADD_FAILURE() << created.error().message;
      return;
    }
    emulator_ = std::move(*created);
    thread_ = std::thread([this] { emulator_->Serve(stop_); });
  }
  ~EmulatedReader() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::string device() const { return emulator_ ? emulator_->DevicePath() : std::string(); }

 private:
  std::unique_ptr<ReaderEmulator> emulator_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

ReaderTiming FastTiming() {
  ReaderTiming timing;
  timing.settle = std::chrono::milliseconds(5);
  timing.before_request = std::chrono::milliseconds(5);
  timing.transfer_silence = std::chrono::milliseconds(250);
  return timing;
}

class ReadingTest : public WindowTest {
 protected:
  MainWindow& OpenWithReader(const std::string& device) {
    WriteSettings({{kKeyPorts, device}});
    MainWindowOptions options;
    options.reader_timing = &timing_;
    return Open(options);
  }
  ReaderTiming timing_ = FastTiming();
};

TEST_F(ReadingTest, ReadingTakeOverAndSavingMakeANewDump) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5B, 5, DumpKind::kOther);
  const SimulatedDump earlier = Simulate(DeviceModel::kV5B, 9, DumpKind::kRpk);
  WriteBytes(work() / "earlier.rpk", earlier.file_bytes);
  WriteBytes(work() / "Новый.rpk", "an older file of that name");
  EmulatorSettings settings;
  settings.image = recorder.image;
  EmulatedReader reader(settings);
  MainWindow& w = OpenWithReader(reader.device());
  // Selected while browsing, double-clicked for the take-over later.
  Select("earlier.rpk");
  QPushButton* read = Button("BitBtn_Read_PKD8");
  QPushButton* save = Button("BitBtn_Save");
  QLineEdit* file_name = Edit("Edit_FileName");
  QLineEdit* reading_date = Edit("Edit_CO_DataSchit");
  ClickablePicture* v3 = Picture("Image_V3");
  ClickablePicture* v5b = Picture("Image_V5B");

  read->click();
  EXPECT_TRUE(Fields()[5].empty());
  EXPECT_TRUE(Edit("Edit_K_Marka")->text().isEmpty());
  EXPECT_EQ(w.state(), WindowState::kReading);
  // While it runs the button stops it, and nothing saves or reports.
  EXPECT_TRUE(read->isEnabled());
  EXPECT_EQ(read->text().remove('&'), QString::fromUtf8("Стоп"));
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(Button("BitBtn_SendToXcl")->isEnabled());

  ASSERT_TRUE(WaitUntil([&] { return StatusLine()->text() == QString::fromUtf8("Чтение данных завершено."); }))
      << StatusLine()->text().toStdString();
  EXPECT_EQ(ReadBytes(program() / "default.tmp"), std::string(recorder.image.begin(), recorder.image.end()));
  // Stored with a correct checksum: the panel belongs to the reading until it
  // is saved.
  EXPECT_EQ(w.state(), WindowState::kReadingStored);
  EXPECT_TRUE(save->isEnabled());
  EXPECT_TRUE(read->isEnabled());
  EXPECT_EQ(read->text().remove('&'), QString::fromUtf8("ПКД-8"));
  EXPECT_FALSE(Edit("Edit_K_Marka")->isReadOnly());
  EXPECT_FALSE(file_name->isReadOnly());
  EXPECT_EQ(v3->cursor().shape(), Qt::PointingHandCursor);
  // A crash from here on would not lose it.
  EXPECT_EQ(ReadBytes(program() / "default.tmp.unsaved"), Fields()[16]);
  EXPECT_EQ(ProgressBar()->value(), 0);
  EXPECT_EQ(Fields()[0], Designation(DeviceModel::kV5B));
  EXPECT_EQ(v5b->imageIndex(), 5);
  for (int tag = 1; tag <= 15; ++tag) {
    EXPECT_EQ(PassportEdit(tag)->text().toStdString(), recorder.passport[static_cast<size_t>(tag)]) << tag;
  }
  // The date of reading, marked; every empty field marked too.
  EXPECT_EQ(reading_date->text().toStdString(), Fields()[16]);
  EXPECT_EQ(reading_date->text().size(), QString("dd.mm.yyyy hh:mm").size());
  EXPECT_EQ(FieldColour(reading_date), kFieldToFillColour);
  for (int tag = 1; tag <= 15; ++tag) {
    QLineEdit* edit = PassportEdit(tag);
    EXPECT_EQ(FieldColour(edit), edit->text().isEmpty() ? kFieldToFillColour : QColor(Qt::white)) << tag;
  }
  EXPECT_TRUE(file_name->text().startsWith(Q(Fields()[5] + " №" + Fields()[6] + " ")));
  EXPECT_TRUE(file_name->text().endsWith(".rpk"));
  EXPECT_TRUE(Find<QWidget>(w, "Panel_Type")->hasFocus() || !w.isActiveWindow());

  // The model chosen by a picture decodes the reading anew; the date stays.
  const zorvel::PassportFields detected = Fields();
  QTest::mouseClick(v3, Qt::LeftButton);
  EXPECT_EQ(Fields()[0], Designation(DeviceModel::kV3));
  EXPECT_EQ(v3->imageIndex(), 1);
  EXPECT_EQ(v5b->imageIndex(), 4);
  QTest::mouseClick(v5b, Qt::LeftButton);
  QTest::mouseClick(v5b, Qt::LeftButton);
  EXPECT_EQ(Fields(), detected);
  EXPECT_EQ(reading_date->text().toStdString(), detected[16]);

  // Take-over from an earlier dump of the crane, the one selected before the
  // reading: only the empty edits fill.
  Edit("Edit_CO_FIO")->setText(QString::fromUtf8("Петров П.П."));
  Edit("Edit_CO_Org")->clear();
  w.browser().onFileActivated();
  EXPECT_EQ(Edit("Edit_CO_FIO")->text(), QString::fromUtf8("Петров П.П."));
  EXPECT_EQ(Edit("Edit_CO_Org")->text().toStdString(), earlier.passport[kServiceCompanyEntry]);
  EXPECT_EQ(Edit("Edit_CO_NUd")->text().toStdString(), earlier.passport[kCertificateEntry]);
  EXPECT_EQ(Fields()[0], Designation(DeviceModel::kV5B));

  // Selecting while the panel belongs to the reading loads nothing.
  const QString proposed = file_name->text();
  const zorvel::PassportFields taken_over = Fields();
  Select("Новый.rpk");
  EXPECT_EQ(file_name->text(), proposed);
  EXPECT_EQ(Fields(), taken_over);

  // A refused name says why and writes nothing.
  file_name->setText(QString::fromUtf8("КС:1?"));
  save->click();
  EXPECT_TRUE(StatusLine()->text().contains("\":\", \"?\"")) << StatusLine()->text().toStdString();
  EXPECT_FALSE(std::filesystem::exists(work() / "КС:1?.rpk"));
  EXPECT_TRUE(save->isEnabled());

  // A name that is taken is asked about first; "no" keeps the old file.
  file_name->setText(QString::fromUtf8("Новый"));
  desktop_.yes_answer = false;
  save->click();
  ASSERT_EQ(desktop_.questions.size(), 1u);
  EXPECT_EQ(ReadBytes(work() / "Новый.rpk"), "an older file of that name");
  EXPECT_FALSE(BrowsingMode());

  desktop_.yes_answer = true;
  std::array<std::string, 17> shown{};
  shown[kModelEntry] = Fields()[kModelEntry];
  for (int tag = 1; tag <= 16; ++tag) shown[static_cast<size_t>(tag)] = PassportEdit(tag)->text().toStdString();
  save->click();

  const std::string saved = ReadBytes(work() / "Новый.rpk");
  ASSERT_EQ(saved.size(), kRpkFileSize);
  EXPECT_EQ(saved, BuildRpkBytes(recorder.image, shown));
  EXPECT_TRUE(BrowsingMode());
  EXPECT_TRUE(read->isEnabled());
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp.unsaved"));
  for (QLineEdit* edit : w.passport().allEdits()) EXPECT_TRUE(edit->isReadOnly());
  // The new dump is selected and shows what was saved.
  EXPECT_EQ(FileList()->selectedRow(), RowOf("Новый.rpk"));
  EXPECT_EQ(file_name->text(), QString::fromUtf8("Новый.rpk"));
  for (int tag = 1; tag <= 16; ++tag) {
    EXPECT_EQ(PassportEdit(tag)->text().toStdString(), shown[static_cast<size_t>(tag)]) << tag;
  }
  EXPECT_EQ(v5b->imageIndex(), 5);
  EXPECT_EQ(v5b->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("Новый.rpk")));
}

TEST_F(ReadingTest, NoReaderReturnsToBrowsingWithItsStatusAndThePortsTried) {
  const std::filesystem::path port = work() / "no-such-port";
  WriteBytes(work() / "Кран.rpk", Simulate(DeviceModel::kV5B, 3, DumpKind::kRpk).file_bytes);
  MainWindow& w = OpenWithReader(port.string());
  QPushButton* read = Button("BitBtn_Read_PKD8");
  read->click();
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kBrowsing; }));
  // Why, in the status line itself and not only in its tooltip.
  EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("ПКД-8 не подключено. ")));
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("Опрошены порты: ") + Q(port.string())))
      << StatusLine()->text().toStdString();
  EXPECT_TRUE(StatusLine()->toolTip().contains(QString::fromUtf8("Опрошены порты: ") + Q(port.string())))
      << StatusLine()->toolTip().toStdString();
  EXPECT_TRUE(desktop_.errors.empty()) << "nothing the user must do first";
  EXPECT_EQ(ProgressBar()->value(), 0);
  EXPECT_TRUE(read->isEnabled());
  EXPECT_FALSE(Button("BitBtn_Save")->isEnabled());
  // Not stuck: the list shows passports and reports can be asked for again.
  EXPECT_TRUE(Button("BitBtn_SendToXcl")->isEnabled());
  Select("Кран.rpk");
  EXPECT_FALSE(Edit("Edit_K_Marka")->text().isEmpty());
}

// Every port refuses this user, as /dev/ttyUSB* does outside the dialout group.
class RefusingOpener : public SerialPortOpener {
 public:
  OpenedLink Open(const std::string& device) override {
    OpenedLink refused;
    refused.failure = OpenFailure::kNoAccess;
    refused.message = "Нет доступа к " + device;
    return refused;
  }
};

TEST_F(ReadingTest, APortWithoutPermissionNamesTheDialoutGroup) {
  WriteSettings({{kKeyPorts, "/dev/ttyUSB9"}});
  RefusingOpener opener;
  MainWindowOptions options;
  options.serial_opener = &opener;
  options.reader_timing = &timing_;
  MainWindow& w = Open(options);
  Button("BitBtn_Read_PKD8")->click();
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kBrowsing; }));
  EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("ПКД-8 не подключено. ")));
  const QString details = StatusLine()->toolTip();
  EXPECT_TRUE(details.contains(QString::fromUtf8("Нет доступа к /dev/ttyUSB9"))) << details.toStdString();
  EXPECT_TRUE(details.contains("dialout")) << details.toStdString();
  // The user must act before a reading can work: a message says what to do.
  ASSERT_EQ(desktop_.errors.size(), 1u);
  EXPECT_TRUE(desktop_.errors[0].contains("dialout")) << desktop_.errors[0].toStdString();
}

TEST_F(ReadingTest, StopEndsARunningReadingAndTheButtonIsTheReadingButtonAgain) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5M, 2, DumpKind::kOther);
  EmulatorSettings settings;
  settings.image = recorder.image;
  settings.pace = true;
  // Once by the button ("Стоп"), once by the slot a menu or Esc calls.
  for (bool by_button : {true, false}) {
    SCOPED_TRACE(by_button);
    // A reader of its own each time: a stopped one still sends the rest.
    EmulatedReader reader(settings);
    MainWindow& w = OpenWithReader(reader.device());
    QPushButton* read = Button("BitBtn_Read_PKD8");
    read->click();
    ASSERT_TRUE(WaitUntil([&] { return ProgressBar()->value() >= 1; }));
    ASSERT_EQ(read->text().remove('&'), QString::fromUtf8("Стоп"));
    if (by_button) {
      read->click();
    } else {
      w.reading().stopClicked();
    }
    ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kBrowsing; }, 5000));
    EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Чтение прервано."));
    EXPECT_EQ(read->text().remove('&'), QString::fromUtf8("ПКД-8"));
    EXPECT_TRUE(read->isEnabled());
    EXPECT_TRUE(Button("BitBtn_SendToXcl")->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp"));
    EXPECT_TRUE(desktop_.save_questions.empty());
  }
}

// The first fault found by hand: after a reading with a damaged transfer,
// pressing ПКД-8 again left "Сохранить" on during the new reading.
TEST_F(ReadingTest, AStoredReadingIsNeverLeftWithoutAQuestion) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5C, 4, DumpKind::kOther);
  EmulatorSettings settings;
  settings.image = recorder.image;
  settings.corrupt_checksum = true;
  EmulatedReader reader(settings);
  MainWindow& w = OpenWithReader(reader.device());
  QPushButton* read = Button("BitBtn_Read_PKD8");
  QPushButton* save = Button("BitBtn_Save");
  read->click();
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kReadingFailed; }));
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Ошибка контрольной суммы передачи."));
  EXPECT_TRUE(save->isEnabled());
  const QString proposed = Edit("Edit_FileName")->text();

  // Another reading: "Отмена" keeps everything as it was.
  desktop_.save_choice = SaveChoice::kCancel;
  read->click();
  ASSERT_EQ(desktop_.save_questions.size(), 1u);
  EXPECT_EQ(w.state(), WindowState::kReadingFailed);
  EXPECT_EQ(Edit("Edit_FileName")->text(), proposed);

  // Closing: "Отмена" keeps the window open.
  EXPECT_FALSE(w.close());
  ASSERT_EQ(desktop_.save_questions.size(), 2u);
  EXPECT_TRUE(w.isVisible());

  // "Не сохранять" starts the new reading, with nothing to save meanwhile.
  desktop_.save_choice = SaveChoice::kDiscard;
  read->click();
  EXPECT_EQ(w.state(), WindowState::kReading);
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp.unsaved"));
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kReadingFailed; }));

  // Leaving it by Esc/"Стоп" with "Сохранить" saves under the proposed name
  // and shows the list's selection again.
  desktop_.save_choice = SaveChoice::kSave;
  const std::string name = Edit("Edit_FileName")->text().toStdString();
  w.reading().stopClicked();
  EXPECT_EQ(w.state(), WindowState::kBrowsing);
  EXPECT_TRUE(std::filesystem::exists(work() / name));
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp.unsaved"));

  // Nothing unsaved any more: closing asks nothing.
  const size_t asked = desktop_.save_questions.size();
  EXPECT_TRUE(w.close());
  EXPECT_EQ(desktop_.save_questions.size(), asked);
}

// A damaged transfer is saved only when the engineer agrees to a plain
// warning, under a name that says so; a name left as proposed follows the
// passport typed in, and a name that would hide the file is refused.
TEST_F(ReadingTest, ADamagedReadingIsSavedOnlyAfterAWarningAndUnderATaggedName) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5B, 4, DumpKind::kOther);
  EmulatorSettings settings;
  settings.image = recorder.image;
  settings.corrupt_checksum = true;
  EmulatedReader reader(settings);
  MainWindow& w = OpenWithReader(reader.device());
  Activate();
  QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kReadingFailed; }));
  QLabel* damaged = Find<QLabel>(w, "Label_DamagedReading");
  EXPECT_TRUE(damaged->isVisible());
  QLineEdit* file_name = Edit("Edit_FileName");
  const QString tag = QString::fromUtf8(" (ошибка контрольной суммы).rpk");
  EXPECT_TRUE(file_name->text().endsWith(tag)) << file_name->text().toStdString();

  // Declined: nothing written, the reading stays.
  desktop_.confirm_answer = false;
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(desktop_.warnings.size(), 1u);
  EXPECT_TRUE(desktop_.warnings[0].contains(QString::fromUtf8("контрольная сумма")))
      << desktop_.warnings[0].toStdString();
  EXPECT_EQ(w.state(), WindowState::kReadingFailed);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work()), std::filesystem::directory_iterator()), 0);

  // A name of nothing, or of dots and blanks, is refused before the warning.
  desktop_.confirm_answer = true;
  const QString proposed = file_name->text();
  for (const char* refused : {"", " . ", "../crane"}) {
    SCOPED_TRACE(refused);
    file_name->setFocus();
    file_name->selectAll();
    QTest::keyClick(file_name, Qt::Key_Backspace);
    QTest::keyClicks(file_name, QString::fromUtf8(refused));
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("Имя файла")) ||
                StatusLine()->text() == QString::fromUtf8("Введите имя файла."))
        << StatusLine()->text().toStdString();
    EXPECT_EQ(w.state(), WindowState::kReadingFailed);
  }
  EXPECT_FALSE(std::filesystem::exists(work() / ".rpk"));

  // The proposed name follows a crane model typed after the reading.
  file_name->setText(proposed);
  QLineEdit* crane = Edit("Edit_K_Marka");
  crane->setFocus();
  crane->selectAll();
  QTest::keyClicks(crane, "KS-99");
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(desktop_.warnings.size(), 2u);
  ASSERT_TRUE(BrowsingMode()) << StatusLine()->text().toStdString();
  const std::string saved = file_name->text().toStdString();
  EXPECT_EQ(saved.rfind("KS-99 №", 0), 0u) << saved;
  EXPECT_TRUE(file_name->text().endsWith(tag)) << saved;
  EXPECT_EQ(ReadBytes(work() / saved).size(), kRpkFileSize);
  EXPECT_FALSE(damaged->isVisible());
}

TEST_F(ReadingTest, ClosingWithAStoredReadingCanSaveItFirst) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5B, 6, DumpKind::kOther);
  EmulatorSettings settings;
  settings.image = recorder.image;
  EmulatedReader reader(settings);
  MainWindow& w = OpenWithReader(reader.device());
  Button("BitBtn_Read_PKD8")->click();
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kReadingStored; }));
  Edit("Edit_FileName")->setText(QString::fromUtf8("Перед выходом"));
  desktop_.save_choice = SaveChoice::kSave;
  EXPECT_TRUE(w.close());
  EXPECT_EQ(desktop_.save_questions.size(), 1u);
  EXPECT_EQ(ReadBytes(work() / "Перед выходом.rpk").size(), kRpkFileSize);
  // The port that answered is remembered for the next start.
  EXPECT_EQ(StoredSetting(kKeyPorts), reader.device());
}

TEST_F(ReadingTest, AnUnsavedReadingOfAnEarlierRunIsOfferedAtStart) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5B, 7, DumpKind::kOther);
  for (bool take_up : {false, true}) {
    SCOPED_TRACE(take_up);
    WriteBytes(program() / "default.tmp", std::string(recorder.image.begin(), recorder.image.end()));
    WriteBytes(program() / "default.tmp.unsaved", "05.03.2014 09:07");
    desktop_.questions.clear();
    desktop_.yes_answer = take_up;
    MainWindow& w = Open();
    ASSERT_TRUE(WaitUntil([&] { return !desktop_.questions.empty(); }, 2000));
    EXPECT_TRUE(desktop_.questions[0].contains("05.03.2014 09:07")) << desktop_.questions[0].toStdString();
    // Offered with "Да" as the default: a reflex Enter takes it up.
    EXPECT_EQ(desktop_.offers.size(), 1u);
    desktop_.offers.clear();
    if (!take_up) {
      // Declined: not offered again, and the window is browsing.
      EXPECT_EQ(w.state(), WindowState::kBrowsing);
      EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp.unsaved"));
      continue;
    }
    EXPECT_EQ(w.state(), WindowState::kReadingStored);
    EXPECT_EQ(Fields()[0], Designation(DeviceModel::kV5B));
    EXPECT_EQ(Edit("Edit_CO_DataSchit")->text(), QString::fromUtf8("05.03.2014 09:07"));
    EXPECT_TRUE(Edit("Edit_FileName")->text().endsWith(QString::fromUtf8("05.03.2014 09-07.rpk")));
    EXPECT_TRUE(Button("BitBtn_Save")->isEnabled());
    Button("BitBtn_Save")->click();
    EXPECT_EQ(w.state(), WindowState::kBrowsing);
    EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp.unsaved"));
  }
}

// A program that ends without closing (a crash) with a reading whose passport
// was typed into: the next start offers it with "Да" as the default, and the
// passport comes back as it stood, the damaged transfer still said.
TEST_F(ReadingTest, AReadingTakenUpAfterACrashBringsBackItsPassport) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5B, 8, DumpKind::kOther);
  EmulatorSettings settings;
  settings.image = recorder.image;
  settings.corrupt_checksum = true;
  EmulatedReader reader(settings);
  {
    MainWindow& w = OpenWithReader(reader.device());
    Button("BitBtn_Read_PKD8")->click();
    ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kReadingFailed; }));
  }
  QLineEdit* crane = Edit("Edit_K_Marka");
  crane->setFocus();
  crane->selectAll();
  QTest::keyClicks(crane, "KS-99");
  const PassportFields typed = window_->passport().shownFields();
  ASSERT_EQ(typed[5], "KS-99");
  window_.reset();
  ASSERT_TRUE(std::filesystem::exists(program() / "default.tmp.unsaved"));

  MainWindow& again = Open();
  ASSERT_TRUE(WaitUntil([&] { return !desktop_.offers.empty(); }, 2000));
  ASSERT_EQ(again.state(), WindowState::kReadingStored);
  EXPECT_EQ(again.passport().shownFields(), typed);
  EXPECT_EQ(Edit("Edit_K_Marka")->text(), QString("KS-99"));
  EXPECT_TRUE(Edit("Edit_FileName")->text().startsWith(QString::fromUtf8("KS-99 №")));
  EXPECT_TRUE(Edit("Edit_FileName")->text().endsWith(QString::fromUtf8(" (ошибка контрольной суммы).rpk")));
  EXPECT_TRUE(Find<QLabel>(again, "Label_DamagedReading")->isVisible());
  // Saving still warns; saved, nothing is offered again.
  Button("BitBtn_Save")->click();
  EXPECT_EQ(desktop_.warnings.size(), 1u);
  EXPECT_TRUE(BrowsingMode());
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp.unsaved"));
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp.passport"));
}

// The reader goes on sending the rest of an image after Esc; a reading asked
// for at once waits for the line to fall quiet, says so, and is complete.
TEST_F(ReadingTest, AReadingRightAfterEscapeIsComplete) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5M, 3, DumpKind::kOther);
  EmulatorSettings settings;
  settings.image = recorder.image;
  settings.pace = true;
  settings.paced_bytes_per_second = 200000;  // the image in 1.4 s
  EmulatedReader reader(settings);
  MainWindow& w = OpenWithReader(reader.device());
  Activate();
  QTest::keyClick(FileList()->currentView(), Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return ProgressBar()->value() >= 10; }));
  QTest::keyClick(FileList()->currentView(), Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return BrowsingMode(); }, 5000));
  EXPECT_EQ(StatusLine()->text(), QString::fromUtf8("Чтение прервано."));

  QTest::keyClick(FileList()->currentView(), Qt::Key_R, Qt::ControlModifier);
  bool waited = false;
  ASSERT_TRUE(WaitUntil([&] {
    waited = waited || StatusLine()->text().startsWith(QString::fromUtf8("Ожидание окончания передачи ПКД-8"));
    return StatusLine()->text() == QString::fromUtf8("Чтение данных завершено.");
  })) << StatusLine()->text().toStdString();
  EXPECT_TRUE(waited);
  EXPECT_EQ(w.state(), WindowState::kReadingStored);
  EXPECT_EQ(ReadBytes(program() / "default.tmp"), std::string(recorder.image.begin(), recorder.image.end()));
}

// A reader on a device the system does not list: its path typed into the
// port selector is read from, and kept for the next start.
TEST_F(ReadingTest, APortPathTypedIntoTheSelectorIsReadFromAndKept) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5B, 5, DumpKind::kOther);
  EmulatorSettings settings;
  settings.image = recorder.image;
  EmulatedReader reader(settings);
  WriteSettings({});
  MainWindowOptions options;
  options.reader_timing = &timing_;
  options.list_ports = [] { return std::vector<std::string>{"/dev/zorvel-test-none"}; };
  MainWindow& w = Open(options);
  Activate();
  auto* port = Find<QComboBox>(w, "ComboBox_Port");
  ASSERT_TRUE(port->isEditable());
  EXPECT_EQ(port->currentText(), QString::fromUtf8("Авто"));
  port->setFocus();
  port->lineEdit()->selectAll();
  QTest::keyClicks(port->lineEdit(), Q(reader.device()));
  QTest::keyClick(port->lineEdit(), Qt::Key_Tab);
  QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kReadingStored; }))
      << StatusLine()->text().toStdString();
  EXPECT_EQ(ReadBytes(program() / "default.tmp"), std::string(recorder.image.begin(), recorder.image.end()));
  EXPECT_EQ(port->currentText(), Q(reader.device()));
  desktop_.save_choice = SaveChoice::kDiscard;
  EXPECT_TRUE(w.close());
  EXPECT_EQ(StoredSetting(kKeyPorts), reader.device());
}

// The image arrived but the working copy cannot be written: the reason is in
// the status line and in a message, since the user has to act first.
TEST_F(ReadingTest, AnImageThatCannotBeKeptIsSaidInTheWindowAndInAMessage) {
  EmulatorSettings settings;
  settings.image = Simulate(DeviceModel::kV5B, 3, DumpKind::kOther).image;
  EmulatedReader reader(settings);
  // A folder where the working copy goes: no file can take its place.
  std::filesystem::create_directories(program() / "default.tmp" / "held");
  MainWindow& w = OpenWithReader(reader.device());
  Activate();
  QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return BrowsingMode() && !w.reading().running(); }));
  EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("Невозможно создать файл.")))
      << StatusLine()->text().toStdString();
  EXPECT_TRUE(StatusLine()->text().contains("default.tmp")) << StatusLine()->text().toStdString();
  ASSERT_EQ(desktop_.errors.size(), 1u);
  EXPECT_EQ(desktop_.errors[0], StatusLine()->text());
}

TEST_F(ReadingTest, SavingNeverWritesOverTheProgramsOwnFiles) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5B, 6, DumpKind::kOther);
  WriteBytes(program() / "VersionRP.ini", "[ВИТ-5Б]\n");
  std::filesystem::create_symlink(program() / "VersionRP.ini", work() / "map.rpk");
  EmulatorSettings settings;
  settings.image = recorder.image;
  EmulatedReader reader(settings);
  MainWindow& w = OpenWithReader(reader.device());
  Button("BitBtn_Read_PKD8")->click();
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kReadingStored; }));
  Edit("Edit_FileName")->setText("map.rpk");
  Button("BitBtn_Save")->click();
  EXPECT_EQ(ReadBytes(program() / "VersionRP.ini"), "[ВИТ-5Б]\n");
  EXPECT_EQ(w.state(), WindowState::kReadingStored);
  EXPECT_TRUE(StatusLine()->text().contains("map.rpk")) << StatusLine()->text().toStdString();
}

TEST_F(ReadingTest, ClosingDuringAReadingStopsItWithoutStoringAnything) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5M, 2, DumpKind::kOther);
  // At the real line rate the image takes half a minute.
  EmulatorSettings settings;
  settings.image = recorder.image;
  settings.pace = true;
  EmulatedReader reader(settings);
  MainWindow& w = OpenWithReader(reader.device());
  Button("BitBtn_Read_PKD8")->click();
  ASSERT_TRUE(WaitUntil([&] { return ProgressBar()->value() >= 1; }));

  // Asked first: "Нет" goes on reading.
  desktop_.yes_answer = false;
  EXPECT_FALSE(w.close());
  ASSERT_EQ(desktop_.questions.size(), 1u);
  EXPECT_TRUE(desktop_.questions[0].contains(QString::fromUtf8("Прервать чтение")))
      << desktop_.questions[0].toStdString();
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.reading().running());
  EXPECT_EQ(w.state(), WindowState::kReading);

  desktop_.yes_answer = true;
  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(w.close());
  EXPECT_EQ(desktop_.questions.size(), 2u);
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_FALSE(w.reading().running());
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp"));
}

TEST_F(ReadingTest, EscapeStopsAReadingWithoutStoringAnything) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5M, 2, DumpKind::kOther);
  EmulatorSettings settings;
  settings.image = recorder.image;
  settings.pace = true;
  EmulatedReader reader(settings);
  MainWindow& w = OpenWithReader(reader.device());
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(FileList()->currentView(), Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return ProgressBar()->value() >= 1; }));

  QElapsedTimer timer;
  timer.start();
  QTest::keyClick(FileList()->currentView(), Qt::Key_Escape);
  EXPECT_FALSE(w.reading().running());
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp"));
}

// A device that answers the probe with another byte is told apart from one
// that never answers: the status names the port, what it answered and what
// the reader answers; either way it says what to try.
TEST_F(ReadingTest, APortThatAnswersTheProbeWithAnotherByteIsNamedWithItsAnswer) {
  EmulatorSettings other_device;
  other_device.reply = 0x55;
  EmulatedReader other(other_device);
  EmulatorSettings silent_device;
  silent_device.reply = std::nullopt;
  EmulatedReader silent(silent_device);
  WriteSettings({{kKeyPorts, other.device() + ";" + silent.device()}});
  MainWindowOptions options;
  options.reader_timing = &timing_;
  MainWindow& w = Open(options);
  Activate();
  QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kBrowsing; }));
  const QString status = StatusLine()->text();
  EXPECT_TRUE(status.startsWith(QString::fromUtf8("ПКД-8 не подключено. "))) << status.toStdString();
  EXPECT_TRUE(status.contains(Q(other.device()) + QString::fromUtf8("\" ответил"))) << status.toStdString();
  EXPECT_TRUE(status.contains("0x55")) << status.toStdString();
  EXPECT_TRUE(status.contains("0xA0")) << status.toStdString();
  EXPECT_FALSE(status.contains(Q(silent.device()) + QString::fromUtf8("\" ответил"))) << status.toStdString();
  EXPECT_TRUE(status.contains(QString::fromUtf8("другое устройство"))) << status.toStdString();
  EXPECT_TRUE(StatusLine()->toolTip().contains("0x55")) << StatusLine()->toolTip().toStdString();
}

// Nothing answers at all: the status says what to check.
TEST_F(ReadingTest, NoAnswerAtAllSaysWhatToCheck) {
  EmulatorSettings silent_device;
  silent_device.reply = std::nullopt;
  EmulatedReader silent(silent_device);
  MainWindow& w = OpenWithReader(silent.device());
  Activate();
  QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kBrowsing; }));
  const QString status = StatusLine()->text();
  EXPECT_TRUE(status.startsWith(QString::fromUtf8("ПКД-8 не подключено. Опрошены порты: ") + Q(silent.device())))
      << status.toStdString();
  EXPECT_FALSE(status.contains(QString::fromUtf8("ответил"))) << status.toStdString();
  EXPECT_TRUE(status.contains(QString::fromUtf8("Проверьте"))) << status.toStdString();
}

// The name shown is the name saved: typed passport entries carry into the
// proposed name at once, until the engineer types a name of their own.
TEST_F(ReadingTest, TheShownFileNameFollowsThePassportUntilANameIsTyped) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5B, 5, DumpKind::kOther);
  EmulatorSettings settings;
  settings.image = recorder.image;
  EmulatedReader reader(settings);
  MainWindow& w = OpenWithReader(reader.device());
  Activate();
  QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kReadingStored; }));
  QLineEdit* file_name = Edit("Edit_FileName");
  QLineEdit* crane = Edit("Edit_K_Marka");
  crane->setFocus();
  crane->selectAll();
  TypeText(crane, QString::fromUtf8("КС-45717"));
  EXPECT_TRUE(file_name->text().startsWith(QString::fromUtf8("КС-45717 №") + Q(Fields()[6]) + " "))
      << file_name->text().toStdString();
  QLineEdit* serial = Edit("Edit_K_ZN");
  serial->setFocus();
  serial->selectAll();
  QTest::keyClicks(serial, "00001096");
  const QString shown = file_name->text();
  EXPECT_TRUE(shown.startsWith(QString::fromUtf8("КС-45717 №00001096 "))) << shown.toStdString();

  // Ctrl+S writes exactly the name shown.
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(BrowsingMode());
  EXPECT_TRUE(std::filesystem::exists(work() / shown.toStdString())) << shown.toStdString();

  // A name typed by the engineer stays as typed.
  QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return w.state() == WindowState::kReadingStored; }));
  file_name->setFocus();
  file_name->selectAll();
  TypeText(file_name, QString::fromUtf8("Мой"));
  crane->setFocus();
  crane->selectAll();
  TypeText(crane, QString::fromUtf8("КС-55713"));
  EXPECT_EQ(file_name->text(), QString::fromUtf8("Мой"));
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(BrowsingMode());
  EXPECT_TRUE(std::filesystem::exists(work() / "Мой.rpk"));
}

}  // namespace
}  // namespace zorvel
