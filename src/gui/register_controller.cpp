/*
 * Drives the crane register view: choices in the panel become queries on a RegisterWorker's
 * thread, and their answers go to the panel, the passport, the logs and the status line. Queries
 * go through ask(), which replaces the worker when the settings name another register and brings
 * answers back through gate_. An answer can come after the user has moved on, so counters noted
 * when a query is asked are compared again before its answer is used. A failed read of the list
 * may start the retry timer; a good one clears the problem. Dumps are shown and compared from
 * files that withDumpFiles writes out.
 */
#include "gui/register_controller.h"

#include <QDir>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <system_error>
#include <utility>

#include "app/export_stored_dump.h"
#include "base/local_time.h"
#include "base/output_target.h"
#include "base/utf8_path.h"
#include "gui/coalesced_progress.h"
#include "gui/compare/comparison_dialog.h"
#include "gui/desktop.h"
#include "gui/logs/logs_panel.h"
#include "gui/passport_panel.h"
#include "gui/register/answer_gate.h"
#include "gui/register/register_panel.h"
#include "gui/register/register_settings_dialog.h"
#include "gui/register/register_worker.h"
#include "gui/report_controller.h"
#include "gui/system_decimal_separator.h"
#include "gui/window_frame.h"
#include "register/crane_history.h"
#include "register/dump_import.h"
#include "register/stored_dump_file.h"
#include "report/program_folder_files.h"
#include "workspace/settings.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// One step of an import, filled on the worker's thread and shown by the window: the share done, 0
// to 100, and the name of the file it stands at.
struct ImportStep {
  int percent = 0;
  QString file;
};

QString ImportSummaryText(const ImportSummary& summary, const QString& folder) {
  QString text = summary.stopped ? QString::fromUtf8("Добавление папки \"%1\" в реестр остановлено.").arg(folder)
                                 : QString::fromUtf8("Папка \"%1\" добавлена в реестр.").arg(folder);
  text += QString::fromUtf8("\nНовых дампов: %1\nУже были в реестре: %2\nНе добавлено: %3")
              .arg(summary.added)
              .arg(summary.known)
              .arg(summary.refused.size());
  if (!summary.unrecognised.empty()) {
    text += QString::fromUtf8("\nНе распознаны (сохранены как есть): %1").arg(summary.unrecognised.size());
  }
  // The reasons of the first few refusals; the rest would not fit a message.
  constexpr std::size_t kShownReasons = 8;
  // With 11 refusals the message lists 8 reasons and ends with "и еще 3"; with 8 or fewer it lists
  // them all and has no such line.
  for (std::size_t i = 0; i < std::min(summary.refused.size(), kShownReasons); ++i) {
    text += "\n  " + FromUtf8(summary.refused[i].reason);
  }
  if (summary.refused.size() > kShownReasons) {
    text += QString::fromUtf8("\n  … и еще %1").arg(summary.refused.size() - kShownReasons);
  }
  return text;
}

}  // namespace

// Nothing is read from the register here: the first read waits for viewShown, so a session that
// never opens the view starts no query for it.
RegisterController::RegisterController(WindowFrame& frame, const DataLocations& locations, Settings& settings,
                                       Desktop& desktop, RegisterPanel& panel, PassportPanel& passport, LogsPanel& logs,
                                       ReportController& report, const RegisterDeadlines& deadlines,
                                       const RegisterRetry& retry, QObject* parent)
    : QObject(parent),
      frame_(frame),
      locations_(locations),
      settings_(settings),
      desktop_(desktop),
      panel_(panel),
      passport_(passport),
      logs_(logs),
      report_(report),
      deadlines_(deadlines),
      retry_(retry),
      gate_(std::make_shared<AnswerGate>(this)) {
  retry_timer_.setSingleShot(true);
  // Calls readCranes and not reload: reload would set failures_ back to 0, and the waits would
  // never grow. trying_again_ is set first, so that the panel says a connection is being made
  // instead of counting down.
  connect(&retry_timer_, &QTimer::timeout, this, [this] {
    countdown_.stop();
    trying_again_ = true;
    readCranes();
  });
  // One tick a second redraws the problem text with the time left. The tick itself tries nothing;
  // that is retry_timer_'s work.
  countdown_.setInterval(1000);
  connect(&countdown_, &QTimer::timeout, this, &RegisterController::showProblem);
  connect(&panel_, &RegisterPanel::craneChosen, this, &RegisterController::onCraneChosen);
  connect(&panel_, &RegisterPanel::readingChosen, this, &RegisterController::onReadingChosen);
  connect(panel_.compareButton(), &QPushButton::clicked, this, &RegisterController::compareWithPrevious);
  connect(panel_.saveAsButton(), &QPushButton::clicked, this, &RegisterController::saveChosenAs);
  connect(panel_.addFolderButton(), &QPushButton::clicked, this, &RegisterController::addFolder);
  connect(&panel_, &RegisterPanel::shownChanged, this, [this] {
    if (active_ && loaded_) showCount();
  });
}

