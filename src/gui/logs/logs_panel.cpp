/*
 * Switches between two stacked pages, a message and the table with its charts, as reads start and
 * end. showDump notes the dump and starts a LogsLoader, or leaves stale_ set for showEvent to act
 * on. The loader's signals come back through the event queue with its pointer, which onLoaderEnded
 * compares with loader_ to tell the current read from a retired one. The current read's result
 * goes into loaded_, and onLogChosen fills the table and charts from there. showMessage empties
 * loaded_, the selector and the views together, so none outlives the others.
 */
#include "gui/logs/logs_panel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <vector>

#include "base/utf8_path.h"
#include "gui/logs/log_charts.h"
#include "gui/logs/log_records_view.h"
#include "gui/logs/log_sort_filter_model.h"
#include "gui/logs/log_table_model.h"
#include "logs/log_records_text.h"

namespace zorvel {
namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

LogsPanel::LogsPanel(char decimal_separator, QWidget* parent) : QWidget(parent), decimal_separator_(decimal_separator) {
  setObjectName("Panel_Logs");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  pages_ = new QStackedWidget(this);
  layout->addWidget(pages_);

  message_ = new QLabel(pages_);
  message_->setObjectName("Label_LogsMessage");
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  pages_->addWidget(message_);

  auto* content = new QWidget(pages_);
  auto* content_layout = new QVBoxLayout(content);
  content_layout->setContentsMargins(0, 0, 0, 0);
  content_layout->setSpacing(4);
  auto* bar = new QHBoxLayout;
  selector_ = new QComboBox(content);
  selector_->setObjectName("ComboBox_Log");
  // The width follows a fixed number of characters, not the items, so a long log title does not
  // stretch the bar.
  selector_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  selector_->setMinimumContentsLength(14);
  selector_->setToolTip(QString::fromUtf8("Журнал"));
  filter_ = new QLineEdit(content);
  filter_->setObjectName("Edit_LogFilter");
  filter_->setPlaceholderText(QString::fromUtf8("Фильтр"));
  filter_->setClearButtonEnabled(true);
  filter_->setToolTip(QString::fromUtf8("Показывать записи, в которых есть этот текст"));
  count_label_ = new QLabel(content);
  count_label_->setObjectName("Label_LogCount");
  // Room for two counts of five digits, so the bar does not shift while typing in the filter
  // changes the label.
  count_label_->setMinimumWidth(count_label_->fontMetrics().horizontalAdvance("00000 из 00000"));
  bar->addWidget(selector_, 3);
  bar->addWidget(filter_, 2);
  bar->addWidget(count_label_);
  compare_button_ = new QPushButton(QString::fromUtf8("Сравнить с ..."), content);
  compare_button_->setObjectName("Button_Compare");
  compare_button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  compare_button_->setToolTip(QString::fromUtf8("Что изменилось с прошлого считывания этого регистратора"));
  connect(compare_button_, &QPushButton::clicked, this, &LogsPanel::compareRequested);
  bar->addWidget(compare_button_);
  content_layout->addLayout(bar);

  splitter_ = new QSplitter(Qt::Vertical, content);
  splitter_->setObjectName("Splitter_Logs");
  table_view_ = new LogRecordsView(splitter_);
  table_view_->setObjectName("TableView_Log");
  auto* copy = new QAction(QString::fromUtf8("Копировать"), table_view_);
  copy->setShortcut(QKeySequence::Copy);
  // Limits Ctrl+C to the table while it has the focus; in the filter field the key still copies
  // the field's own text.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, &LogsPanel::copySelectedRecords);
  table_view_->addAction(copy);
  table_view_->setContextMenuPolicy(Qt::ActionsContextMenu);
  charts_ = new LogCharts(splitter_);
  charts_->setObjectName("Widget_LogCharts");
  splitter_->addWidget(table_view_);
  splitter_->addWidget(charts_);
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 1);
  content_layout->addWidget(splitter_, 1);
  pages_->addWidget(content);

