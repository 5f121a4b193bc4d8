// A reading from the emulated ПКД-8 reader through the window, up to the saved
// .rpk file; and a window closed while a reading runs.
#include <QAbstractItemView>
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

// Takes the window through a whole reading against an emulated reader, then through a missing port
// and through stopping by closing or by Escape. EmulatedReader runs the emulator on its own
// thread; its destructor sets stop_ and joins, so the thread is finished before the members it
// uses are destroyed. If the emulator cannot be created, the test is marked failed, no thread
// starts and device() is empty. OpenWithReader puts the device path into the settings and opens
// the window, after which the image goes from the emulator to default.tmp and, on saving, into an
// .rpk file in work().
class EmulatedReader {
 public:
  explicit EmulatedReader(EmulatorSettings settings) {
    auto created = ReaderEmulator::Create(std::move(settings));
    if (!created) {
      ADD_FAILURE() << created.error().message;
      return;
    }
    // Must be set before the thread starts, since the thread's lambda reaches the emulator through
    // this object.
    emulator_ = std::move(*created);
    thread_ = std::thread([this] { emulator_->Serve(stop_); });
  }
  ~EmulatedReader() {
    stop_ = true;
    // Not joinable when creation failed. Destroying a thread that is still joinable would end the
    // whole test program.
    if (thread_.joinable()) thread_.join();
  }
  std::string device() const { return emulator_ ? emulator_->DevicePath() : std::string(); }

 private:
  std::unique_ptr<ReaderEmulator> emulator_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Short waits keep the tests quick; a ReaderTiming field not set here keeps its default.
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
    // The port has to be in the settings before the window opens.
    WriteSettings({{kKeyPorts, device}});
    MainWindowOptions options;
    // Points at a fixture member and not at a local, so the pointer stays valid after this
    // function returns.
    options.reader_timing = &timing_;
    return Open(options);
  }
  ReaderTiming timing_ = FastTiming();
};

