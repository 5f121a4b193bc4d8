// The window's design: the controls, their names, captions, sizes and places.
// The window is not resizable, so the areas have fixed places; inside the
// passport panel layouts keep labels and edits apart whatever the font.
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/pictures/reader_picture.h"
#include "gui/pictures/shell_pictures.h"
#include "gui/main_window.h"
#include "gui/widgets/clickable_picture.h"
#include "gui/widgets/status_label.h"
#include "gui/pictures/browser_pictures.h"
#include "gui/widgets/drive_combo_box.h"
#include "gui/widgets/file_list_view.h"
#include "gui/pictures/model_pictures.h"
#include "gui/pictures/report_picture.h"

namespace zorvel {
namespace {

// Builds the main window's controls in code and stores each one in the member the rest of the
// window reaches it by. BuildDesign fixes the frame, draws the shared picture lists and then gives
// four child areas to their builders: browser on the left, passport in the middle, type strip on
// the right, status bar along the bottom. The browser, type and status areas use fixed
// coordinates, while the passport area is laid out from a table of edits indexed by tag. The
// picture lists must exist before the browser area is built, because its combo box and file list
// receive them there.
constexpr int kClientWidth = 784;
constexpr int kClientHeight = 469;
constexpr int kStatusBarHeight = 22;
constexpr int kBrowserWidth = 296;
constexpr int kTypeWidth = 80;
constexpr int kEditHeight = 20;

// Describes one passport edit. The pointer to member lets a single loop create every edit and
// still store it in its own named field of the window.
struct EditDesign {
  QLineEdit* TForm_main::*member;
  const char* name;
  const char* label;
  // Goes to setMaxLength, so it cuts text set by code as well as text that is typed.
  int max_length;
};

// Index = tag = entry of PassportFields.
const EditDesign kEdits[] = {
    {nullptr, "", "", 0},
    {&TForm_main::Edit_O_Ver, "Edit_O_Ver", "Верс. РП", 10},
    {&TForm_main::Edit_O_Marka, "Edit_O_Marka", "Марка прибора", 14},
    {&TForm_main::Edit_O_ZN, "Edit_O_ZN", "Зав. №", 7},
    {&TForm_main::Edit_O_Date, "Edit_O_Date", "Дата установки", 10},
    {&TForm_main::Edit_K_Marka, "Edit_K_Marka", "Марка крана", 19},
    {&TForm_main::Edit_K_ZN, "Edit_K_ZN", "Зав. №", 19},
    {&TForm_main::Edit_K_RN, "Edit_K_RN", "Рег. №", 19},
    {&TForm_main::Edit_K_God, "Edit_K_God", "Год изготовления крана", 4},
    {&TForm_main::Edit_K_A, "Edit_K_A", "Группа режима нагружения (паспортная)", 2},
    {&TForm_main::Edit_K_Izg, "Edit_K_Izg", "Изготовитель", 149},
    {&TForm_main::Edit_K_Vlad, "Edit_K_Vlad", "Владелец", 149},
    {&TForm_main::Edit_CO_Org, "Edit_CO_Org", "Наименование", 149},
    {&TForm_main::Edit_CO_FIO, "Edit_CO_FIO", "Ф.И.О. оператора", 49},
    {&TForm_main::Edit_CO_NUd, "Edit_CO_NUd", "Удост. №", 19},
    {&TForm_main::Edit_CO_DateUd, "Edit_CO_DateUd", "действ. до", 10},
    {&TForm_main::Edit_CO_DataSchit, "Edit_CO_DataSchit", "Дата считывания", 16},
};

// One line of a group: one or two labelled edits. A first label of
// `kLabelColumn` width keeps the edits of a group in one column; a label that
// is too long for it (the load group) takes its own width.
struct Row {
  int first;
  int second = 0;  // 0: the line holds one edit
};

// The icon is 20 pixels here; the narrow view buttons of the browser area set it down to 16
// afterwards.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QIcon& icon) {
  auto* button = new QPushButton(icon, caption, parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setIconSize(QSize(20, 20));
  return button;
}

// Constructing the layout on the group installs it as the group's layout. Callers fetch it back
// through layout(), and add_group casts it to QVBoxLayout, so the layout type must not change here
// alone.
QGroupBox* MakeGroup(QWidget* parent, const char* caption) {
  auto* group = new QGroupBox(QString::fromUtf8(caption), parent);
  auto* rows = new QVBoxLayout(group);
  rows->setContentsMargins(6, 2, 6, 4);
  rows->setSpacing(3);
  return group;
}

}  // namespace

void TForm_main::BuildDesign() {
  setObjectName("Form_main");
  // CustomizeWindowHint drops the default title bar set, so just the hints named here apply.
  // Maximize is left out, in keeping with the fixed size.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setWindowIcon(DrawWindowIcon());

  ImageList_TypeVIT = DrawModelPictures();
  ImageList_Drivers = DrawDriveIcons();
  ImageList_Dir = DrawDirIcons();

  auto* browser = new QWidget(this);
  browser->setObjectName("Panel_Browser");
  browser->setGeometry(0, 0, kBrowserWidth, kClientHeight - kStatusBarHeight);
  BuildBrowserArea(browser);

  auto* passport = new QWidget(this);
  passport->setObjectName("Panel_Passport");
  // The middle takes what the two side areas leave: 784 - 296 - 80 = 408 pixels wide, starting at
  // x 296, and 469 - 22 = 447 high.
  passport->setGeometry(kBrowserWidth, 0, kClientWidth - kBrowserWidth - kTypeWidth, kClientHeight - kStatusBarHeight);
  BuildPassportArea(passport);

  // A QFrame and not a plain QWidget, because BuildTypeArea casts its area to QFrame; the same
  // holds for the status area.
  auto* type = new QFrame(this);
  type->setGeometry(kClientWidth - kTypeWidth, 0, kTypeWidth, kClientHeight - kStatusBarHeight);
  BuildTypeArea(type);

  auto* status = new QFrame(this);
  status->setObjectName("Panel_Status");
  status->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);
  BuildStatusBar(status);
}