  // Clearing the selector fires this too, with -1, which onLogChosen turns away.
  connect(selector_, &QComboBox::currentIndexChanged, this, &LogsPanel::onLogChosen);
  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    table_view_->proxy().setContainedText(text.trimmed());
    updateCountLabel();
  });
  showMessage(QString::fromUtf8("Выберите файл регистратора."));
}

// Each loader's destructor joins its thread. Asking all of them to stop beforehand lets the reads
// wind down together rather than one after another.
LogsPanel::~LogsPanel() {
  if (loader_) loader_->requestStop();
  for (auto& loader : retired_) loader->requestStop();
}

void LogsPanel::showDump(const std::filesystem::path& dump) {
  std::error_code ec;
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(dump, ec);
  // After a failed read loader_ and logs() are both null, so choosing the same unchanged dump
  // again makes a new attempt.
  if (dump == dump_ && written == dump_written_ && (loader_ || logs())) return;
  if (loader_) retire(std::move(loader_));
  dump_ = dump;
  dump_written_ = written;
  stale_ = true;
  if (isVisible()) startLoading();
}

void LogsPanel::clear(const QString& note) {
  if (loader_) retire(std::move(loader_));
  // With the path forgotten, a later showDump of the same file reads it again; with stale_
  // dropped, showEvent starts nothing.
  dump_.clear();
  stale_ = false;
  showMessage(note.isEmpty() ? QString::fromUtf8("Выберите файл регистратора.") : note);
}

void LogsPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (stale_ && !loader_) startLoading();
}

void LogsPanel::startLoading() {
  stale_ = false;
  showMessage(QString::fromUtf8(kReadingLogsStatus.data()));
  emit statusChanged(QString::fromUtf8(kReadingLogsStatus.data()));
  emit progressChanged(0);
  loader_ = std::make_unique<LogsLoader>(dump_, decimal_separator_);
  // Identifies the sender in both handlers. run() emits ended last and the queue keeps that order,
  // so the loader is still held, in loader_ or retired_, when its progressChanged is handled.
  LogsLoader* loader = loader_.get();
  connect(
      loader, &LogsLoader::progressChanged, this,
      [this, loader] {
        const int percent = loader->takeProgress();
        if (loader == loader_.get()) emit progressChanged(percent);
      },
      Qt::QueuedConnection);
  connect(
      loader, &LogsLoader::ended, this, [this, loader] { onLoaderEnded(loader); }, Qt::QueuedConnection);
  loader->start();
}

// Destroying the loader here would join its thread and hold up the window until the read saw the
// stop. It is kept in retired_ until its own ended arrives.
void LogsPanel::retire(std::unique_ptr<LogsLoader> loader) {
  loader->requestStop();
  retired_.push_back(std::move(loader));
}

void LogsPanel::onLoaderEnded(LogsLoader* loader) {
  if (loader != loader_.get()) {
    // A stopped read: let it go, and say whether the stop cut it short.
    auto found =
        std::find_if(retired_.begin(), retired_.end(), [loader](const auto& held) { return held.get() == loader; });
    if (found == retired_.end()) return;
    std::unique_ptr<LogsLoader> done = std::move(*found);
    retired_.erase(found);
    done->wait();
    // An ok outcome means the read got to its end before it saw the stop, so nothing is reported
    // as cut short.
    if (!done->outcome().ok()) emit loadStopped(QString::fromStdString(PathToUtf8(done->dump())));
    return;
  }
  // loader_ is emptied before any signal goes out, so receivers find loading() false and may
  // already ask for another dump.
  std::unique_ptr<LogsLoader> done = std::move(loader_);
  done->wait();
  emit progressChanged(0);
  if (!done->outcome().ok()) {
    const QString error = Utf8(done->outcome().error().message);
    showMessage(error);
    emit statusChanged(error);
    emit loaded();
    return;
  }
  // The table's models go before the logs they point into.
  table_view_->clearTable();
  // outcome() is const, so this copies: the logs stay shared through their pointer, while the
  // charts are duplicated before the loader goes.
  loaded_ = done->outcome().value();

  // The first item added to an empty selector becomes current and would fire onLogChosen while the
  // list is still being filled. Blocked to the end of the method, the signal gives way to the one
  // explicit call below.
  const QSignalBlocker blocker(selector_);
  selector_->clear();
  std::size_t records = 0;
  for (const LogTable& table : loaded_.logs->logs) {
    selector_->addItem(QString::fromUtf8("%1 (%2)").arg(Utf8(table.title)).arg(table.row_count()));
    records += table.row_count();
  }
  if (loaded_.logs->logs.empty()) {
    showMessage(QString::fromUtf8("В отчете этого файла нет журналов."));
  } else {
    pages_->setCurrentIndex(1);
    onLogChosen(0);
  }
  emit statusChanged(QString::fromUtf8("Журналы: %1, записей %2.").arg(loaded_.logs->logs.size()).arg(records));
  emit loaded();
}