RegisterController::~RegisterController() {
  // The flag is shared with the running import, which keeps its own reference, so it can still be
  // read after this object is gone.
  if (import_stop_) import_stop_->store(true);
  // The query under way is not waited for: its thread ends by itself, and
  // what it still answers goes nowhere.
  gate_->close();
  worker_.reset();
}

// Worked out from the settings at each call, so a change made in the dialog is seen by the next
// ask() without telling the worker.
std::string RegisterController::target() const { return RegisterTargetOf(settings_, locations_); }

// Runs `query` on the worker's thread and `answer` through the gate. The query must not touch this
// object or the widgets: it works from what it captured by value. When `wanted` turns it down, or
// the worker is replaced first, `answer` is never called, so nothing may depend on its coming.
template <typename T>
void RegisterController::ask(RegisterAccess access, std::function<Result<T>(DumpRegister&)> query,
                             std::function<void(Result<T>)> answer, std::function<bool()> wanted) {
  const std::string now = target();
  if (!worker_ || worker_->target() != now) {
    // Another register: what the old one still answers is of no use, and
    // its thread is let go even while it waits on a server.
    worker_ = std::make_unique<RegisterWorker>(now, deadlines_, RegisterPlaceOf(settings_));
    // The old worker drops its queued jobs without calling their `dropped`, so their share of
    // pending_ would never be given back. The count starts again at 0, and the new generation
    // keeps late answers of the old worker from lowering it.
    ++worker_generation_;
    pending_ = 0;
  }
  ++pending_;
  const int generation = worker_generation_;
  auto job = [this, gate = gate_, generation, query = std::move(query),
              answer = std::move(answer)](Result<DumpRegister*> opened) {
    // A register that could not be opened reaches `answer` as the same kind of error as a failed
    // query. The result is held by pointer so that it can be moved into `answer` at the end
    // instead of copied.
    auto result = std::make_shared<Result<T>>(opened ? query(**opened) : Result<T>(opened.error()));
    // Read before the result is posted: after that the other side may already have moved it away.
    const bool fine = result->ok();
    gate->post([this, generation, answer, result] {
      if (generation != worker_generation_) return;
      --pending_;
      answer(std::move(*result));
    });
    // False makes the worker close the register, so after a failed query the next one opens it
    // anew. This holds for any error a query returns, also for a dump that was not found.
    return fine;
  };
  // A job turned down has no answer, but it was counted in pending_ when asked and has to be taken
  // off again.
  auto dropped = [this, gate = gate_, generation] {
    gate->post([this, generation] {
      if (generation == worker_generation_) --pending_;
    });
  };
  worker_->post(access, std::move(job), std::move(wanted), std::move(dropped));
}

// The list is read only when loaded_ is false; otherwise the cranes already in the panel stay, and
// just the status line is written again.
void RegisterController::viewShown() {
  active_ = true;
  if (!shown_dump_.empty()) {
    showReading(shown_dump_);
  } else if (ControlsIn(frame_.state()).selection_shows_passport) {
    // The dump of the folder list is not what the cranes chose.
    passport_.clear();
    passport_.clearFields();
    logs_.clear();
  }
  if (!loaded_) {
    reload();
  } else {
    showCount();
  }
}

void RegisterController::viewHidden() {
  active_ = false;
  // Retrying stops while the view is hidden. Clearing loaded_ makes viewShown read again on
  // return, where otherwise the old problem would stay with no attempt to follow it.
  if (retry_timer_.isActive() || trying_again_) loaded_ = false;
  stopRetrying();
}

