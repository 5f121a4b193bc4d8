#pragma once
// The reports the window makes: one at a time. The request is prepared on the
// GUI thread, the conversion run fills the workbook on a worker, and the
// finished workbook is saved in the reports folder and opened by the desktop's
// spreadsheet application. Status and progress are passed on as signals.
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "report/report_request.h"

namespace zorvel {

class Desktop;
class ProtectedFiles;
class ReportWorker;
struct ReportProgress;

class ReportController : public QObject {
  Q_OBJECT
 public:
  explicit ReportController(Desktop& desktop, QObject* parent = nullptr);
  ~ReportController() override;

  bool running() const;
  // The lines of the layout file chosen by the last request; empty before.
  const std::vector<std::string>& layoutLines() const { return layout_lines_; }

  // Prepares the report of `request` and starts its run; the workbook goes
  // into `reports_folder`, created on first use, and never over one of
  // `untouchable`. What stops a request is said by statusChanged.
  void start(const ReportRequest& request, const std::filesystem::path& reports_folder,
             const ProtectedFiles& untouchable);
  void wait();
  // Waits for the run and shows its end now, unless it was shown already; the
  // window calls it as it closes, so that the report asked for still opens.
  void finishNow();

 signals:
  void statusChanged(const QString& text);
  void progressChanged(int progress);
  // The workbook was written to `path`; `opened` when the desktop's
  // spreadsheet application took it.
  void reportSaved(const QString& path, bool opened);

 private:
  void showProgress(const ReportProgress& progress);
  void onEnded();

  Desktop& desktop_;
  std::vector<std::string> layout_lines_;
  std::unique_ptr<ReportWorker> worker_;
  bool end_shown_ = false;  // its end shown, its workbook opened
};

}  // namespace zorvel