// The filter field is left alone, so its text goes on filtering the next dump's tables.
void LogsPanel::showMessage(const QString& text) {
  table_view_->clearTable();
  loaded_ = {};
  selector_->clear();
  charts_->clear();
  count_label_->clear();
  message_->setText(text);
  pages_->setCurrentIndex(0);
}

int LogsPanel::currentLog() const { return selector_->currentIndex(); }

// Takes effect through currentIndexChanged, so choosing the log already current does not rebuild
// its table.
void LogsPanel::selectLog(int index) { selector_->setCurrentIndex(index); }

void LogsPanel::onLogChosen(int index) {
  if (!loaded_.logs || index < 0 || index >= static_cast<int>(loaded_.logs->logs.size())) return;
  if (selector_->currentIndex() != index) {
    // Without the blocker setCurrentIndex would call this method a second time.
    const QSignalBlocker blocker(selector_);
    selector_->setCurrentIndex(index);
  }
  const auto position = static_cast<std::size_t>(index);
  // The table lives as long as the logs it belongs to, which the model keeps.
  std::shared_ptr<const LogTable> table(loaded_.logs, &loaded_.logs->logs[position]);
  table_view_->showTable(table);
  const LogChartData& chart = loaded_.charts[position];
  // A hidden widget takes no room in the splitter, so a log without charts gives the whole height
  // to its table.
  charts_->setVisible(chart.HasCharts());
  if (chart.HasCharts()) charts_->showLog(chart, Utf8(table->title));
  updateCountLabel();
}

void LogsPanel::updateCountLabel() {
  const LogTableModel* model = table_view_->logModel();
  if (model == nullptr) {
    count_label_->clear();
    return;
  }
  // The proxy counts the records the filter lets through, the model all of them: 7 of 120 reads "7
  // из 120", and with nothing filtered out "120 зап.".
  const int shown = table_view_->proxy().rowCount(), all = model->rowCount();
  count_label_->setText(shown == all ? QString::fromUtf8("%1 зап.").arg(all)
                                     : QString::fromUtf8("%1 из %2").arg(shown).arg(all));
}

QString LogsPanel::selectedRecordsText() const {
  const LogTableModel* model = table_view_->logModel();
  if (model == nullptr) return {};
  // The selection lists every cell, so 3 selected rows of 20 columns give 60 indexes. The set
  // reduces them to 3 rows and puts them in the order shown, whatever order they were clicked in.
  std::set<int> rows;
  for (const QModelIndex& index : table_view_->selectionModel()->selectedIndexes()) rows.insert(index.row());
  if (rows.empty()) return {};
  std::vector<std::size_t> records;
  // Rows on screen are the proxy's, after sorting and filtering; the top one may be record 41 of
  // the table. TabSeparatedRecords is given the table itself, so each row is mapped back first.
  for (int row : rows)
    records.push_back(
        static_cast<std::size_t>(table_view_->proxy().mapToSource(table_view_->proxy().index(row, 0)).row()));
  return Utf8(TabSeparatedRecords(model->table(), records));
}

void LogsPanel::copySelectedRecords() const {
  const QString text = selectedRecordsText();
  // With nothing selected the clipboard keeps what it had.
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

}  // namespace zorvel