TEST_F(ReadingTest, ReadingTakeOverAndSavingMakeANewDump) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5B, 5, DumpKind::kOther);
  const SimulatedDump earlier = Simulate(DeviceModel::kV5B, 9, DumpKind::kRpk);
  WriteBytes(work() / "earlier.rpk", earlier.file_bytes);
  // Not a dump at all, only a recognisable text that shows later whether the file was overwritten.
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
  // The passport of earlier.rpk must be gone as soon as click() returns, before any data arrives.
  EXPECT_TRUE(Fields()[5].empty());
  EXPECT_TRUE(Edit("Edit_K_Marka")->text().isEmpty());
  EXPECT_FALSE(BrowsingMode());
  EXPECT_FALSE(read->isEnabled());
  EXPECT_FALSE(Edit("Edit_K_Marka")->isReadOnly());
  EXPECT_FALSE(file_name->isReadOnly());
  EXPECT_EQ(v3->cursor().shape(), Qt::PointingHandCursor);

  ASSERT_TRUE(WaitUntil([&] { return StatusLine()->text() == QString::fromUtf8("Чтение данных завершено."); }))
      << StatusLine()->text().toStdString();
  // The working copy is the bare image, byte for byte, without the passport that saving adds.
  EXPECT_EQ(ReadBytes(program() / "default.tmp"), std::string(recorder.image.begin(), recorder.image.end()));
  // Stored with a correct checksum: saving, not a new reading, comes next.
  EXPECT_TRUE(save->isEnabled());
  EXPECT_FALSE(read->isEnabled());
  EXPECT_FALSE(BrowsingMode());
  EXPECT_EQ(ProgressBar()->value(), 0);
  EXPECT_EQ(Fields()[0], Designation(DeviceModel::kV5B));
  // This picture shows 5 while its model is the chosen one and 4 while it is not, as the clicks
  // further down check.
  EXPECT_EQ(v5b->imageIndex(), 5);
  // Entries 1 to 15 come from the recorder. Entry 16 is the date of reading, which the recorder
  // does not supply, so it is checked separately.
  for (int tag = 1; tag <= 15; ++tag) {
    EXPECT_EQ(PassportEdit(tag)->text().toStdString(), recorder.passport[static_cast<size_t>(tag)]) << tag;
  }
  // The date of reading, marked; every empty field marked too.
  EXPECT_EQ(reading_date->text().toStdString(), Fields()[16]);
  // The time of the run is not known beforehand, so only the length is compared: 16 characters.
  EXPECT_EQ(reading_date->text().size(), QString("dd.mm.yyyy hh:mm").size());
  EXPECT_EQ(FieldColour(reading_date), kFieldToFillColour);
  for (int tag = 1; tag <= 15; ++tag) {
    QLineEdit* edit = PassportEdit(tag);
    EXPECT_EQ(FieldColour(edit), edit->text().isEmpty() ? kFieldToFillColour : QColor(Qt::white)) << tag;
  }
  EXPECT_TRUE(file_name->text().startsWith(Q(Fields()[5] + " №" + Fields()[6] + " ")));
  EXPECT_TRUE(file_name->text().endsWith(".rpk"));
  // A widget has focus only in an active window, so the check lets an inactive one pass.
  EXPECT_TRUE(Find<QWidget>(w, "Panel_Type")->hasFocus() || !w.isActiveWindow());

  // The model chosen by a picture decodes the reading anew; the date stays.
  const zorvel::PassportFields detected = Fields();
  QTest::mouseClick(v3, Qt::LeftButton);
  EXPECT_EQ(Fields()[0], Designation(DeviceModel::kV3));
  EXPECT_EQ(v3->imageIndex(), 1);
  EXPECT_EQ(v5b->imageIndex(), 4);
  QTest::mouseClick(v5b, Qt::LeftButton);
  // The second click picks the model already chosen and must change nothing.
  QTest::mouseClick(v5b, Qt::LeftButton);
  EXPECT_EQ(Fields(), detected);
  EXPECT_EQ(reading_date->text().toStdString(), detected[16]);

  // Take-over from an earlier dump of the crane, the one selected before the
  // reading: only the empty edits fill.
  Edit("Edit_CO_FIO")->setText(QString::fromUtf8("Петров П.П."));
  Edit("Edit_CO_Org")->clear();
  // Calls the slot directly in place of a double click on the selected earlier.rpk.
  w.browser().onFileActivated();
  EXPECT_EQ(Edit("Edit_CO_FIO")->text(), QString::fromUtf8("Петров П.П."));
  // Cleared above, so it fills from entry 12 of the earlier dump, while the name typed into
  // Edit_CO_FIO stays.
  EXPECT_EQ(Edit("Edit_CO_Org")->text().toStdString(), earlier.passport[12]);
  EXPECT_EQ(Edit("Edit_CO_NUd")->text().toStdString(), earlier.passport[14]);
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
  // The message lists the refused characters found in "КС:1?", each in quotes.
  EXPECT_TRUE(StatusLine()->text().contains("\":\", \"?\"")) << StatusLine()->text().toStdString();
  EXPECT_FALSE(std::filesystem::exists(work() / "КС:1?.rpk"));
  EXPECT_TRUE(save->isEnabled());

  // A name that is taken is asked about first; "no" keeps the old file.
  file_name->setText(QString::fromUtf8("Новый"));
  desktop_.yes_answer = false;
  save->click();
  // One question in all, so the refused name before it was turned down without asking.
  ASSERT_EQ(desktop_.questions.size(), 1u);
  EXPECT_EQ(ReadBytes(work() / "Новый.rpk"), "an older file of that name");
  EXPECT_FALSE(BrowsingMode());

  desktop_.yes_answer = true;
  // Taken before saving, because the panel is filled again from the new file afterwards. Entry 0,
  // the model, has no edit of its own here and comes from Fields().
  std::array<std::string, 17> shown{};
  shown[0] = Fields()[0];
  for (int tag = 1; tag <= 16; ++tag) shown[static_cast<size_t>(tag)] = PassportEdit(tag)->text().toStdString();
  save->click();

  const std::string saved = ReadBytes(work() / "Новый.rpk");
  ASSERT_EQ(saved.size(), kRpkFileSize);
  // The file must hold the image as read together with the passport as edited, not the one the
  // recorder sent.
  EXPECT_EQ(saved, BuildRpkBytes(recorder.image, shown));
  EXPECT_TRUE(BrowsingMode());
  EXPECT_TRUE(read->isEnabled());
  EXPECT_FALSE(save->isEnabled());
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

TEST_F(ReadingTest, NoReaderGivesTheButtonBackButStaysInNewReadingMode) {
  OpenWithReader((work() / "no-such-port").string());
  QPushButton* read = Button("BitBtn_Read_PKD8");
  read->click();
  // The click disables the button, so its return marks the end of the attempt.
  ASSERT_TRUE(WaitUntil([&] { return read->isEnabled(); }));
  EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("ПКД-8 не подключено.")))
      << StatusLine()->text().toStdString();
  EXPECT_EQ(ProgressBar()->value(), 0);
  EXPECT_FALSE(BrowsingMode());
  EXPECT_FALSE(Button("BitBtn_Save")->isEnabled());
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
  // Waits until data is really arriving; otherwise the close could come before the transfer and
  // prove nothing.
  ASSERT_TRUE(WaitUntil([&] { return ProgressBar()->value() >= 1; }));

  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(w.close());
  // Well under the half minute a full transfer takes, so the reading was cut short and not waited
  // out.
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
  // Keyboard shortcuts work only in an active window, so the test cannot go on without this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // Sent to the file list's view: the shortcut has to work while the list receives the keys.
  QTest::keyClick(FileList()->currentView(), Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return ProgressBar()->value() >= 1; }));

  QElapsedTimer timer;
  timer.start();
  QTest::keyClick(FileList()->currentView(), Qt::Key_Escape);
  // Checked without waiting: the reading must have stopped by the time the key press has been
  // handled.
  EXPECT_FALSE(w.reading().running());
  EXPECT_LT(timer.elapsed(), 5000);
  // Part of the image had already arrived, and none of it may be left as a working copy.
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp"));
}

}  // namespace
}  // namespace zorvel