void RegisterController::reload() {
  // Asked for (F5, another register, an import): the server is tried now,
  // and the waits start again from the shortest.
  failures_ = 0;
  stopRetrying();
  // With a problem on screen, its text stays and gains the line about connecting; without one,
  // readCranes shows the plain reading message.
  trying_again_ = problem_.has_value();
  readCranes();
}

void RegisterController::readCranes() {
  // Set when the read is asked for, not when it is answered, so that leaving the view and coming
  // back meanwhile does not start a second one. showFailure takes it back if the server proves
  // unreachable while the view is hidden.
  loaded_ = true;
  const std::string place = target();
  std::error_code ec;
  // With `ec`, a path that cannot be examined gives false instead of throwing, and is treated like
  // a missing file. A connection string is not a path, so it skips this check.
  if (!IsConnectionString(place) && !fs::exists(place, ec)) {
    // Nothing was ever added: no file is made just to show an empty list.
    panel_.showCranes({});
    panel_.showMessage(QString::fromUtf8("В реестре пока нет дампов (файла реестра \"%1\" еще нет). "
                                         "Дампы папки добавляет «Добавить папку в реестр…».")
                           .arg(FromUtf8(place)));
    frame_.showStatus(QString::fromUtf8("Реестр пуст."));
    forgetProblem();
    emit cranesShown();
    return;
  }
  if (problem_) {
    showProblem();
  } else {
    panel_.showMessage(QString::fromUtf8("Чтение реестра…"));
  }
  const int period = settings_.visit_period_months;
  // Numbers the reads so that those overtaken in the queue are skipped. If reads 4, 5 and 6 wait
  // behind a long job, the worker finds the counter at 6, drops 4 and 5 and runs 6 alone. A
  // dropped read emits no cranesShown.
  const int asked = ++*latest_reload_;
  ask<std::vector<CraneRow>>(
      RegisterAccess::kExisting,
      [period](DumpRegister& reg) -> Result<std::vector<CraneRow>> {
        Result<std::vector<CraneSummary>> cranes = reg.Cranes();
        if (!cranes) return cranes.error();
        // The rows are made on the worker's thread too, from the period copied above, since
        // settings_ may change in the window meanwhile.
        return CraneRowsOf(std::move(*cranes), Now(), period);
      },
      [this](Result<std::vector<CraneRow>> rows) {
        // Cleared before showFailure, whose text would otherwise still say that a connection is
        // being made instead of giving the next wait.
        trying_again_ = false;
        if (!rows) {
          showFailure(rows.error().message);
          emit cranesShown();
          return;
        }
        forgetProblem();
        // Taken now because the rows are moved into the panel on the next line.
        const bool empty = rows->empty();
        panel_.showCranes(std::move(*rows));
        panel_.showMessage(empty ? QString::fromUtf8("В реестре нет кранов: ни в одном дампе нет заводского или "
                                                     "регистрационного номера крана.")
                                 : QString());
        if (active_) showCount();
        emit cranesShown();
      },
      [latest = latest_reload_, asked] { return latest->load() == asked; });
}

void RegisterController::showCount() {
  const int total = panel_.cranes().rowCount();
  const int shown = panel_.shownCount();
  const int due = panel_.shownDueCount();
  frame_.showStatus(
      shown == total
          ? QString::fromUtf8("Кранов в реестре: %1, пора посетить: %2").arg(total).arg(due)
          : QString::fromUtf8("Показано кранов: %1 из %2, пора посетить: %3").arg(shown).arg(total).arg(due));
}

// Keeps the failure on the panel, for reads that fill it: cranes, history, a chosen dump. Failures
// of single actions go through failureSentence instead and start no retry.
void RegisterController::showFailure(const std::string& message) {
  problem_ = DescribeRegisterProblem(message, target());
  stopRetrying();
  // An answer that comes once the view is behind the files: it reads anew
  // when it comes back.
  if (problem_->unreachable && !active_) loaded_ = false;
  if (problem_->unreachable && active_) {
    ++failures_;
    // With RegisterRetry's own defaults the waits are 5, 10, 20, 40 and then 60 seconds. The count
    // grows only for an unreachable server with the view shown; any other failure starts no timer.
    retry_delay_ = retry_.after(failures_);
    retry_timer_.start(retry_delay_);
    countdown_.start();
  }
  // Must follow the start of retry_timer_, since the text takes the countdown from it. Done for a
  // hidden view as well, so that the panel is not left at its reading message.
  showProblem();
  // The cause in the line itself: "недоступен" is news the user acts on.
  if (active_) frame_.showStatusWithDetails(problem_->what, problem_->details);
}

