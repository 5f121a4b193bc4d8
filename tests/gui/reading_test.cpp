// A reading from the emulated ПКД-8 reader through the window, up to the saved
// .rpk file; and a window closed while a reading runs.
#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "acquisition/reader_protocol.h"
#include "gui/widgets/clickable_picture.h"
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
  TForm_main& OpenWithReader(const std::string& device) {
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
  TForm_main& w = OpenWithReader(reader.device());
  // Selected while browsing, double-clicked for the take-over later.
  Select("earlier.rpk");

  w.BitBtn_Read_PKD8->click();
  EXPECT_TRUE(w.PassportFields[5].empty());
  EXPECT_TRUE(w.Edit_K_Marka->text().isEmpty());
  EXPECT_FALSE(w.BrowsingMode());
  EXPECT_FALSE(w.BitBtn_Read_PKD8->isEnabled());
  EXPECT_FALSE(w.Edit_K_Marka->isReadOnly());
  EXPECT_FALSE(w.Edit_FileName->isReadOnly());
  EXPECT_EQ(w.Image_V3->cursor().shape(), Qt::PointingHandCursor);

  ASSERT_TRUE(WaitUntil([&] { return w.Label_Status->text() == QString::fromUtf8("Чтение данных завершено."); }))
      << w.Label_Status->text().toStdString();
  EXPECT_EQ(ReadBytes(program() / "default.tmp"), std::string(recorder.image.begin(), recorder.image.end()));
  // Stored with a correct checksum: saving, not a new reading, comes next.
  EXPECT_TRUE(w.BitBtn_Save->isEnabled());
  EXPECT_FALSE(w.BitBtn_Read_PKD8->isEnabled());
  EXPECT_FALSE(w.BrowsingMode());
  EXPECT_EQ(w.ProgressBar_Main->value(), 0);
  EXPECT_EQ(w.PassportFields[0], Designation(DeviceModel::kV5B));
  EXPECT_EQ(w.Image_V5B->ImageIndex(), 5);
  for (int tag = 1; tag <= 15; ++tag) {
    EXPECT_EQ(w.PassportEdit(tag)->text().toStdString(), recorder.passport[static_cast<size_t>(tag)]) << tag;
  }
  // The date of reading, marked; every empty field marked too.
  EXPECT_EQ(w.Edit_CO_DataSchit->text().toStdString(), w.PassportFields[16]);
  EXPECT_EQ(w.Edit_CO_DataSchit->text().size(), QString("dd.mm.yyyy hh:mm").size());
  EXPECT_EQ(EditColor(w.Edit_CO_DataSchit), clCream);
  for (int tag = 1; tag <= 15; ++tag) {
    QLineEdit* edit = w.PassportEdit(tag);
    EXPECT_EQ(EditColor(edit), edit->text().isEmpty() ? clCream : QColor(Qt::white)) << tag;
  }
  EXPECT_TRUE(w.Edit_FileName->text().startsWith(Q(w.PassportFields[5] + " №" + w.PassportFields[6] + " ")));
  EXPECT_TRUE(w.Edit_FileName->text().endsWith(".rpk"));
  EXPECT_TRUE(w.Panel_Type->hasFocus() || !w.isActiveWindow());

  // The model chosen by a picture decodes the reading anew; the date stays.
  const zorvel::PassportFields detected = w.PassportFields;
  w.Image_V3->Click(w.Image_V3);
  EXPECT_EQ(w.PassportFields[0], Designation(DeviceModel::kV3));
  EXPECT_EQ(w.Image_V3->ImageIndex(), 1);
  EXPECT_EQ(w.Image_V5B->ImageIndex(), 4);
  w.Image_V5B->Click(w.Image_V5B);
  w.Image_V5B->Click(w.Image_V5B);
  EXPECT_EQ(w.PassportFields, detected);
  EXPECT_EQ(w.Edit_CO_DataSchit->text().toStdString(), detected[16]);

  // Take-over from an earlier dump of the crane, the one selected before the
  // reading: only the empty edits fill.
  w.Edit_CO_FIO->setText(QString::fromUtf8("Петров П.П."));
  w.Edit_CO_Org->clear();
  w.ListView_FileListDblClick();
  EXPECT_EQ(w.Edit_CO_FIO->text(), QString::fromUtf8("Петров П.П."));
  EXPECT_EQ(w.Edit_CO_Org->text().toStdString(), earlier.passport[12]);
  EXPECT_EQ(w.Edit_CO_NUd->text().toStdString(), earlier.passport[14]);
  EXPECT_EQ(w.PassportFields[0], Designation(DeviceModel::kV5B));

  // Selecting while the panel belongs to the reading loads nothing.
  const QString proposed = w.Edit_FileName->text();
  const zorvel::PassportFields taken_over = w.PassportFields;
  Select("Новый.rpk");
  EXPECT_EQ(w.Edit_FileName->text(), proposed);
  EXPECT_EQ(w.PassportFields, taken_over);

  // A refused name says why and writes nothing.
  w.Edit_FileName->setText(QString::fromUtf8("КС:1?"));
  w.BitBtn_Save->click();
  EXPECT_TRUE(w.Label_Status->text().contains("\":\", \"?\"")) << w.Label_Status->text().toStdString();
  EXPECT_FALSE(std::filesystem::exists(work() / "КС:1?.rpk"));
  EXPECT_TRUE(w.BitBtn_Save->isEnabled());

  // A name that is taken is asked about first; "no" keeps the old file.
  w.Edit_FileName->setText(QString::fromUtf8("Новый"));
  desktop_.yes_answer = false;
  w.BitBtn_Save->click();
  ASSERT_EQ(desktop_.questions.size(), 1u);
  EXPECT_EQ(ReadBytes(work() / "Новый.rpk"), "an older file of that name");
  EXPECT_FALSE(w.BrowsingMode());

  desktop_.yes_answer = true;
  std::array<std::string, 17> shown{};
  shown[0] = w.PassportFields[0];
  for (int tag = 1; tag <= 16; ++tag) shown[static_cast<size_t>(tag)] = w.PassportEdit(tag)->text().toStdString();
  w.BitBtn_Save->click();

  const std::string saved = ReadBytes(work() / "Новый.rpk");
  ASSERT_EQ(saved.size(), kRpkFileSize);
  EXPECT_EQ(saved, BuildRpkBytes(recorder.image, shown));
  EXPECT_TRUE(w.BrowsingMode());
  EXPECT_TRUE(w.BitBtn_Read_PKD8->isEnabled());
  EXPECT_FALSE(w.BitBtn_Save->isEnabled());
  for (QLineEdit* edit : w.AllEdits()) {
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->text().isEmpty());
  }
  EXPECT_EQ(w.Image_V5B->ImageIndex(), 4);
  EXPECT_EQ(w.Image_V5B->cursor().shape(), Qt::ArrowCursor);
  EXPECT_GE(RowOf("Новый.rpk"), 0);
}

