// The design of the passport panel: the edits with their names, labels, limits
// and groups, the two buttons under them, and the column of model pictures and
// links. Layouts keep labels and edits apart whatever the font; a wider window
// gives the long edits the room, the picture column keeps its width, and what
// does not fit scrolls.
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "dump/models/all_models.h"
#include "gui/passport_panel.h"
#include "gui/pictures/button_pictures.h"
#include "gui/pictures/model_pictures.h"
#include "gui/pictures/shell_pictures.h"
#include "gui/widgets/clickable_picture.h"
#include "gui/widgets/push_button.h"
#include "gui/widgets/form_scroll_area.h"

namespace zorvel {
namespace {

constexpr int kColumnWidth = 80;
constexpr int kEditHeight = 20;
constexpr int kLinkSize = 24;
// The edits squeezed by the splitter still show their labels and the start
// of what they hold; the buttons under them need more anyway.
constexpr int kNarrowestEdits = 240;
constexpr int kButtonWidth = 125;

// The strings are UTF-8 and go through QString::fromUtf8; max_length counts characters, not bytes,
// so Cyrillic text gets the full number.
struct EditDesign {
  const char* name;
  const char* label;
  int max_length;
  int fixed_width;  // 0: the edit fills its row
};

// By PassportField, from kRecorderVersion on. Short fields get widths that fit
// their length.
const EditDesign kEditDesigns[kPassportEditCount] = {
    {"Edit_O_Ver", "Верс. РП", 10, 80},
    {"Edit_O_Marka", "Марка прибора", 14, 0},
    {"Edit_O_ZN", "Зав. №", 7, 60},
    {"Edit_O_Date", "Дата установки", 10, 80},
    {"Edit_K_Marka", "Марка крана", 19, 0},
    {"Edit_K_ZN", "Зав. №", 19, 0},
    {"Edit_K_RN", "Рег. №", 19, 0},
    {"Edit_K_God", "Год изготовления крана", 4, 44},
    {"Edit_K_A", "Группа режима нагружения (паспортная)", 2, 32},
    {"Edit_K_Izg", "Изготовитель", 149, 0},
    {"Edit_K_Vlad", "Владелец", 149, 0},
    {"Edit_CO_Org", "Наименование", 149, 0},
    {"Edit_CO_FIO", "Ф.И.О. оператора", 49, 0},
    {"Edit_CO_NUd", "Удост. №", 19, 0},
    {"Edit_CO_DateUd", "действ. до", 10, 80},
    {"Edit_CO_DataSchit", "Дата считывания", 16, 120},
};

// The table is matched to the enum by position alone. A row too many does not compile, but a
// missing one does: the last entry would then have null strings and a max_length of 0, and its
// edit would take no text. A new field needs its row at the same place as its enum value.
const EditDesign& DesignOf(PassportField field) { return kEditDesigns[EntryOf(field) - 1]; }

// One line of a group: one or two labelled edits.
struct Row {
  PassportField first;
  // Left out in the group lists below for a line with a single edit.
  std::optional<PassportField> second = std::nullopt;
};

// The labels that start a row share one column, as wide as the widest of them;
// the load group's label is too long for it and takes its own width.
constexpr PassportField kColumnLabels[] = {
    PassportField::kRecorderVersion,   PassportField::kDeviceSerial,      PassportField::kCraneModel,
    PassportField::kCraneRegistration, PassportField::kCraneManufacturer, PassportField::kCraneOwner,
    PassportField::kServiceCompany,    PassportField::kOperatorName,      PassportField::kCertificateNumber,
    PassportField::kReadingDate,
};

// The layout belongs to the group and is fetched again through group->layout(). The groups of
// edits cast it to QVBoxLayout, so another layout type here means changing that cast too.
QGroupBox* MakeGroup(QWidget* parent, const char* caption) {
  auto* group = new QGroupBox(QString::fromUtf8(caption), parent);
  auto* rows = new QVBoxLayout(group);
  rows->setContentsMargins(6, 2, 6, 4);
  rows->setSpacing(3);
  return group;
}

}  // namespace

PassportPanel::PassportPanel(QWidget* parent) : QWidget(parent), model_images_(DrawModelPictures()) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* left = new QVBoxLayout;
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  // What does not fit in the height (the checksum warning at the smallest
  // size) scrolls instead of squeezing the edits into one another.
  auto* scroll = new FormScrollArea(this);
  scroll->setObjectName("ScrollArea_Passport");
  scroll->setNarrowest(kNarrowestEdits);
  // Made in its place, so that Tab goes from the edits to the buttons and on
  // to the pictures, in the order they are made.
  auto* edits = new QWidget(scroll->viewport());
  edits->setObjectName("Panel_Passport");
  buildEdits(edits);
  scroll->setContents(edits);
  left->addWidget(scroll, 1);
  // The buttons stay in sight when the edits scroll.
  left->addWidget(button_bar_);
  row->addLayout(left, 1);

