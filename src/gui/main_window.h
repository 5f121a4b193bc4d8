#pragma once
// TForm_main, the program's one window: the file browser on the left, the
// passport panel in the middle, the model pictures and links on the right, the
// status line along the bottom. It holds the state every part of the program
// shares (folders, the current passport, the layout lines, the sort key, the
// window mode) and the controls, under the names the rest of the code and the
// tests use. Handlers live in the ui/ folder of the subsystem they belong to.
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "dump/dump_format.h"

namespace zorvel {

class Desktop;
class ReadingWorker;
class SerialPortOpener;
struct ReaderTiming;
class ReportWorker;
class TComboBoxEx;
class TFileListView;
class TForm_intro;
class TImage;
struct FileListItem;
struct ReadingReport;
struct ReportProgress;

struct MainWindowOptions {
  // The splash is modal and takes half a second; tests construct the window
  // without it.
  bool show_splash = true;
  // Message boxes, started programs and opened documents; the system's when null.
  Desktop* desktop = nullptr;
  // The serial ports and the reader's waits; the system's ports and the
  // reader's own timing when null.
  SerialPortOpener* serial_opener = nullptr;
  const ReaderTiming* reader_timing = nullptr;
};

class TForm_main : public QWidget {
  Q_OBJECT
 public:
  explicit TForm_main(MainWindowOptions options = {}, QWidget* parent = nullptr);
  ~TForm_main() override;

  // ---- Shared state ----
  std::filesystem::path ProgramFolder;  // the current directory at construction
  std::string WorkFolder;               // UTF-8 path of the listed folder
  zorvel::PassportFields PassportFields{};
  std::vector<std::string> LayoutLines;
  int SortColumn = 0;
  Settings settings;  // everything read from "ZorvelXL.ini"

  // ---- Controls ----
  TComboBoxEx* ComboBoxEx_Driver = nullptr;
  QPushButton* BitBtn_vsIcon = nullptr;
  QPushButton* BitBtn_vsList = nullptr;
  QPushButton* BitBtn_vsReport = nullptr;
  TFileListView* ListView_FileList = nullptr;
  QWidget* Panel_CreatReport = nullptr;
  QPushButton* BitBtn_DrvPKD1 = nullptr;
  QPushButton* BitBtn_SendToXcl = nullptr;

  QLineEdit* Edit_O_Ver = nullptr;
  QLineEdit* Edit_O_Marka = nullptr;
  QLineEdit* Edit_O_ZN = nullptr;
  QLineEdit* Edit_O_Date = nullptr;
  QLineEdit* Edit_K_Marka = nullptr;
  QLineEdit* Edit_K_ZN = nullptr;
  QLineEdit* Edit_K_RN = nullptr;
  QLineEdit* Edit_K_God = nullptr;
  QLineEdit* Edit_K_A = nullptr;
  QLineEdit* Edit_K_Izg = nullptr;
  QLineEdit* Edit_K_Vlad = nullptr;
  QLineEdit* Edit_CO_Org = nullptr;
  QLineEdit* Edit_CO_FIO = nullptr;
  QLineEdit* Edit_CO_NUd = nullptr;
  QLineEdit* Edit_CO_DateUd = nullptr;
  QLineEdit* Edit_CO_DataSchit = nullptr;
  QLineEdit* Edit_FileName = nullptr;
  QPushButton* BitBtn_Read_PKD8 = nullptr;
  QPushButton* BitBtn_Save = nullptr;

  QWidget* Panel_Type = nullptr;
  TImage* Image_V5M = nullptr;
  TImage* Image_V5B = nullptr;
  TImage* Image_V5C = nullptr;
  TImage* Image_V3 = nullptr;
  TImage* Image_Post = nullptr;
  TImage* Image_Internet = nullptr;

  QLabel* Label_Status = nullptr;
  QProgressBar* ProgressBar_Main = nullptr;

  // Image lists.
  std::vector<QPixmap> ImageList_TypeVIT;
  std::vector<QIcon> ImageList_Drivers;
  std::vector<QIcon> ImageList_Dir;  // large and small pictures of each entry

  TForm_intro* Form_intro = nullptr;  // set by the start-up code

  // ---- Application shell ----
  void ClearPassportPanel();
  bool BrowsingMode() const;  // the enabled state of BitBtn_SendToXcl
  void SetStatusText(const QString& text);
  QLineEdit* PassportEdit(int tag) const;  // 1..16
  // The 16 passport edits and Edit_FileName.
  std::vector<QLineEdit*> AllEdits() const;
  void SetEditsReadOnly(bool read_only);
  void FormShow();
  void FormClose();
  void BitBtn_DrvPKD1Click();
  void Image_PostClick();
  void Image_InternetClick();

  // ---- File browser ----
  void FillDriveList(const std::string& path);
  void FillFileList(const std::string& path);
  int ListView_FileListCompare(const FileListItem& a, const FileListItem& b) const;
  void ListView_FileListDblClick();
  void ListView_FileListKeyPress(int key);
  void ComboBoxEx_DriverSelect(int index);
  void BitBtn_vsIconClick();
  void BitBtn_vsListClick();
  void BitBtn_vsReportClick();

  // ---- Passport panel ----
  void ListView_FileListSelectItem(int row, bool selected);
  TImage* ModelPicture(int tag) const;
  void HighlightModelPicture(TImage* picture);
  void Image_TypeVITClick(TImage* picture);
  void ShowPassportField(QLineEdit* edit);
  void ShowPassport();
  std::vector<QLineEdit*> ShowPassportOrder() const;
  void TakeOverPassport(const std::filesystem::path& path);
  void BitBtn_SaveClick();

  // ---- Reading ----
  void BitBtn_Read_PKD8Click();
  void SyncReport(const ReadingReport& report);
  bool ReadingRunning() const;
  void WaitForReading();
  void StopReading();  // asks the reading to stop and waits for it

  // ---- Report ----
  void BitBtn_SendToXclClick();
  void ShowProgress(const ReportProgress& progress);
  bool ReportRunning() const;
  void WaitForReport();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildDesign();
  void BuildBrowserArea(QWidget* area);
  void BuildPassportArea(QWidget* area);
  void BuildTypeArea(QWidget* area);
  void BuildStatusBar(QWidget* area);
  void ConnectHandlers();
  void FinishReading();
  void OnReportEnded();
  void FinishReport();
  Desktop& desktop() const;

  MainWindowOptions options_;
  bool shown_once_ = false;
  bool closed_ = false;
  std::unique_ptr<ReadingWorker> reading_;
  std::unique_ptr<ReportWorker> report_;
  bool report_handled_ = false;  // its end shown, its workbook opened
};

}  // namespace zorvel
