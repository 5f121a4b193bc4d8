/*
 * Makes a PDF protocol from the selected dump while the window stays usable. A request is checked
 * and its output path asked for on the GUI thread, the inputs are gathered there, a worker thread
 * composes the file, and a queued call brings the outcome back to be shown. `running_` belongs to
 * the GUI thread and falls only when that call is handled, so a finished thread still counts as
 * running until then. The worker reads one member, the atomic `stop_`.
 */
#include "gui/protocol_controller.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "app/make_protocol.h"
#include "app/previous_from_register.h"
#include "base/utf8_path.h"
#include "browser/folder_path.h"
#include "gui/browser_panel.h"
#include "gui/desktop.h"
#include "gui/system_decimal_separator.h"
#include "gui/widgets/file_list_view.h"
#include "gui/window_frame.h"
#include "register/open_register.h"
#include "report/program_folder_files.h"
#include "workspace/settings.h"

namespace zorvel {

ProtocolController::ProtocolController(WindowFrame& frame, const DataLocations& locations, const Settings& settings,
                                       Desktop& desktop, BrowserPanel& browser,
                                       std::function<std::filesystem::path()> reports_folder, QObject* parent)
    : QObject(parent),
      frame_(frame),
      locations_(locations),
      settings_(settings),
      desktop_(desktop),
      browser_(browser),
      reports_folder_(std::move(reports_folder)) {}

ProtocolController::~ProtocolController() {
  // Set before the join, so that the worker can end early instead of being waited for in full. The
  // join must come before the members go: the worker uses `stop_`, and destroying a joinable
  // `std::thread` terminates the program.
  stop_.store(true);
  wait();
}

void ProtocolController::wait() {
  // Not joinable before the first start or after an earlier join, so repeated calls do nothing.
  if (thread_.joinable()) thread_.join();
}

void ProtocolController::protocolOfSelected() {
  if (running_) {
    frame_.showStatus(QString::fromUtf8("Протокол посещения еще составляется. Дождитесь его окончания."));
    return;
  }
  const FileListView& list = *browser_.fileList();
  const int selected = list.selectedRow();
  // The row is tested before `item` is called with it: it is negative when nothing is selected.
  if (frame_.state() != WindowState::kBrowsing || selected < 0 ||
      list.item(selected).image != FileListImage::kDumpFile) {
    frame_.showStatus(QString::fromUtf8("Выберите файл регистратора, для которого нужен протокол посещения."));
    return;
  }
  const std::filesystem::path dump = PathFromUtf8(JoinPath(browser_.workFolder(), list.item(selected).caption));
  std::filesystem::path folder = reports_folder_();
  std::error_code ec;
  // With `ec` a missing or unreadable folder gives false instead of throwing; the dump's own
  // folder is proposed then.
  if (!std::filesystem::is_directory(folder, ec)) folder = dump.parent_path();
  // `stem` drops the last extension only: "a.b.bin" gives "a.b - протокол посещения.pdf".
  const std::filesystem::path proposed = folder / PathFromUtf8(PathToUtf8(dump.stem()) + " - протокол посещения.pdf");
  const QString chosen = desktop_.chooseSaveFile(frame_.frameWidget(), QString::fromUtf8("Протокол посещения"),
                                                 QString::fromStdString(PathToUtf8(proposed)));
  if (chosen.isEmpty()) return;
  start(dump, PathFromUtf8(chosen.toStdString()));
}

void ProtocolController::start(const std::filesystem::path& dump, const std::filesystem::path& output) {
  // Assigning to a `std::thread` that is still joinable would terminate the program.
  wait();
  running_ = true;
  stop_.store(false);
  frame_.showStatus(QString::fromUtf8("Составляется протокол посещения..."));
  ProtectedFiles untouchable = ProgramFiles(locations_);
  untouchable.Add(dump, "исходный дамп");
  ProtocolRequest request;
  request.dump = dump;
  request.output = output;
  // Without a usable temporary folder `from_register` keeps its default. The settings are read
  // here, before the thread exists.
  if (stored_dumps_.isValid()) {
    request.from_register = PreviousReadingInRegister(RegisterTargetOf(settings_, locations_),
                                                      RegisterPlaceOf(settings_), stored_dumps_.path().toStdString());
  }
  // The worker owns its inputs, moved or copied in.
  thread_ = std::thread([this, request = std::move(request), untouchable = std::move(untouchable),
                         locations = locations_, separator = SystemDecimalSeparator()] {
    auto outcome = std::make_shared<ProtocolOutcome>(
        MakeVisitProtocol(request, locations, separator, untouchable, StopToken(&stop_)));
    // Queued, because `showEnd` joins this very thread and must run on the GUI thread.
    QMetaObject::invokeMethod(
        this, [this, outcome, output = request.output] { showEnd(*outcome, output); }, Qt::QueuedConnection);
  });
}

void ProtocolController::showEnd(const ProtocolOutcome& outcome, const std::filesystem::path& output) {
  wait();
  // Cleared before `ended`, so a slot may request the next protocol at once.
  running_ = false;
  if (!outcome.ok) {
    frame_.showStatus(QString::fromStdString(outcome.message));
    emit ended();
    return;
  }
  const QString path = QString::fromStdString(PathToUtf8(output));
  QString text = QString::fromUtf8("Протокол посещения записан: %1 (страниц: %2).").arg(path).arg(outcome.pages);
  if (outcome.protocol.first_reading) text += QString::fromUtf8(" Это первое считывание регистратора.");
  if (!outcome.protocol.service.warning.empty()) text += " " + QString::fromStdString(outcome.protocol.service.warning);
  if (!desktop_.openUrl(QUrl::fromLocalFile(path)))
    text += QString::fromUtf8(" Открыть его не удалось: нет программы для файлов .pdf.");
  frame_.showStatus(text);
  emit ended();
}

}  // namespace zorvel