// Coordinates are relative to the area. The last view button ends at 264 + 29 = 293, level with
// the list's right edge at 4 + 289, and the list ends at 34 + 367 = 401, where the button panel
// begins. A change to one size has to be carried through its neighbours.
void TForm_main::BuildBrowserArea(QWidget* area) {
  ComboBoxEx_Driver = new TComboBoxEx(area);
  ComboBoxEx_Driver->setObjectName("ComboBoxEx_Driver");
  ComboBoxEx_Driver->SetImages(ImageList_Drivers);
  ComboBoxEx_Driver->setGeometry(4, 6, 194, 24);

  BitBtn_vsIcon = MakeButton(area, "BitBtn_vsIcon", {}, DrawViewIconsIcon());
  BitBtn_vsIcon->setToolTip(QString::fromUtf8("Крупные значки"));
  BitBtn_vsIcon->setGeometry(202, 6, 29, 24);
  BitBtn_vsList = MakeButton(area, "BitBtn_vsList", {}, DrawViewListIcon());
  BitBtn_vsList->setToolTip(QString::fromUtf8("Список"));
  BitBtn_vsList->setGeometry(233, 6, 29, 24);
  BitBtn_vsReport = MakeButton(area, "BitBtn_vsReport", {}, DrawViewReportIcon());
  BitBtn_vsReport->setToolTip(QString::fromUtf8("Таблица"));
  BitBtn_vsReport->setGeometry(264, 6, 29, 24);
  for (QPushButton* button : {BitBtn_vsIcon, BitBtn_vsList, BitBtn_vsReport}) button->setIconSize(QSize(16, 16));

  ListView_FileList = new TFileListView(area);
  ListView_FileList->setObjectName("ListView_FileList");
  ListView_FileList->SetImages(ImageList_Dir);
  ListView_FileList->setGeometry(4, 34, 289, 367);

  Panel_CreatReport = new QWidget(area);
  Panel_CreatReport->setObjectName("Panel_CreatReport");
  Panel_CreatReport->setGeometry(4, 401, 289, 44);
  BitBtn_DrvPKD1 = MakeButton(Panel_CreatReport, "BitBtn_DrvPKD1", QString::fromUtf8(" Драйвер"), DrawDriverIcon());
  BitBtn_DrvPKD1->setGeometry(0, 6, 125, 32);
  BitBtn_DrvPKD1->setCursor(Qt::PointingHandCursor);
  BitBtn_SendToXcl =
      MakeButton(Panel_CreatReport, "BitBtn_SendToXcl", QString::fromUtf8("Создать отчет"), DrawReportIcon());
  // Flush with the panel's right edge: x is 149, which leaves 24 pixels after the driver button
  // ending at 125.
  BitBtn_SendToXcl->setGeometry(289 - 140, 6, 140, 32);
}

