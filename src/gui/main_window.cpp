// Construction, showing and closing of the main window, and the state helpers
// every part of the window uses.
#include "gui/main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <system_error>

#include "gui/reading_worker.h"
#include "gui/desktop.h"
#include "gui/splash_screen.h"
#include "gui/widgets/clickable_picture.h"
#include "base/version.h"
#include "browser/folder_path.h"
#include "gui/widgets/file_list_view.h"
#include "gui/pictures/model_pictures.h"
#include "gui/report_worker.h"

namespace zorvel {
namespace {

QString Caption() {
  return QString("ZORVL v %1.%2 - ").arg(kVersionMajor).arg(kVersionMinor) +
         QString::fromUtf8("Анализ регистратора параметров ВИТ-5");
}

// The stored style by the rule of the settings file: 0, 2 and 3 are applied,
// any other value keeps the design's details view.
int ViewStyleFromSetting(int stored) {
  switch (stored) {
    case vsIcon:
    case vsList:
    case vsReport: return stored;
    default: return vsReport;
  }
}

}  // namespace

TForm_main::TForm_main(MainWindowOptions options, QWidget* parent) : QWidget(parent), options_(options) {
  BuildDesign();
  ConnectHandlers();

  std::error_code ec;
  ProgramFolder = std::filesystem::current_path(ec);
  setWindowTitle(Caption());

  QString settings_problem;
  if (Result<Settings> loaded = LoadSettings(ProgramFolder)) {
    settings = *loaded;
  } else {
    // An unreadable settings file: work with the defaults and say why.
    settings = Settings{};
    settings.work_folder = ProgramFolder.string();
    settings.reports_folder = QDir::tempPath().toStdString();
    settings_problem = QString::fromStdString(loaded.error().message);
  }
  // A relative folder in the file is taken from the program folder.
  WorkFolder = NormaliseFolderPath((ProgramFolder / settings.work_folder).string());
  ListView_FileList->SetViewStyle(ViewStyleFromSetting(settings.view_style));

  std::filesystem::current_path(WorkFolder, ec);
  const bool work_folder_usable = !ec;

  PassportFields = {};
  LayoutLines.clear();
  ClearPassportPanel();
  SetEditsReadOnly(true);

  if (!work_folder_usable) WorkFolder = kSystemVolumeRoot;
  FillDriveList(WorkFolder);
  if (!settings_problem.isEmpty()) SetStatusText(settings_problem);
}

TForm_main::~TForm_main() {
  StopReading();
  WaitForReport();
}

Desktop& TForm_main::desktop() const { return options_.desktop ? *options_.desktop : SystemDesktop(); }

bool TForm_main::BrowsingMode() const { return BitBtn_SendToXcl->isEnabled(); }

void TForm_main::SetStatusText(const QString& text) {
  Label_Status->setText(text);
  // Long texts (paths in error messages) do not fit the status line.
  Label_Status->setToolTip(text);
}

QLineEdit* TForm_main::PassportEdit(int tag) const {
  const std::array<QLineEdit*, 17> edits = {nullptr,        Edit_O_Ver,        Edit_O_Marka, Edit_O_ZN,   Edit_O_Date,
                                            Edit_K_Marka,   Edit_K_ZN,         Edit_K_RN,    Edit_K_God,  Edit_K_A,
                                            Edit_K_Izg,     Edit_K_Vlad,       Edit_CO_Org,  Edit_CO_FIO, Edit_CO_NUd,
                                            Edit_CO_DateUd, Edit_CO_DataSchit};
  return tag >= 1 && tag <= 16 ? edits[static_cast<size_t>(tag)] : nullptr;
}

std::vector<QLineEdit*> TForm_main::AllEdits() const {
  std::vector<QLineEdit*> edits;
  for (int tag = 1; tag <= 16; ++tag) edits.push_back(PassportEdit(tag));
  edits.push_back(Edit_FileName);
  return edits;
}

void TForm_main::SetEditsReadOnly(bool read_only) {
  for (QLineEdit* edit : AllEdits()) edit->setReadOnly(read_only);
}

TImage* TForm_main::ModelPicture(int tag) const {
  switch (tag) {
    case 0: return Image_V5M;
    case 1: return Image_V5B;
    case 2: return Image_V5C;
    case 3: return Image_V3;
    default: return nullptr;
  }
}

void TForm_main::ClearPassportPanel() {
  for (DeviceModel model : kAllModels) {
    TImage* picture = ModelPicture(static_cast<int>(model));
    picture->Blank();
    const int plain = PlainPictureIndex(model);
    picture->Draw(ImageList_TypeVIT[static_cast<size_t>(plain)], plain);
  }
  for (QLineEdit* edit : AllEdits()) edit->clear();
}

void TForm_main::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_once_) return;
  shown_once_ = true;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // The splash goes on top once the window itself is on screen.
  if (options_.show_splash && Form_intro) QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TForm_main::FormShow() {
  if (Form_intro) Form_intro->exec();
}

void TForm_main::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    FormClose();
  }
  event->accept();
}

void TForm_main::FormClose() {
  settings.view_style = ListView_FileList->ViewStyle();
  settings.work_folder = WorkFolder;
  if (Result<void> saved = SaveSettings(ProgramFolder, settings); !saved) {
    // Reported, but the window still closes: a settings file that stays
    // unwritable must not keep the program open.
    desktop().ShowError(this, QString::fromStdString(saved.error().message), windowTitle());
  }
  BitBtn_SendToXcl->setEnabled(false);
  // A reading is stopped; a report is let finish and is still opened, it is
  // what the user asked for.
  StopReading();
  WaitForReport();
  OnReportEnded();
}

}  // namespace zorvel
