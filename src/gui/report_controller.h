#pragma once
// The reports the window makes: one at a time, of the dump the passport shows.
// The request is prepared on the GUI thread, the conversion run fills the
// workbook on a worker, and the finished workbook is saved in the reports
// folder and opened by the desktop's spreadsheet application; the user is told
// where it went, and is offered the folder when nothing could open it.
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "report/report_request.h"
#include "workspace/data_locations.h"

namespace zorvel {

class BrowserPanel;
class Desktop;
class PassportPanel;
class ProtectedFiles;
class RegisterInPassing;
class ReportWorker;
class WindowFrame;
struct ReportProgress;
struct Settings;

class ReportController : public QObject {
  Q_OBJECT
 public:
  // A report made hands its dump to `in_passing`. Everything given outlives
  // the controller.
  ReportController(WindowFrame& frame, const DataLocations& locations, const Settings& settings, Desktop& desktop,
                   BrowserPanel& browser, PassportPanel& passport, RegisterInPassing& in_passing,
                   QObject* parent = nullptr);
  ~ReportController() override;

  bool running() const;
  // The lines of the layout file chosen by the last request; empty before.
  const std::vector<std::string>& layoutLines() const { return layout_lines_; }

  // "Создать отчет": the report of the dump the passport shows, with the
  // passport as the edits show it for a foreign dump.
  void reportClicked();
  // The report of the dump file `dump` the passport shows, wherever it lies
  // (a reading of the register, written out of it).
  void reportDump(const std::filesystem::path& dump);
  // Where reports are saved: the settings' "Папка отчетов", else ZORVEL in
  // the user's documents folder.
  std::filesystem::path reportsFolder() const;
  // Shows the reports folder in the file manager, creating it on first use.
  void openReportsFolder();

  void wait();
  // Waits for the run and shows its end now, unless it was shown already; the
  // window calls it as it closes, so that the report asked for still opens.
  void finishNow();

 private:
  // Prepares the report of `request` and starts its run; the workbook goes
  // into `reports_folder`, created on first use, and never over one of
  // `untouchable`. What stops a request is said in the status line.
  // The report of `file_name` in `folder`, the passport as the panel holds it.
  void reportOf(const std::string& folder, const std::string& file_name);
  void start(const ReportRequest& request, const std::filesystem::path& reports_folder,
             const ProtectedFiles& untouchable);
  void showProgress(const ReportProgress& progress);
  void onEnded();
  // The workbook was written to `path`; `opened` when the desktop's
  // spreadsheet application took it.
  void onSaved(const QString& path, bool opened);

  WindowFrame& frame_;
  const DataLocations& locations_;
  const Settings& settings_;
  Desktop& desktop_;
  BrowserPanel& browser_;
  PassportPanel& passport_;
  RegisterInPassing& in_passing_;
  // The dump the last run was started on, folder and name.
  std::string reported_dump_;
  std::vector<std::string> layout_lines_;
  std::unique_ptr<ReportWorker> worker_;
  bool end_shown_ = false;  // its end shown, its workbook opened
};

}  // namespace zorvel