// For comparing, saving and importing: the failure as one line of text, leaving problem_ and the
// timers alone.
QString RegisterController::failureSentence(const std::string& message) const {
  const RegisterProblem problem = DescribeRegisterProblem(message, target());
  return problem.what + " " + problem.advice;
}

void RegisterController::showProblem() {
  if (!problem_) return;
  QString text = problem_->what + "\n" + problem_->advice;
  if (trying_again_) {
    text += QString::fromUtf8("\nПодключение к реестру…");
  } else if (retry_timer_.isActive()) {
    // Rounded up, so that time left never reads as 0: 4200 ms gives 5, and 1 ms gives 1.
    const int seconds = (retry_timer_.remainingTime() + 999) / 1000;
    text += QString::fromUtf8("\nСледующая попытка через %1 с. F5 — попробовать сейчас.").arg(seconds);
  }
  panel_.showMessage(text, problem_->details);
}

// Stops the timers and nothing else: problem_, failures_ and trying_again_ stay, and viewHidden
// and showFailure count on that. forgetProblem is the full reset.
void RegisterController::stopRetrying() {
  retry_timer_.stop();
  countdown_.stop();
}

void RegisterController::forgetProblem() {
  problem_.reset();
  failures_ = 0;
  trying_again_ = false;
  stopRetrying();
}

void RegisterController::onCraneChosen(int row) {
  const int choice = ++crane_choice_;
  // A dump still being fetched belongs to the crane chosen before, so its answer is made stale as
  // well.
  ++reading_choice_;
  if (row < 0) {
    emit historyShown();
    return;
  }
  // A copy, because the query runs later on another thread, when the row may hold another crane.
  const CraneSummary crane = panel_.cranes().row(row).crane;
  ask<CraneHistory>(
      RegisterAccess::kExisting,
      [crane, locations = locations_](DumpRegister& reg) -> Result<CraneHistory> {
        Result<std::vector<RegisterEntry>> readings = reg.CraneReadings(crane);
        if (!readings) return readings.error();
        return HistoryWithRecordsOf(reg, std::move(*readings), locations);
      },
      [this, choice](Result<CraneHistory> history) {
        // A later choice has its own answer coming, so this one is dropped without a signal.
        if (choice != crane_choice_) return;
        if (!history) {
          showFailure(history.error().message);
        } else {
          panel_.showHistory(std::move(*history));
        }
        emit historyShown();
      });
}

void RegisterController::onReadingChosen(int row) {
  const int choice = ++reading_choice_;
  // The counter has already moved, so clearing the selection also cancels a dump on its way.
  if (row < 0) return;
  withDumpFiles({panel_.readings().reading(row).entry.digest}, [this, choice](Result<std::vector<fs::path>> files) {
    if (choice != reading_choice_) return;
    if (!files) {
      showFailure(files.error().message);
    } else {
      shown_dump_ = files->front();
      showReading(shown_dump_);
    }
    emit readingShown();
  });
}

