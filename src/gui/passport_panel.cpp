// The passport panel: what selecting a dump shows, the model pictures, the
// take-over of an earlier passport into a new reading and the saving of a new
// reading as an .rpk file.
#include <QFileInfo>

#include "acquisition/working_copy.h"
#include "gui/desktop.h"
#include "gui/main_window.h"
#include "gui/widgets/clickable_picture.h"
#include "base/local_time.h"
#include "browser/folder_path.h"
#include "gui/widgets/file_list_view.h"
#include "dump/device_model.h"
#include "dump/dump_passport.h"
#include "dump/passport_decoder.h"
#include "dump/rpk_file.h"
#include "gui/widgets/field_look.h"
#include "gui/pictures/model_pictures.h"

namespace zorvel {
namespace {

constexpr const char* kHintProperty = "hint";
// Characters a file name may not hold on any system the dumps travel to.
constexpr std::string_view kForbiddenNameCharacters = "\\/:*?<>\"|";

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Each offending character in double quotes, in the order of the list above.
QString OffendingCharacters(const QString& name) {
  QStringList found;
  for (char c : kForbiddenNameCharacters) {
    if (name.contains(QChar(c))) found << QString("\"%1\"").arg(QChar(c));
  }
  return found.join(", ");
}

}  // namespace

void TForm_main::ListView_FileListSelectItem(int row, bool /*selected*/) {
  if (row < 0 || row >= ListView_FileList->Count()) return;
  const FileListItem item = ListView_FileList->Item(row);
  if (!BrowsingMode()) {
    // The panel belongs to the new reading; the name is kept for a take-over.
    Edit_FileName->setProperty(kHintProperty, FromUtf8(item.caption));
    return;
  }
  if (item.image != FileListImage::kDumpFile) {
    ClearPassportPanel();
    return;
  }
  SetEditTextUncut(Edit_FileName, FromUtf8(item.caption));
  PassportFields = {};
  const std::string path = JoinPath(WorkFolder, item.caption);
  if (Result<zorvel::PassportFields> loaded = LoadPassportForFile(path, Now())) {
    PassportFields = *loaded;
  } else {
    SetStatusText(FromUtf8(loaded.error().message));
  }
  if (std::optional<DeviceModel> model = ModelFromDesignation(PassportFields[0])) {
    HighlightModelPicture(ModelPicture(static_cast<int>(*model)));
  }
  for (int tag = 1; tag <= 16; ++tag) ShowPassportField(PassportEdit(tag));
}

void TForm_main::HighlightModelPicture(TImage* picture) {
  for (DeviceModel model : kAllModels) {
    TImage* each = ModelPicture(static_cast<int>(model));
    each->Blank();
    const int plain = PlainPictureIndex(model);
    each->Draw(ImageList_TypeVIT[static_cast<size_t>(plain)], plain);
  }
  const int selected = SelectedPictureIndex(static_cast<DeviceModel>(picture->Tag()));
  picture->Draw(ImageList_TypeVIT[static_cast<size_t>(selected)], selected);
  for (DeviceModel model : kAllModels) ModelPicture(static_cast<int>(model))->repaint();
}

void TForm_main::Image_TypeVITClick(TImage* picture) {
  if (BrowsingMode()) return;
  HighlightModelPicture(picture);
  // The date of reading (entry 16) belongs to the reading, not to the model.
  for (int i = 0; i <= 15; ++i) PassportFields[static_cast<size_t>(i)].clear();
  const auto model = static_cast<DeviceModel>(picture->Tag());
  PassportFields[0] = std::string(Designation(model));
  Result<DumpImage> image = ReadDumpImage(WorkingCopyPath(ProgramFolder));
  if (!image) {
    SetStatusText(FromUtf8(image.error().message));
    return;
  }
  ApplyEntries(DecodePassport(model, *image, Now()), PassportFields);
  ShowPassport();
}

void TForm_main::ShowPassportField(QLineEdit* edit) {
  const int tag = edit->property("Tag").toInt();
  SetEditTextUncut(edit, FromUtf8(PassportFields[static_cast<size_t>(tag)]));
  SetEditLook(edit, BevelKind::bkNone);
  // An empty field of a new reading is marked as still to be filled in.
  if (edit->text().isEmpty() && !BrowsingMode()) SetEditLook(edit, BevelKind::bkFlat);
}

std::vector<QLineEdit*> TForm_main::ShowPassportOrder() const {
  return {Edit_O_Marka, Edit_O_ZN,   Edit_O_Date, Edit_O_Ver,  Edit_K_Marka, Edit_K_ZN,   Edit_K_RN,     Edit_K_God,
          Edit_K_A,     Edit_K_Izg,  Edit_K_Vlad, Edit_CO_Org, Edit_CO_FIO,  Edit_CO_NUd, Edit_CO_DateUd};
}

void TForm_main::ShowPassport() {
  for (QLineEdit* edit : ShowPassportOrder()) ShowPassportField(edit);
}

void TForm_main::TakeOverPassport(const std::filesystem::path& path) {
  for (int i = 1; i <= 15; ++i) PassportFields[static_cast<size_t>(i)].clear();
  if (Result<void> read = ReadPassportBlock(path, PassportFields, 1, 15); !read) {
    SetStatusText(FromUtf8(read.error().message));
  }
  // What the engineer has typed already stays.
  for (QLineEdit* edit : ShowPassportOrder()) {
    if (edit->text().isEmpty()) ShowPassportField(edit);
  }
}

void TForm_main::BitBtn_SaveClick() {
  const QString name = Edit_FileName->text();
  if (const QString offending = OffendingCharacters(name); !offending.isEmpty()) {
    SetStatusText(QString::fromUtf8("Имя файла не может содержать символы ") + offending + ".");
    return;
  }
  for (int tag = 1; tag <= 16; ++tag) PassportFields[static_cast<size_t>(tag)] = PassportEdit(tag)->text().toStdString();

  Result<DumpImage> image = ReadDumpImage(WorkingCopyPath(ProgramFolder));
  if (!image) {
    // The reading stays in the window; nothing is lost.
    SetStatusText(FromUtf8(image.error().message));
    return;
  }
  const std::string file_name = WithRpkExtension(name.toStdString());
  const std::string target = JoinPath(WorkFolder, file_name);
  if (QFileInfo::exists(FromUtf8(target)) &&
      !desktop().AskYesNo(this, QString::fromUtf8("Файл \"%1\" уже существует. Заменить его?").arg(FromUtf8(file_name)),
                          QString::fromUtf8("Сохранение"))) {
    return;
  }
  if (Result<void> written = WriteRpkFile(target, *image, PassportFields); !written) {
    SetStatusText(FromUtf8(written.error().message));
    return;
  }

  ClearPassportPanel();
  FillFileList(WorkFolder);
  BitBtn_Save->setEnabled(false);
  BitBtn_SendToXcl->setEnabled(true);
  BitBtn_Read_PKD8->setEnabled(true);
  for (DeviceModel model : kAllModels) ModelPicture(static_cast<int>(model))->unsetCursor();
  SetEditsReadOnly(true);
  // Back to browsing: no edit stays marked as one to fill in.
  for (QLineEdit* edit : AllEdits()) SetEditLook(edit, BevelKind::bkNone);
  SetStatusText(QString::fromUtf8("Файл \"%1\" сохранен.").arg(FromUtf8(file_name)));
}

}  // namespace zorvel