void TForm_main::BuildPassportArea(QWidget* area) {
  // Starts at 1 because entry 0 is a placeholder whose member pointer is null and must not be
  // dereferenced. The upper bound is the last index of kEdits and has to follow the table.
  for (int tag = 1; tag <= 16; ++tag) {
    const EditDesign& design = kEdits[tag];
    auto* edit = new QLineEdit(area);
    edit->setObjectName(QString::fromUtf8(design.name));
    edit->setProperty("Tag", tag);
    edit->setMaxLength(design.max_length);
    edit->setFixedHeight(kEditHeight);
    // Fills the named fields, so this loop has to come before the width settings below and before
    // the groups ask for edits by tag.
    this->*design.member = edit;
  }
  Edit_FileName = new QLineEdit(area);
  Edit_FileName->setObjectName("Edit_FileName");
  Edit_FileName->setFixedHeight(kEditHeight);

  // Short fields get widths that fit their length; the rest fill the row.
  Edit_O_Ver->setFixedWidth(80);
  Edit_O_ZN->setFixedWidth(80);
  Edit_O_Date->setFixedWidth(80);
  Edit_K_God->setFixedWidth(44);
  Edit_K_A->setFixedWidth(32);
  Edit_CO_DateUd->setFixedWidth(80);
  Edit_CO_DataSchit->setFixedWidth(120);

  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(4, 2, 4, 2);
  column->setSpacing(4);

  // The first labels share one width, the widest of them.
  int label_column = 0;
  // These are the tags that open a line in the groups below, except 9: its long load group label
  // would widen the column for every line.
  for (int tag : {1, 3, 5, 7, 10, 11, 12, 13, 14, 16}) {
    label_column = std::max(label_column, area->fontMetrics().horizontalAdvance(QString::fromUtf8(kEdits[tag].label)));
  }
  // A little slack, since the test in add_group compares the label's size hint and not the bare
  // text width measured here.
  label_column += 4;

  // Makes one titled box and adds a line to it for each Row. It reads label_column by reference,
  // so the width must be final before the first call.
  auto add_group = [&](const char* caption, std::initializer_list<Row> rows) {
    QGroupBox* group = MakeGroup(area, caption);
    auto* lines = static_cast<QVBoxLayout*>(group->layout());
    for (const Row& row : rows) {
      auto* line = new QHBoxLayout;
      line->setSpacing(6);
      bool stretches = false;
      for (int tag : {row.first, row.second}) {
        if (tag == 0) continue;
        auto* label = new QLabel(QString::fromUtf8(kEdits[tag].label), group);
        QLineEdit* edit = PassportEdit(tag);
        label->setBuddy(edit);
        // The edits were created as children of the whole area; here each moves into the box that
        // shows it.
        edit->setParent(group);
        // A first label wider than the column keeps its natural width instead of being cut; second
        // labels are never aligned.
        if (tag == row.first && label->sizeHint().width() <= label_column) label->setFixedWidth(label_column);
        // setFixedWidth also lowers the maximum width, so an untouched maximum marks an edit that
        // may grow. The fixed widths must therefore be set before the groups are built.
        const bool fixed = edit->maximumWidth() != QWIDGETSIZE_MAX;
        line->addWidget(label);
        line->addWidget(edit, fixed ? 0 : 1);
        stretches = stretches || !fixed;
      }
      // With no growing edit the spare width goes to the end of the line. Line {3, 4} has two
      // edits of 80 pixels and needs this; in {1, 2} the edit of tag 2 grows and fills the row.
      if (!stretches) line->addStretch(1);
      lines->addLayout(line);
    }
    column->addWidget(group);
  };
  // The three calls together place each tag from 1 to 16 once. An edit left out would stay in the
  // area without a layout to position it.
  add_group("Ограничитель", {{1, 2}, {3, 4}});
  add_group("Кран", {{5, 6}, {7, 8}, {9}, {10}, {11}});
  add_group("Сервисная организация", {{12}, {13}, {14, 15}, {16}});

  // The file name is not in kEdits and carries no tag, so its box is put together by hand.
  QGroupBox* name_group = MakeGroup(area, "Имя файла");
  Edit_FileName->setParent(name_group);
  name_group->layout()->addWidget(Edit_FileName);
  column->addWidget(name_group);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 2, 0, 0);
  BitBtn_Read_PKD8 = MakeButton(area, "BitBtn_Read_PKD8", QString::fromUtf8("ПКД-8"), DrawReaderIcon());
  BitBtn_Save = MakeButton(area, "BitBtn_Save", QString::fromUtf8("Сохранить"), DrawSaveIcon());
  for (QPushButton* button : {BitBtn_Read_PKD8, BitBtn_Save}) {
    button->setFixedSize(125, 32);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  column->addLayout(buttons);
  // Collects spare height under the buttons, so the groups are not pulled apart.
  column->addStretch(1);
  BitBtn_Save->setEnabled(false);
}

