// What selecting a dump shows in the passport panel while browsing.
#include "gui/widgets/clickable_picture.h"
#include "gui/widgets/field_look.h"
#include "simulator/simulator.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

void ExpectPanelShows(const TForm_main& w, const PassportFields& passport) {
  for (int tag = 1; tag <= 16; ++tag) {
    QLineEdit* edit = w.PassportEdit(tag);
    EXPECT_EQ(edit->text().toStdString(), passport[static_cast<size_t>(tag)]) << edit->objectName().toStdString();
    // Browsing never marks a field, empty or not.
    EXPECT_EQ(EditColor(edit), QColor(Qt::white)) << edit->objectName().toStdString();
  }
}

std::array<int, 4> PictureIndices(const TForm_main& w) {
  return {w.Image_V5M->ImageIndex(), w.Image_V5B->ImageIndex(), w.Image_V5C->ImageIndex(), w.Image_V3->ImageIndex()};
}

TEST_F(WindowTest, SelectingADumpShowsItsPassportAndMarksItsModel) {
  struct Case {
    DeviceModel model;
    DumpKind kind;
    const char* name;
    std::array<int, 4> pictures;
  };
  const Case cases[] = {
      {DeviceModel::kV5B, DumpKind::kRpk, "saved.rpk", {6, 5, 2, 0}},
      {DeviceModel::kV3, DumpKind::kSai, "foreign.sai", {6, 4, 2, 1}},
      {DeviceModel::kV5C, DumpKind::kPkd, "foreign.pkd", {6, 4, 3, 0}},
      {DeviceModel::kV5M, DumpKind::kRpk, "other.rpk", {7, 4, 2, 0}},
  };
  std::vector<SimulatedDump> dumps;
  for (const Case& c : cases) {
    dumps.push_back(Simulate(c.model, 21, c.kind));
    WriteBytes(work() / c.name, dumps.back().file_bytes);
  }
  WriteSettings({});
  TForm_main& w = Open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    Select(cases[i].name);
    EXPECT_EQ(w.Edit_FileName->text(), Q(cases[i].name));
    EXPECT_EQ(w.PassportFields, dumps[i].passport);
    EXPECT_EQ(w.PassportFields[0], Designation(cases[i].model));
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
  TForm_main& w = Open();

  Select("known.rpk");
  Select("folder");
  ExpectPanelShows(w, PassportFields{});
  EXPECT_TRUE(w.Edit_FileName->text().isEmpty());
  EXPECT_EQ(PictureIndices(w), (std::array<int, 4>{6, 4, 2, 0}));
  EXPECT_EQ(w.PassportFields, dump.passport);

  Select("known.rpk");
  Select("blank.sai");
  EXPECT_EQ(w.PassportFields, PassportFields{});
  ExpectPanelShows(w, PassportFields{});
  // No model: the pictures stay as the last dump left them.
  EXPECT_EQ(PictureIndices(w), (std::array<int, 4>{6, 5, 2, 0}));
}

TEST_F(WindowTest, PictureClickWhileBrowsingChangesNothing) {
  const SimulatedDump dump = Simulate(DeviceModel::kV5B, 4, DumpKind::kRpk);
  WriteBytes(work() / "known.rpk", dump.file_bytes);
  WriteSettings({});
  TForm_main& w = Open();
  Select("known.rpk");
  w.Image_TypeVITClick(w.Image_V3);
  EXPECT_EQ(w.PassportFields, dump.passport);
  EXPECT_EQ(PictureIndices(w), (std::array<int, 4>{6, 5, 2, 0}));
}

}  // namespace
}  // namespace zorvel