  auto* column = new QFrame(this);
  column->setFixedWidth(kColumnWidth);
  buildPictureColumn(column);
  row->addWidget(column);
}

void PassportPanel::buildEdits(QWidget* area) {
  for (PassportField field : AllPassportFields()) {
    const EditDesign& design = DesignOf(field);
    auto* edit = new QLineEdit(area);
    edit->setObjectName(QString::fromUtf8(design.name));
    // The entry it shows, as the design's tables number the edits.
    edit->setProperty("Tag", static_cast<int>(EntryOf(field)));
    edit->setMaxLength(design.max_length);
    edit->setFixedHeight(kEditHeight);
    if (design.fixed_width > 0) edit->setFixedWidth(design.fixed_width);
    edits_[EntryOf(field) - 1] = edit;
    // Typing only: a passport shown by the program is no change of the engineer's.
    connect(edit, &QLineEdit::textEdited, this, &PassportPanel::passportChanged);
  }
  file_name_edit_ = new QLineEdit(area);
  file_name_edit_->setObjectName("Edit_FileName");
  file_name_edit_->setFixedHeight(kEditHeight);

  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(4, 2, 4, 0);
  column->setSpacing(2);

  int label_column = 0;
  for (PassportField field : kColumnLabels) {
    label_column =
        std::max(label_column, area->fontMetrics().horizontalAdvance(QString::fromUtf8(DesignOf(field).label)));
  }
  label_column += 4;

  auto add_group = [&](const char* caption, std::initializer_list<Row> rows) {
    QGroupBox* group = MakeGroup(area, caption);
    auto* lines = static_cast<QVBoxLayout*>(group->layout());
    for (const Row& row : rows) {
      auto* line = new QHBoxLayout;
      line->setSpacing(6);
      bool stretches = false;
      for (std::optional<PassportField> field : {std::optional(row.first), row.second}) {
        if (!field) continue;
        auto* label = new QLabel(QString::fromUtf8(DesignOf(*field).label), group);
        QLineEdit* edit = this->edit(*field);
        label->setBuddy(edit);
        edit->setParent(group);
        if (*field == row.first && label->sizeHint().width() <= label_column) label->setFixedWidth(label_column);
        const bool fixed = edit->maximumWidth() != QWIDGETSIZE_MAX;
        line->addWidget(label);
        line->addWidget(edit, fixed ? 0 : 1);
        stretches = stretches || !fixed;
      }
      if (!stretches) line->addStretch(1);
      lines->addLayout(line);
    }
    column->addWidget(group);
  };
  using F = PassportField;
  add_group("Ограничитель", {{F::kRecorderVersion, F::kDeviceDesignation}, {F::kDeviceSerial, F::kInstallationDate}});
  add_group("Кран", {{F::kCraneModel, F::kCraneSerial},
                     {F::kCraneRegistration, F::kCraneYear},
                     {F::kLoadGroup},
                     {F::kCraneManufacturer},
                     {F::kCraneOwner}});
  add_group("Сервисная организация", {{F::kServiceCompany},
                                      {F::kOperatorName},
                                      {F::kCertificateNumber, F::kCertificateValidUntil},
                                      {F::kReadingDate}});

  QGroupBox* name_group = MakeGroup(area, "Имя файла");
  file_name_edit_->setParent(name_group);
  name_group->layout()->addWidget(file_name_edit_);
  // Two lines of its own rather than wrapped: a wrapped label's height is
  // known only once its width is, and a scrolled panel would cut it.
  damaged_label_ =
      new QLabel(QString::fromUtf8("Ошибка контрольной суммы передачи: данные могут\nотличаться от памяти "
                                   "регистратора. Лучше прочитать\nПКД-8 еще раз."),
                 name_group);
  damaged_label_->setObjectName("Label_DamagedReading");
  damaged_label_->setStyleSheet("QLabel { color: #b00000; font-weight: bold; }");
  damaged_label_->hide();
  name_group->layout()->addWidget(damaged_label_);
  column->addWidget(name_group);

  button_bar_ = new QWidget(this);
  button_bar_->setObjectName("Panel_PassportButtons");
  auto* buttons = new QHBoxLayout(button_bar_);
  buttons->setContentsMargins(4, 0, 4, 1);
  // The design's width while there is room; squeezed, no less than the caption needs.
  read_button_ =
      MakePushButton(button_bar_, "BitBtn_Read_PKD8", QString::fromUtf8("&ПКД-8"), DrawReaderIcon(), kButtonWidth);
  read_button_->setToolTip(QString::fromUtf8("Считать память регистратора через ПКД-8 (Ctrl+R)"));
  save_button_ =
      MakePushButton(button_bar_, "BitBtn_Save", QString::fromUtf8("&Сохранить"), DrawSaveIcon(), kButtonWidth);
  save_button_->setToolTip(QString::fromUtf8("Сохранить считанные данные в рабочую папку (Ctrl+S)"));
  for (QPushButton* button : {read_button_, save_button_}) {
    button->setFixedHeight(32);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  button_row_ = buttons;
  column->addStretch(1);
  save_button_->setEnabled(false);
  followEdits();
}

void PassportPanel::buildPictureColumn(QWidget* column) {
  picture_column_ = column;
  picture_column_->setObjectName("Panel_Type");
  // Focused after a reading, so that the keys do not go into an edit.
  picture_column_->setFocusPolicy(Qt::StrongFocus);
  static_cast<QFrame*>(column)->setFrameShape(QFrame::StyledPanel);
  auto* pictures = new QVBoxLayout(column);
  pictures->setContentsMargins(0, 10, 0, 13);
  pictures->setSpacing(12);
  for (const DeviceModel model : kAllModels) {
    auto* picture = new ClickablePicture(column);
    picture->setObjectName(QString::fromUtf8("Image_" + std::string(MapOf(model).code)));
    picture->setFixedSize(kModelPictureSize, kModelPictureSize);
    picture->setToolTip(QString::fromUtf8(std::string(Designation(model)).c_str()));
    // Tab reaches the pictures and Space chooses, as a click does.
    picture->setFocusPolicy(Qt::StrongFocus);
    model_pictures_[static_cast<size_t>(model)] = picture;
    connect(picture, &ClickablePicture::clicked, this, [this, model] { emit modelPictureClicked(model); });
    pictures->addWidget(picture, 0, Qt::AlignHCenter);
  }
  pictures->addStretch(1);
  auto* links = new QHBoxLayout;
  links->setContentsMargins(13, 0, 10, 0);
  mail_link_ = new ClickablePicture(column);
  mail_link_->setObjectName("Image_Post");
  mail_link_->setFixedSize(kLinkSize, kLinkSize);
  mail_link_->setPixmap(DrawMailPicture());
  mail_link_->setToolTip(QString::fromUtf8("Написать в службу поддержки"));
  web_link_ = new ClickablePicture(column);
  web_link_->setObjectName("Image_Internet");
  web_link_->setFixedSize(kLinkSize, kLinkSize);
  web_link_->setPixmap(DrawInternetPicture());
  web_link_->setToolTip(QString::fromUtf8("Страница программы в интернете"));
  links->addWidget(mail_link_);
  links->addStretch(1);
  links->addWidget(web_link_);
  pictures->addLayout(links);
  for (ClickablePicture* link : {mail_link_, web_link_}) link->setCursor(Qt::PointingHandCursor);
}

}  // namespace zorvel
