// What selecting a dump shows in the passport panel while browsing.
#include <QAbstractItemView>
#include <QTest>

#include "gui/widgets/field_look.h"
#include "simulator/simulator.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

// Takes the expected text by way of EntryOf(field), so the order of the panel's fields need not
// match the order of the passport entries. An empty PassportFields{} makes this a check that the
// panel is blank. The EXPECT checks let one run report every wrong field by its object name.
void ExpectPanelShows(const MainWindow& w, const PassportFields& passport) {
  for (PassportField field : AllPassportFields()) {
    QLineEdit* edit = w.passport().edit(field);
    EXPECT_EQ(edit->text().toStdString(), passport[EntryOf(field)]) << edit->objectName().toStdString();
    // Browsing never marks a field, empty or not.
    EXPECT_EQ(FieldColour(edit), QColor(Qt::white)) << edit->objectName().toStdString();
  }
}

// The order is V5M, V5B, V5C, V3, and the expected rows below rely on it. With no model marked the
// row is 6, 4, 2, 0; a marked picture shows the next index, so V5B gives 6, 5, 2, 0.
std::array<int, 4> PictureIndices(const MainWindow& w) {
  return {Find<ClickablePicture>(w, "Image_V5M")->imageIndex(), Find<ClickablePicture>(w, "Image_V5B")->imageIndex(),
          Find<ClickablePicture>(w, "Image_V5C")->imageIndex(), Find<ClickablePicture>(w, "Image_V3")->imageIndex()};
}

TEST_F(WindowTest, SelectingADumpShowsItsPassportAndMarksItsModel) {
  struct Case {
    DeviceModel model;
    DumpKind kind;
    const char* name;
    std::array<int, 4> pictures;
  };
  // Each row has a different model and all are selected in one window, so a step also fails if the
  // mark of the previous model stays on.
  const Case cases[] = {
      {DeviceModel::kV5B, DumpKind::kRpk, "saved.rpk", {6, 5, 2, 0}},
      {DeviceModel::kV3, DumpKind::kSai, "foreign.sai", {6, 4, 2, 1}},
      {DeviceModel::kV5C, DumpKind::kPkd, "foreign.pkd", {6, 4, 3, 0}},
      {DeviceModel::kV5M, DumpKind::kRpk, "other.rpk", {7, 4, 2, 0}},
  };
  // Filled in the order of cases, because the loop below pairs dumps[i] with cases[i].
  std::vector<SimulatedDump> dumps;
  for (const Case& c : cases) {
    dumps.push_back(Simulate(c.model, 21, c.kind));
    WriteBytes(work() / c.name, dumps.back().file_bytes);
  }
  WriteSettings({});
  MainWindow& w = Open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    Select(cases[i].name);
    EXPECT_EQ(Edit("Edit_FileName")->text(), Q(cases[i].name));
    EXPECT_EQ(Fields(), dumps[i].passport);
    // Ties entry 0 to the model asked for, independently of the passport the simulator returned.
    EXPECT_EQ(Fields()[0], Designation(cases[i].model));
    ExpectPanelShows(w, dumps[i].passport);
    EXPECT_EQ(PictureIndices(w), cases[i].pictures);
  }
}

TEST_F(WindowTest, UnknownModelShowsNothingAndAFolderClearsOnlyThePanel) {
  const SimulatedDump dump = Simulate(DeviceModel::kV5B, 4, DumpKind::kRpk);
  WriteBytes(work() / "known.rpk", dump.file_bytes);
  WriteBytes(work() / "blank.sai", std::string(1000, '\0'));
  std::filesystem::create_directory(work() / "folder");
  WriteSettings({});
  MainWindow& w = Open();

  // Loaded first so that the folder has a filled panel and a marked picture to clear.
  Select("known.rpk");
  Select("folder");
  ExpectPanelShows(w, PassportFields{});
  EXPECT_TRUE(Edit("Edit_FileName")->text().isEmpty());
  EXPECT_EQ(PictureIndices(w), (std::array<int, 4>{6, 4, 2, 0}));
  // The panel is blank by now, yet Fields() still holds the last dump's passport.
  EXPECT_EQ(Fields(), dump.passport);

  // Marks V5B again after the folder unmarked it; otherwise the last check could not tell kept
  // pictures from reset ones.
  Select("known.rpk");
  Select("blank.sai");
  EXPECT_EQ(Fields(), PassportFields{});
  ExpectPanelShows(w, PassportFields{});
  // No model: the pictures stay as the last dump left them.
  EXPECT_EQ(PictureIndices(w), (std::array<int, 4>{6, 5, 2, 0}));
}

TEST_F(WindowTest, PictureClickWhileBrowsingChangesNothing) {
  const SimulatedDump dump = Simulate(DeviceModel::kV5B, 4, DumpKind::kRpk);
  WriteBytes(work() / "known.rpk", dump.file_bytes);
  WriteSettings({});
  MainWindow& w = Open();
  Select("known.rpk");
  // With a stored reading this click would decode it as V3 and turn that picture to 1; here it has
  // to stay 0.
  QTest::mouseClick(Picture("Image_V3"), Qt::LeftButton);
  EXPECT_EQ(Fields(), dump.passport);
  EXPECT_EQ(PictureIndices(w), (std::array<int, 4>{6, 5, 2, 0}));
}

}  // namespace
}  // namespace zorvel

namespace zorvel {
namespace {

// The selected dump deleted on disk: F5 lists the folder anew and its passport
// goes with it, said in the status line.
TEST_F(WindowTest, ADumpDeletedOnDiskTakesItsPassportAlong) {
  WriteBytes(work() / "Кран.rpk", Simulate(DeviceModel::kV5B, 21, DumpKind::kRpk).file_bytes);
  WriteSettings({});
  MainWindow& w = Open();
  Activate();
  Select("Кран.rpk");
  // Were the field empty already, the checks after F5 would pass without proving anything.
  ASSERT_FALSE(Edit("Edit_K_Marka")->text().isEmpty());
  std::filesystem::remove(work() / "Кран.rpk");
  QTest::keyClick(FileList()->currentView(), Qt::Key_F5);
  EXPECT_EQ(Edit("Edit_FileName")->text(), QString());
  EXPECT_EQ(Edit("Edit_K_Marka")->text(), QString());
  EXPECT_EQ(Fields(), PassportFields{});
  EXPECT_TRUE(StatusLine()->text().contains(QString::fromUtf8("Кран.rpk"))) << StatusLine()->text().toStdString();
  EXPECT_TRUE(BrowsingMode());
  (void)w;
}

}  // namespace
}  // namespace zorvel