TEST_F(ReadingTest, NoReaderGivesTheButtonBackButStaysInNewReadingMode) {
  TForm_main& w = OpenWithReader((work() / "no-such-port").string());
  w.BitBtn_Read_PKD8->click();
  ASSERT_TRUE(WaitUntil([&] { return w.BitBtn_Read_PKD8->isEnabled(); }));
  EXPECT_TRUE(w.Label_Status->text().startsWith(QString::fromUtf8("ПКД-8 не подключено.")))
      << w.Label_Status->text().toStdString();
  EXPECT_EQ(w.ProgressBar_Main->value(), 0);
  EXPECT_FALSE(w.BrowsingMode());
  EXPECT_FALSE(w.BitBtn_Save->isEnabled());
}

TEST_F(ReadingTest, ClosingDuringAReadingStopsItWithoutStoringAnything) {
  const SimulatedDump recorder = Simulate(DeviceModel::kV5M, 2, DumpKind::kOther);
  // At the real line rate the image takes half a minute.
  EmulatorSettings settings;
  settings.image = recorder.image;
  settings.pace = true;
  EmulatedReader reader(settings);
  TForm_main& w = OpenWithReader(reader.device());
  w.BitBtn_Read_PKD8->click();
  ASSERT_TRUE(WaitUntil([&] { return w.ProgressBar_Main->value() >= 1; }));

  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(w.close());
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_FALSE(w.ReadingRunning());
  EXPECT_FALSE(std::filesystem::exists(program() / "default.tmp"));
}

}  // namespace
}  // namespace zorvel