// Gives `done` one path for each digest, in the order given. Dumps already written are taken from
// dump_files_, and the rest are fetched in one query. `done` may run before this returns, when
// nothing is missing or there is no temporary folder, so callers must have their state ready
// before the call.
void RegisterController::withDumpFiles(std::vector<std::string> digests,
                                       std::function<void(Result<std::vector<fs::path>>)> done) {
  std::vector<std::string> missing;
  for (const std::string& digest : digests) {
    // Each missing digest is listed once, because the number of entries found is compared with
    // this list. For A, B, A with B already written, `missing` is A alone, while the paths still
    // come back as A, B, A.
    if (!dump_files_.count(digest) && std::find(missing.begin(), missing.end(), digest) == missing.end()) {
      missing.push_back(digest);
    }
  }
  // at() throws for a digest that is not in the map, so this may run only after the missing dumps
  // have been entered there.
  auto in_order = [this, digests] {
    std::vector<fs::path> paths;
    for (const std::string& digest : digests) paths.push_back(dump_files_.at(digest));
    return paths;
  };
  if (missing.empty()) {
    done(in_order());
    return;
  }
  if (!dumps_folder_.isValid()) {
    done(Error{"Нет временной папки для дампов из реестра: " + dumps_folder_.errorString().toStdString()});
    return;
  }
  const fs::path folder = PathFromUtf8(dumps_folder_.path().toStdString());
  using Written = std::vector<std::pair<std::string, fs::path>>;
  ask<Written>(
      RegisterAccess::kExisting,
      [missing, folder](DumpRegister& reg) -> Result<Written> {
        Result<std::vector<RegisterEntry>> entries = reg.Entries(missing);
        if (!entries) return entries.error();
        if (entries->size() != missing.size()) {
          return Error{"Дамп " + missing.front().substr(0, 12) + "… больше не найден в реестре " + reg.name()};
        }
        Written written;
        for (const RegisterEntry& entry : *entries) {
          // One failed write fails the whole request: `written` is discarded, and none of its
          // files enter dump_files_.
          Result<fs::path> path = WriteStoredDump(entry, folder);
          if (!path) return path.error();
          written.emplace_back(entry.digest, *path);
        }
        return written;
      },
      [this, done, in_order](Result<Written> written) {
        if (!written) {
          done(written.error());
          return;
        }
        for (auto& [digest, path] : *written) dump_files_[digest] = path;
        done(in_order());
      });
}

// Does nothing while the view is hidden or the window's state keeps the passport for something
// else. The caller has already stored shown_dump_, so viewShown or followState can show it later.
void RegisterController::showReading(const fs::path& dump) {
  if (!active_ || !ControlsIn(frame_.state()).selection_shows_passport) return;
  passport_.showDump(PathToUtf8(dump.filename()), PathToUtf8(dump));
  logs_.showDump(dump);
  // What a status from before said is done with; the count still holds.
  showCount();
}

void RegisterController::followState(WindowState previous, WindowState current) {
  // Only on entering kBrowsing: the passport may have shown something else in the state before,
  // and the chosen dump is put back.
  if (current == WindowState::kBrowsing && previous != WindowState::kBrowsing && !shown_dump_.empty()) {
    showReading(shown_dump_);
  }
}

// The result is an index into the history's readings. The reading's own `previous` is preferred;
// without it, chosen reading 3 gives 2, and reading 0 gives nothing.
std::optional<std::size_t> RegisterController::previousOfChosen() const {
  const std::optional<int> chosen = panel_.chosenReading();
  if (!chosen) return std::nullopt;
  const HistoryReading& reading = panel_.readings().reading(*chosen);
  if (reading.previous) return reading.previous;
  // A recorder changed on the crane: the crane's reading before is the
  // nearest there is, and the comparison warns of the other recorder.
  if (*chosen > 0) return static_cast<std::size_t>(*chosen - 1);
  return std::nullopt;
}

void RegisterController::compareWithPrevious() {
  if (frame_.state() != WindowState::kBrowsing) {
    frame_.showStatus(QString::fromUtf8("Сравнение доступно, когда нет несохраненного чтения ПКД-8."));
    return;
  }
  const std::optional<int> chosen = panel_.chosenReading();
  if (!chosen) {
    frame_.showStatus(QString::fromUtf8("Выберите считывание крана, которое нужно сравнить с предыдущим."));
    return;
  }
  const std::optional<std::size_t> previous = previousOfChosen();
  if (!previous) {
    frame_.showStatus(QString::fromUtf8("Это первое считывание крана в реестре: сравнивать его не с чем."));
    return;
  }
  // Every reading of the crane can be picked instead in the dialog.
  const CraneHistory& history = panel_.readings().history();
  // The order matters, since withDumpFiles keeps it and the dialog takes the files by position:
  // chosen first, previous second, then the others. With five readings, 3 chosen and 1 its
  // previous, it is 3, 1, 0, 2, 4.
  std::vector<std::string> digests = {history.readings[static_cast<std::size_t>(*chosen)].entry.digest,
                                      history.readings[*previous].entry.digest};
  for (std::size_t i = 0; i < history.readings.size(); ++i) {
    if (i != static_cast<std::size_t>(*chosen) && i != *previous) digests.push_back(history.readings[i].entry.digest);
  }
  // Noted without being raised: preparing a comparison is not a new choice, but choosing another
  // reading or crane meanwhile cancels it.
  const int choice = reading_choice_;
  frame_.showStatus(QString::fromUtf8("Подготовка сравнения…"));
  withDumpFiles(digests, [this, choice](Result<std::vector<fs::path>> files) {
    if (choice != reading_choice_) return;
    if (!files) {
      frame_.showStatus(QString::fromUtf8("Сравнение не подготовлено: %1").arg(failureSentence(files.error().message)));
      return;
    }
    frame_.showStatus(QString());
    // All but the chosen dump. The previous one is among them and is also passed by itself; index
    // 1 exists because the list began with two digests.
    std::vector<fs::path> others(files->begin() + 1, files->end());
    auto* dialog = new ComparisonDialog(SystemDecimalSeparator(), files->front(), std::move(others),
                                        (*files)[1], frame_.frameWidget());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
  });
}

