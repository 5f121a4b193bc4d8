/*
 * Compares two dumps in the background and shows the result. The constructor, a pick in the
 * selector, compareWith() and swapDumps() all go through start(), which clears the view, launches
 * a worker thread and returns. The worker's ended signal comes back through the event loop to
 * onEnded(), which keeps the result in comparison_ and has showComparison() fill the widgets from
 * it. A worker overtaken by a newer one waits in retired_ until its own ended arrives. Selector
 * entry i stands for others_[i], so the two must change together.
 */
#include "gui/compare/comparison_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/utf8_path.h"
#include "gui/compare/comparison_worker.h"
#include "gui/logs/log_records_view.h"

namespace zorvel {
namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }
// Only the last path component is shown, so two files of one name in different folders look alike;
// the code tells them apart by the full path.
QString FileName(const std::filesystem::path& path) { return Utf8(PathToUtf8(path.filename())); }

QTableWidget* NewTable(QWidget* parent, const char* name, const QStringList& headers) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setObjectName(name);
  table->setHorizontalHeaderLabels(headers);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->hide();
  // The names take what they need; the values share the rest alike, one line
  // each ("Было" as wide as "Стало"), a value too long for it shortened with
  // its whole text in the tooltip.
  table->setWordWrap(false);
  table->setTextElideMode(Qt::ElideMiddle);
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // With three headers columns 1 and 2 stretch, with four columns 1 to 3; column 0 keeps the mode
  // set above.
  for (int column = 1; column < headers.size(); ++column) {
    table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
  }
  return table;
}

// Appends at the end: with two rows present the new one gets index 2. The table takes ownership of
// the items. Sorting stays at its default, off; with it on, setItem could move the row while its
// cells are still being filled.
void AddRow(QTableWidget* table, const QStringList& cells) {
  const int row = table->rowCount();
  table->insertRow(row);
  for (int c = 0; c < cells.size(); ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    item->setToolTip(cells[c]);
    table->setItem(row, c, item);
  }
}

}  // namespace