void TForm_main::BuildTypeArea(QWidget* area) {
  Panel_Type = area;
  Panel_Type->setObjectName("Panel_Type");
  // A plain frame takes no focus by default; this lets the strip receive it by click and by Tab.
  Panel_Type->setFocusPolicy(Qt::StrongFocus);
  static_cast<QFrame*>(area)->setFrameShape(QFrame::StyledPanel);
  struct PictureDesign {
    TImage* TForm_main::*member;
    const char* name;
    DeviceModel model;
  };
  const PictureDesign pictures[] = {
      {&TForm_main::Image_V5M, "Image_V5M", DeviceModel::kV5M},
      {&TForm_main::Image_V5B, "Image_V5B", DeviceModel::kV5B},
      {&TForm_main::Image_V5C, "Image_V5C", DeviceModel::kV5C},
      {&TForm_main::Image_V3, "Image_V3", DeviceModel::kV3},
  };
  int y = 10;
  for (const PictureDesign& design : pictures) {
    auto* picture = new TImage(area, static_cast<int>(design.model));
    picture->setObjectName(QString::fromUtf8(design.name));
    // Centred across the strip; y then moves on by one picture and a gap of 12.
    picture->setGeometry((kTypeWidth - kModelPictureSize) / 2, y, kModelPictureSize, kModelPictureSize);
    // The temporary std::string supplies the terminated text fromUtf8 reads and lives until the
    // call is done.
    picture->setToolTip(QString::fromUtf8(std::string(Designation(design.model)).c_str()));
    this->*design.member = picture;
    y += kModelPictureSize + 12;
  }
  Image_Post = new TImage(area);
  Image_Post->setObjectName("Image_Post");
  Image_Post->setGeometry(13, 410, 24, 24);
  Image_Post->setPixmap(DrawMailPicture());
  Image_Post->setToolTip(QString::fromUtf8("Написать в службу поддержки"));
  Image_Internet = new TImage(area);
  Image_Internet->setObjectName("Image_Internet");
  Image_Internet->setGeometry(46, 410, 24, 24);
  Image_Internet->setPixmap(DrawInternetPicture());
  Image_Internet->setToolTip(QString::fromUtf8("Страница программы в интернете"));
  for (TImage* link : {Image_Post, Image_Internet}) link->setCursor(Qt::PointingHandCursor);
}

// Label and bar sit side by side: the label ends at 6 + 520 = 526, the bar runs from 532 to 780 in
// the 784 pixel window.
void TForm_main::BuildStatusBar(QWidget* area) {
  static_cast<QFrame*>(area)->setFrameShape(QFrame::StyledPanel);
  Label_Status = new TStatusLabel(QString::fromUtf8("Выбрать файл"), area);
  Label_Status->setObjectName("Label_Status");
  Label_Status->setGeometry(6, 2, 520, kStatusBarHeight - 4);
  ProgressBar_Main = new QProgressBar(area);
  ProgressBar_Main->setObjectName("ProgressBar_Main");
  ProgressBar_Main->setRange(0, 100);
  ProgressBar_Main->setValue(0);
  ProgressBar_Main->setTextVisible(false);
  ProgressBar_Main->setGeometry(532, 4, 248, kStatusBarHeight - 8);
}

}  // namespace zorvel