void RegisterController::reportChosen() {
  if (shown_dump_.empty() || !panel_.chosenReading()) {
    frame_.showStatus(QString::fromUtf8("Считывание не выбрано: выберите кран и его считывание для отчета."));
    return;
  }
  report_.reportDump(shown_dump_);
}

void RegisterController::saveChosenAs() {
  const std::optional<int> chosen = panel_.chosenReading();
  if (!chosen) {
    frame_.showStatus(QString::fromUtf8("Выберите считывание крана, дамп которого нужно сохранить."));
    return;
  }
  const RegisterEntry& entry = panel_.readings().reading(*chosen).entry;
  // Proposed where it was last seen, when that folder is still there.
  fs::path proposed = PathFromUtf8(QDir::homePath().toStdString()) / PathFromUtf8(StoredDumpName(entry));
  std::error_code ec;
  // is_directory with `ec` gives false for a folder that is gone or cannot be reached, and the
  // home folder stays as the proposal.
  if (const std::string seen = LastSeenPath(entry);
      !seen.empty() && fs::is_directory(fs::path(seen).parent_path(), ec)) {
    proposed = fs::path(seen).parent_path() / StoredDumpName(entry);
  }
  const QString chosen_path = desktop_.chooseSaveFile(
      frame_.frameWidget(), QString::fromUtf8("Сохранить дамп из реестра"), QString::fromStdString(PathToUtf8(proposed)));
  if (chosen_path.isEmpty()) return;
  const fs::path output = chosen_path.toStdString();
  // A copy, because `entry` refers into the panel's history, which another crane may replace
  // before the job runs.
  const std::string digest = entry.digest;
  frame_.showStatus(QString::fromUtf8("Запись дампа из реестра…"));
  ask<fs::path>(
      RegisterAccess::kExisting,
      [digest, output, program_files = ProgramFiles(locations_),
       place = target()](DumpRegister& reg) -> Result<fs::path> {
        const ExportOutcome exported = ExportStoredDump(reg, digest, output, program_files, place, true);
        if (exported.end == ExportEnd::kNotFound) {
          return Error{"Дамп " + digest.substr(0, 12) + "… больше не найден в реестре " + reg.name()};
        }
        if (exported.end != ExportEnd::kWritten) return Error{exported.message};
        return output;
      },
      [this](Result<fs::path> written) {
        if (!written) {
          const QString text =
              QString::fromUtf8("Дамп не сохранен: %1").arg(failureSentence(written.error().message));
          frame_.showStatus(text);
          desktop_.showError(frame_.frameWidget(), text, QString::fromUtf8("Сохранить как"));
          return;
        }
        frame_.showStatus(QString::fromUtf8("Файл \"%1\" сохранен.").arg(FromUtf8(written->string())));
      });
}