ComparisonDialog::ComparisonDialog(char decimal_separator, std::filesystem::path new_dump,
                                   std::vector<std::filesystem::path> others,
                                   std::optional<std::filesystem::path> old_dump, QWidget* parent)
    : QDialog(parent),
      decimal_separator_(decimal_separator),
      new_dump_(std::move(new_dump)),
      others_(std::move(others)) {
  setObjectName("Dialog_Compare");
  setWindowTitle(QString::fromUtf8("Сравнение с более ранним считыванием"));
  resize(760, 520);
  auto* layout = new QVBoxLayout(this);

  auto* files = new QFormLayout;
  new_label_ = new QLabel(FileName(new_dump_), this);
  new_label_->setObjectName("Label_CompareNew");
  files->addRow(QString::fromUtf8("Стало:"), new_label_);
  old_selector_ = new QComboBox(this);
  old_selector_->setObjectName("ComboBox_CompareWith");
  for (const std::filesystem::path& other : others_) old_selector_->addItem(FileName(other));
  // Adding the first item may select it; -1 undoes that, so no dump looks chosen before one is.
  old_selector_->setCurrentIndex(-1);
  old_selector_->setPlaceholderText(QString::fromUtf8("Выберите файл"));
  files->addRow(QString::fromUtf8("Было:"), old_selector_);
  layout->addLayout(files);

  warning_ = new QLabel(this);
  warning_->setObjectName("Label_CompareWarning");
  warning_->setWordWrap(true);
  warning_->setStyleSheet("QLabel { color: #b00000; font-weight: bold; }");
  warning_->hide();
  layout->addWidget(warning_);
  auto* order_row = new QHBoxLayout;
  order_warning_ = new QLabel(this);
  order_warning_->setObjectName("Label_CompareOrder");
  order_warning_->setWordWrap(true);
  order_warning_->setStyleSheet("QLabel { color: #b00000; font-weight: bold; }");
  order_row->addWidget(order_warning_, 1);
  swap_button_ = new QPushButton(QString::fromUtf8("Поменять местами"), this);
  swap_button_->setObjectName("PushButton_CompareSwap");
  order_row->addWidget(swap_button_);
  order_warning_->hide();
  swap_button_->hide();
  layout->addLayout(order_row);
  connect(swap_button_, &QPushButton::clicked, this, &ComparisonDialog::swapDumps);
  summary_ = new QLabel(this);
  summary_->setObjectName("Label_CompareSummary");
  summary_->setWordWrap(true);
  layout->addWidget(summary_);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("TabWidget_Compare");
  auto* records_page = new QWidget(tabs_);
  auto* records_layout = new QVBoxLayout(records_page);
  log_selector_ = new QComboBox(records_page);
  log_selector_->setObjectName("ComboBox_CompareLog");
  records_view_ = new LogRecordsView(records_page);
  records_view_->setObjectName("TableView_CompareRecords");
  records_layout->addWidget(log_selector_);
  records_layout->addWidget(records_view_, 1);
  tabs_->addTab(records_page, QString::fromUtf8("Новые записи"));
  passport_table_ = NewTable(tabs_, "Table_ComparePassport",
                             {QString::fromUtf8("Поле"), QString::fromUtf8("Было"), QString::fromUtf8("Стало")});
  tabs_->addTab(passport_table_, QString::fromUtf8("Паспорт"));
  counters_table_ = NewTable(
      tabs_, "Table_CompareCounters",
      {QString::fromUtf8("Поле"), QString::fromUtf8("Было"), QString::fromUtf8("Стало"), QString::fromUtf8("Разница")});
  tabs_->addTab(counters_table_, QString::fromUtf8("Счетчики"));
  layout->addWidget(tabs_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(log_selector_, &QComboBox::currentIndexChanged, this, &ComparisonDialog::showLog);
  // activated comes from the user's pick, not from setCurrentIndex, so pointing the selector at a
  // dump from code starts nothing. Picking the current entry again does restart the comparison.
  connect(old_selector_, &QComboBox::activated, this, [this](int index) {
    if (index >= 0 && index < static_cast<int>(others_.size())) start(others_[static_cast<std::size_t>(index)]);
  });
  // An empty path leaves the search for the older dump to the worker. compared() is emitted only
  // once the event loop runs, so the creator can still connect to it after construction.
  start(old_dump.value_or(std::filesystem::path()));
}

// Defined where ComparisonWorker is complete, as its unique_ptr needs that to delete it.
// Destroying the workers, retired ones included, joins their threads, so this can block until they
// notice the stop.
ComparisonDialog::~ComparisonDialog() = default;

void ComparisonDialog::compareWith(const std::filesystem::path& old_dump) { start(old_dump); }

void ComparisonDialog::start(const std::filesystem::path& old_dump) {
  if (worker_) {
    worker_->requestStop();
    // Destroying the worker here would join its thread and freeze the window until it noticed the
    // stop, so it is only set aside.
    retired_.push_back(std::move(worker_));
  }
  // From here until onEnded() stores a new result, comparison() is null and the tables are empty.
  comparison_.reset();
  showComparison();
  if (!old_dump.empty()) {
    const auto found = std::find(others_.begin(), others_.end(), old_dump);
    const QSignalBlocker blocker(old_selector_);
    // A dump outside others_ is still compared; the selector then shows no entry.
    old_selector_->setCurrentIndex(found == others_.end() ? -1 : static_cast<int>(found - others_.begin()));
  }
  summary_->setText(old_dump.empty() ? QString::fromUtf8("Поиск предыдущего считывания этого регистратора...")
                                     : QString::fromUtf8("Сравнение..."));
  worker_ = std::make_unique<ComparisonWorker>(old_dump, new_dump_, decimal_separator_);
  ComparisonWorker* worker = worker_.get();
  // The signal is emitted on the worker's thread, while the widgets may be touched only on the
  // dialog's, hence the queued call. It is connected before start() so that a quick end is not
  // missed.
  connect(
      worker, &ComparisonWorker::ended, this,
      [this, worker] {
        // The pointer is enough to tell the workers apart: a retired one stays alive until this
        // call, so a newer one cannot have been given its address.
        if (worker == worker_.get()) {
          onEnded();
          return;
        }
        auto found =
            std::find_if(retired_.begin(), retired_.end(), [worker](const auto& held) { return held.get() == worker; });
        if (found != retired_.end()) retired_.erase(found);
      },
      Qt::QueuedConnection);
  worker->start();
}

void ComparisonDialog::onEnded() {
  // Taken out of worker_ first, so running() is already false when compared() is emitted and a
  // handler may start another comparison. The worker is destroyed on return.
  std::unique_ptr<ComparisonWorker> done = std::move(worker_);
  // ended is emitted from inside the thread function, so the thread may still be on its way out.
  done->wait();
  if (!done->outcome().ok()) {
    summary_->setText(Utf8(done->outcome().error().message));
    emit compared();
    return;
  }
  comparison_ = done->outcome().value();
  const QSignalBlocker blocker(old_selector_);
  // When start() was given an empty path, this is where the selector learns which dump was found.
  const auto found = std::find(others_.begin(), others_.end(), comparison_->old_dump);
  old_selector_->setCurrentIndex(found == others_.end() ? -1 : static_cast<int>(found - others_.begin()));
  showComparison();
  emit compared();
}

// Blanks every result widget first, then fills them if there is a comparison; start() relies on
// this to clear the view.
void ComparisonDialog::showComparison() {
  records_view_->clearTable();
  passport_table_->setRowCount(0);
  counters_table_->setRowCount(0);
  {
    const QSignalBlocker blocker(log_selector_);
    log_selector_->clear();
  }
  warning_->hide();
  order_warning_->hide();
  swap_button_->hide();
  if (!comparison_) return;
  const DumpComparison& comparison = *comparison_;

  if (comparison.old_read_later) {
    // Both names go into one arg() call, which replaces the markers in a single pass; chained
    // calls would also expand a "%2" inside the first file name.
    order_warning_->setText(
        QString::fromUtf8("Внимание: «Было» (%1) считано позже, чем «Стало» (%2). Записи ниже — не новые: это "
                          "записи более раннего файла, которых в более позднем уже нет, а разницы счетчиков идут с "
                          "обратным знаком.")
            .arg(FileName(comparison.old_dump), FileName(comparison.new_dump)));
    order_warning_->show();
    swap_button_->show();
  }

  // Checked first, because same_recorder is worth reading only when the recorder is known.
  if (!comparison.recorder_known) {
    warning_->setText(
        QString::fromUtf8("Внимание: в файле не записан заводской № прибора (или он не читается), "
                          "поэтому нельзя сказать, считаны ли файлы с одного регистратора."));
    warning_->show();
  } else if (!comparison.same_recorder) {
    warning_->setText(
        QString::fromUtf8("Внимание: файлы считаны с разных регистраторов (модель или заводской № "
                          "прибора не совпадают). Различия ниже не говорят об истории одного крана."));
    warning_->show();
  }
  // The total over all logs: 3, 0 and 5 new records give 8 in the summary and in the tab title.
  std::size_t records = 0;
  for (const LogDifference& log : comparison.logs) records += log.new_records;
  summary_->setText(comparison.HasDifferences()
                        ? QString::fromUtf8("Новых записей: %1. Изменено полей паспорта: %2, счетчиков: %3.")
                              .arg(records)
                              .arg(comparison.passport.size())
                              .arg(comparison.counters.size())
                        : QString::fromUtf8("Различий нет."));

  for (const PassportDifference& field : comparison.passport) {
    AddRow(passport_table_, {Utf8(field.field), Utf8(field.old_value), Utf8(field.new_value)});
  }
  for (const CounterDifference& counter : comparison.counters) {
    AddRow(counters_table_, {Utf8(counter.name), Utf8(counter.old_value.text), Utf8(counter.new_value.text),
                             Utf8(counter.difference_text)});
  }
  tabs_->setTabText(0, QString::fromUtf8("Новые записи (%1)").arg(records));
  tabs_->setTabText(1, QString::fromUtf8("Паспорт (%1)").arg(comparison.passport.size()));
  tabs_->setTabText(2, QString::fromUtf8("Счетчики (%1)").arg(comparison.counters.size()));
  {
    // The first item added becomes current and would call showLog() at once; with signals blocked
    // the first log is shown just once, by the call below.
    const QSignalBlocker blocker(log_selector_);
    for (const LogDifference& log : comparison.logs) {
      log_selector_->addItem(QString::fromUtf8("%1: новых %2").arg(Utf8(log.title)).arg(log.new_records));
    }
  }
  if (!comparison.logs.empty()) showLog(0);
}

// Exchanges the roles and compares again. With A as the new dump, B and C in others_ and B
// compared, others_ becomes A and C, B is the new dump, and start(A) selects entry 0. The paths
// are copied first, since new_dump_ is overwritten here and start() resets comparison_.
void ComparisonDialog::swapDumps() {
  if (!comparison_) return;
  const std::filesystem::path later = comparison_->old_dump;
  const std::filesystem::path earlier = new_dump_;
  std::replace(others_.begin(), others_.end(), later, earlier);
  {
    const QSignalBlocker blocker(old_selector_);
    old_selector_->clear();
    for (const std::filesystem::path& other : others_) old_selector_->addItem(FileName(other));
  }
  new_dump_ = later;
  new_label_->setText(FileName(new_dump_));
  start(earlier);
}

void ComparisonDialog::showLog(int index) {
  if (!comparison_ || index < 0 || index >= static_cast<int>(comparison_->logs.size())) return;
  const LogDifference& log = comparison_->logs[static_cast<std::size_t>(index)];
  // The view gets a table object of its own, as comparison_ is reset by the next start().
  auto table = std::make_shared<LogTable>();
  table->title = log.title;
  table->columns = log.columns;
  table->cells = log.rows;
  records_view_->showTable(std::move(table));
  if (log_selector_->currentIndex() != index) {
    const QSignalBlocker blocker(log_selector_);
    log_selector_->setCurrentIndex(index);
  }
}

}  // namespace zorvel
