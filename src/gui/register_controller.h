#pragma once
// The "Краны" view: the register's cranes and readings, read on the
// register's own thread (RegisterWorker) so that the window never waits on
// the database. A reading chosen is written from the register to a folder of
// its own and shown in the passport and logs panels as a dump file is, even
// when the file it came from is gone; the comparison with the reading before
// it, its report and "Сохранить как…" work from that copy.
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gui/register/register_problem.h"
#include "gui/register/register_retry.h"
#include "gui/window_state.h"
#include "register/crane_rows.h"
#include "register/open_register.h"
#include "register/register_deadlines.h"
#include "workspace/data_locations.h"

namespace zorvel {

class AnswerGate;
class Desktop;
class LogsPanel;
class PassportPanel;
class RegisterPanel;
class RegisterWorker;
class ReportController;
class WindowFrame;
struct Settings;

class RegisterController : public QObject {
  Q_OBJECT
 public:
  // Everything given outlives the controller.
  // The register's settings are changed through `settings` and saved at once.
  // No wait on the register's database outlasts `deadlines`; a server out
  // of reach is tried again as `retry` says while the view is in front.
  RegisterController(WindowFrame& frame, const DataLocations& locations, Settings& settings, Desktop& desktop,
                     RegisterPanel& panel, PassportPanel& passport, LogsPanel& logs, ReportController& report,
                     const RegisterDeadlines& deadlines = {}, const RegisterRetry& retry = {},
                     QObject* parent = nullptr);
  ~RegisterController() override;

  // The register the view reads: the setting's, else the default file.
  std::string target() const;
  // The view came to the front: the register is read the first time, and
  // the reading chosen there is shown again in the passport and logs.
  void viewShown();
  bool viewActive() const { return active_; }
  // Behind the files no server is tried again; the view reads the register
  // anew when it comes back.
  void viewHidden();
  // Reads the crane list anew (F5, after an import, another register chosen).
  // Asked again before the register answered, only the last asking reads.
  void reload();
  // The register changed behind the view (a dump added in passing): read
  // anew now when the view is in front, else the next time it comes there.
  void registerChanged() {
    if (active_) {
      reload();
    } else {
      loaded_ = false;
    }
  }
  // Answers still awaited from the register.
  bool busy() const { return pending_ > 0; }
  // The wait before the server out of reach is tried again; none while no
  // retry is due.
  std::optional<std::chrono::milliseconds> retryDelay() const {
    return retry_timer_.isActive() ? std::optional(retry_delay_) : std::nullopt;
  }
  bool importing() const { return import_stop_ != nullptr; }

  // The dump file of the reading shown; empty when none is.
  const std::filesystem::path& shownDump() const { return shown_dump_; }

  // Ctrl+D: the chosen reading against the previous one of its recorder.
  void compareWithPrevious();
  // Ctrl+E: the report of the chosen reading.
  void reportChosen();
  // "Сохранить как…": the chosen reading's dump written where the user says.
  void saveChosenAs();
  // "Добавить папку в реестр…": every dump below a folder the user chooses.
  void addFolder();
  // "Настройки реестра…": where the register is, and the visit period.
  void chooseRegister();
  // Esc during an import stops it after the file under way; false when none runs.
  bool stopImport();
  // Outside browsing the passport belongs to a new reading; back to
  // browsing, the chosen reading is shown again.
  void followState(WindowState previous, WindowState current);

 signals:
  // The crane list is shown, or why it is not.
  void cranesShown();
  // A crane's readings are shown, or why they are not.
  void historyShown();
  // The chosen reading is shown in the passport and logs, or why it is not.
  void readingShown();
  void importEnded();

 private:
  // Runs `query` on the register's thread; `answer` gets its result here.
  // Answers of a crane or reading chosen meanwhile are dropped by their callers.
  // `wanted` (from the register's thread) may drop the query before the
  // register is opened for it; its answer then never comes.
  template <typename T>
  void ask(RegisterAccess access, std::function<Result<T>(DumpRegister&)> query, std::function<void(Result<T>)> answer,
           std::function<bool()> wanted = {});
  // The crane list from the register; what reload() and a retry share.
  void readCranes();
  void onCraneChosen(int row);
  void onReadingChosen(int row);
  // Writes the stored dumps of `entries`' digests not yet written, then calls
  // `done` with their paths in the same order (or why they are not there).
  void withDumpFiles(std::vector<std::string> digests,
                     std::function<void(Result<std::vector<std::filesystem::path>>)> done);
  void showReading(const std::filesystem::path& dump);
  void showCount();
  // The register failed with `message`: said in the view and the status
  // line in words of the window's own, and tried again when the server was
  // out of reach.
  void showFailure(const std::string& message);
  // The failure as one text for a message or the status line: what and what to do.
  QString failureSentence(const std::string& message) const;
  // The failure shown, with when the view tries again.
  void showProblem();
  // No try is due, and no countdown to one is on screen.
  void stopRetrying();
  void forgetProblem();
  std::optional<std::size_t> previousOfChosen() const;

  WindowFrame& frame_;
  const DataLocations& locations_;
  Settings& settings_;
  Desktop& desktop_;
  RegisterPanel& panel_;
  PassportPanel& passport_;
  LogsPanel& logs_;
  ReportController& report_;
  const RegisterDeadlines deadlines_;
  const RegisterRetry retry_;
  // The register's failure on screen, while it lasts.
  std::optional<RegisterProblem> problem_;
  int failures_ = 0;  // in a row, of a server out of reach
  std::chrono::milliseconds retry_delay_{0};
  QTimer retry_timer_;
  // Counts the seconds to the next try down on screen.
  QTimer countdown_;
  bool trying_again_ = false;
  // Shared with the register's threads, which may outlive this object.
  std::shared_ptr<AnswerGate> gate_;
  std::unique_ptr<RegisterWorker> worker_;
  QTemporaryDir dumps_folder_;
  std::map<std::string, std::filesystem::path> dump_files_;  // by digest
  std::filesystem::path shown_dump_;
  bool active_ = false;
  bool loaded_ = false;
  int pending_ = 0;
  int worker_generation_ = 0;  // bumped when another register is chosen
  // Bumped at each choice: an answer for an earlier one is dropped.
  int crane_choice_ = 0;
  int reading_choice_ = 0;
  // The last reading of the crane list asked for; the earlier ones still
  // queued are dropped.
  std::shared_ptr<std::atomic<int>> latest_reload_ = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::atomic<bool>> import_stop_;
};

}  // namespace zorvel