void RegisterController::addFolder() {
  if (importing()) {
    frame_.showStatus(QString::fromUtf8("Папка уже добавляется в реестр. Esc остановит добавление."));
    return;
  }
  const std::optional<QString> chosen =
      desktop_.chooseFolder(frame_.frameWidget(), QString::fromUtf8("Добавить папку в реестр"), QDir::homePath());
  if (!chosen || chosen->isEmpty()) return;
  const QString folder = *chosen;
  auto stop = std::make_shared<std::atomic<bool>>(false);
  // The same flag is held here for stopImport and the destructor, and by the job that reads it.
  import_stop_ = stop;
  auto progress = std::make_shared<CoalescedProgress<ImportStep>>();
  const DataLocations locations = locations_;
  const fs::path path = folder.toStdString();
  frame_.showStatus(QString::fromUtf8("Добавление папки \"%1\" в реестр…").arg(folder));
  // The one query that may create the register file. It runs on the same single thread as the
  // others, so queries asked during an import wait until it ends.
  ask<ImportSummary>(
      RegisterAccess::kCreateIfMissing,
      [this, gate = gate_, path, locations, stop, progress](DumpRegister& reg) -> Result<ImportSummary> {
        const fs::path paths[] = {path};
        auto report = [this, gate, progress](std::size_t done, std::size_t total, const fs::path& file) {
          // Multiplied before dividing, as whole numbers would otherwise give 0 until the end: 3
          // of 8 is 37. An empty total gives 0 instead of a division by zero.
          const int percent = total == 0 ? 0 : static_cast<int>(done * 100 / total);
          // A step is queued for the window only when Post returns true; the window then takes
          // what `progress` holds at that time.
          if (!progress->Post({percent, QString::fromStdString(PathToUtf8(file.filename()))})) return;
          gate->post([this, progress] {
            // A step that arrives once the import has ended must not bring the progress bar back.
            if (!importing()) return;
            const ImportStep step = progress->Take();
            frame_.showProgress(step.percent);
            frame_.showStatus(QString::fromUtf8("В реестр: %1 (%2%)").arg(step.file).arg(step.percent));
          });
        };
        return ImportDumps(reg, paths, locations, report, StopToken(stop.get()));
      },
      [this, folder, stop](Result<ImportSummary> summary) {
        // Compared first, so that this answer clears only the flag of its own import.
        if (import_stop_ == stop) import_stop_.reset();
        frame_.showProgress(0);
        if (!summary) {
          const QString text = QString::fromUtf8("Папка \"%1\" не добавлена в реестр: %2")
                                   .arg(folder, failureSentence(summary.error().message));
          frame_.showStatus(text);
          desktop_.showError(frame_.frameWidget(), text, QString::fromUtf8("Реестр"));
        } else {
          frame_.showStatus(QString::fromUtf8("В реестр добавлено новых дампов: %1").arg(summary->added));
          desktop_.showInformation(frame_.frameWidget(), ImportSummaryText(*summary, folder),
                                   QString::fromUtf8("Реестр"));
        }
        // After a failure or a stop too, since dumps added before it may already be in the
        // register.
        reload();
        emit importEnded();
      });
}

bool RegisterController::stopImport() {
  if (!import_stop_) return false;
  // Only asks the import to stop. The flag stays in place until the import answers, so addFolder
  // refuses a second one until then.
  import_stop_->store(true);
  frame_.showStatus(QString::fromUtf8("Добавление в реестр останавливается…"));
  return true;
}

void RegisterController::chooseRegister() {
  auto* dialog = new RegisterSettingsDialog(FromUtf8(settings_.register_target),
                                            FromUtf8(PathToUtf8(DefaultRegisterFile(locations_))),
                                            settings_.visit_period_months, desktop_, frame_.frameWidget());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, so this runs later, when the dialog is accepted. The values before are
  // read here and not when the dialog was opened.
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    const std::string before = target();
    const int period_before = settings_.visit_period_months;
    settings_.register_target = dialog->setting().toStdString();
    settings_.visit_period_months = dialog->periodMonths();
    Result<void> saved = CreateFolderOnFirstUse(locations_.settings_folder, "настроек");
    // Skipped when the folder could not be made, so that the first error is the one reported. The
    // new settings are in force either way.
    if (saved) saved = SaveRegisterSettings(locations_.settings_folder, settings_);
    if (!saved) {
      frame_.showStatus(QString::fromUtf8("Настройки реестра действуют до выхода, но не сохранены: %1")
                            .arg(FromUtf8(saved.error().message)));
    }
    // A changed period alone goes on to a new read, as the rows are worked out with it, but keeps
    // the chosen reading and the written dumps.
    if (target() == before && settings_.visit_period_months == period_before) return;
    // Another register: nothing chosen in the old one stays on screen.
    if (target() != before) {
      // Before reload, which would otherwise keep the old register's problem on screen as the one
      // being tried again.
      forgetProblem();
      dump_files_.clear();
      shown_dump_.clear();
      panel_.showCranes({});
    }
    // If the list has not been read yet, viewShown will read it from the new register.
    if (loaded_) reload();
  });
  dialog->open();
}

}  // namespace zorvel
