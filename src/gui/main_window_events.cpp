// Which control event runs which handler of the main window.
#include "gui/main_window.h"
#include "gui/widgets/clickable_picture.h"
#include "gui/widgets/drive_combo_box.h"
#include "gui/widgets/file_list_view.h"

namespace zorvel {

// Ties each control's signal to its handler in the window, so it has to run after BuildDesign has
// created the controls, and only once, since a second run would make every handler fire twice. The
// drive box uses activated, which reports a choice by the user and not an index set by code, so
// filling the box does not start the handler. The four model pictures share one handler, while the
// mail and web pictures have their own.
void TForm_main::ConnectHandlers() {
  connect(ComboBoxEx_Driver, &QComboBox::activated, this, &TForm_main::ComboBoxEx_DriverSelect);
  connect(BitBtn_vsIcon, &QPushButton::clicked, this, &TForm_main::BitBtn_vsIconClick);
  connect(BitBtn_vsList, &QPushButton::clicked, this, &TForm_main::BitBtn_vsListClick);
  connect(BitBtn_vsReport, &QPushButton::clicked, this, &TForm_main::BitBtn_vsReportClick);
  connect(ListView_FileList, &TFileListView::SelectItem, this, &TForm_main::ListView_FileListSelectItem);
  connect(ListView_FileList, &TFileListView::DblClick, this, &TForm_main::ListView_FileListDblClick);
  connect(ListView_FileList, &TFileListView::KeyPress, this, &TForm_main::ListView_FileListKeyPress);

  connect(BitBtn_DrvPKD1, &QPushButton::clicked, this, &TForm_main::BitBtn_DrvPKD1Click);
  connect(BitBtn_SendToXcl, &QPushButton::clicked, this, &TForm_main::BitBtn_SendToXclClick);
  connect(BitBtn_Read_PKD8, &QPushButton::clicked, this, &TForm_main::BitBtn_Read_PKD8Click);
  connect(BitBtn_Save, &QPushButton::clicked, this, &TForm_main::BitBtn_SaveClick);

  for (TImage* picture : {Image_V5M, Image_V5B, Image_V5C, Image_V3}) {
    connect(picture, &TImage::Click, this, &TForm_main::Image_TypeVITClick);
  }
  connect(Image_Post, &TImage::Click, this, &TForm_main::Image_PostClick);
  connect(Image_Internet, &TImage::Click, this, &TForm_main::Image_InternetClick);
}

}  // namespace zorvel
