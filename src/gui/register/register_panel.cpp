/*
 * Lays out the filter, the message, the crane table, the readings with their buttons and the
 * chart, and ties them by signals. Rows given to showCranes reach the crane table through the
 * filter model; a crane chosen there empties the readings and is announced by craneChosen, and
 * showHistory then fills the readings and the chart. Crane numbers taken and given are rows of
 * cranes_, not of the sorted table. last_crane_ holds the row last announced, and focus_readings_
 * an Enter that found no readings yet.
 */
#include "gui/register/register_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/register/counter_chart.h"

namespace zorvel {
namespace {

// The look and behaviour both tables share; the caller gives the table its model afterwards.
QTableView* NewTable(QWidget* parent, const char* name) {
  auto* table = new QTableView(parent);
  table->setObjectName(name);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setAlternatingRowColors(false);
  table->setWordWrap(false);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->horizontalHeader()->setHighlightSections(false);
  // A column narrowed by hand ends its title with "…" rather than clipping
  // it on both sides; a few hundred rows tell a column's width as well as all.
  table->horizontalHeader()->setTextElideMode(Qt::ElideRight);
  table->horizontalHeader()->setResizeContentsPrecision(200);
  // Tab then leaves the table for the next widget instead of walking through its cells.
  table->setTabKeyNavigation(false);
  return table;
}

}  // namespace

RegisterPanel::RegisterPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel_Register");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(3);

  auto* filter_row = new QHBoxLayout;
  filter_ = new QLineEdit(this);
  filter_->setObjectName("LineEdit_CraneFilter");
  filter_->setPlaceholderText(QString::fromUtf8("Найти: кран, номер, владелец, регистратор"));
  filter_->setClearButtonEnabled(true);
  due_only_ = new QCheckBox(QString::fromUtf8("Пора посетить"), this);
  due_only_->setObjectName("CheckBox_DueOnly");
  due_only_->setToolTip(QString::fromUtf8("Только краны, последнее считывание которых старше срока посещения"));
  filter_row->addWidget(filter_, 1);
  filter_row->addWidget(due_only_);
  column->addLayout(filter_row);

  message_ = new QLabel(this);
  message_->setObjectName("Label_RegisterMessage");
  message_->setWordWrap(true);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  message_->hide();
  column->addWidget(message_);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName("Splitter_Register");
  split->setChildrenCollapsible(false);
  crane_table_ = NewTable(split, "TableView_Cranes");
  // The table gets the proxy, so sorting and filtering leave the rows of cranes_ in the order they
  // were given.
  crane_table_->setModel(&shown_cranes_);
  crane_table_->setSortingEnabled(true);
  crane_table_->sortByColumn(CraneTableModel::kCrane, Qt::AscendingOrder);
  split->addWidget(crane_table_);

  auto* history = new QWidget(split);
  auto* history_column = new QVBoxLayout(history);
  history_column->setContentsMargins(0, 0, 0, 0);
  history_column->setSpacing(2);
  reading_table_ = NewTable(history, "TableView_Readings");
  reading_table_->setModel(&readings_);
  history_column->addWidget(reading_table_, 1);
  auto* buttons = new QHBoxLayout;
  compare_button_ = new QPushButton(QString::fromUtf8("Сравнить с предыдущим"), history);
  compare_button_->setObjectName("Button_CompareReading");
  compare_button_->setToolTip(QString::fromUtf8("Сравнить считывание с предыдущим считыванием регистратора (Ctrl+D)"));
  save_as_button_ = new QPushButton(QString::fromUtf8("Сохранить как…"), history);
  save_as_button_->setObjectName("Button_SaveReadingAs");
  save_as_button_->setToolTip(QString::fromUtf8("Записать дамп считывания из реестра в файл"));
  add_folder_button_ = new QPushButton(QString::fromUtf8("Добавить папку в реестр…"), history);
  add_folder_button_->setObjectName("Button_AddFolder");
  // Two rows: the left side keeps the width the folder list has.
  buttons->addWidget(compare_button_);
  buttons->addWidget(save_as_button_);
  buttons->addStretch(1);
  history_column->addLayout(buttons);
  auto* register_row = new QHBoxLayout;
  register_row->addStretch(1);
  register_row->addWidget(add_folder_button_);
  history_column->addLayout(register_row);
  split->addWidget(history);

  chart_ = new CounterChart(split);
  split->addWidget(chart_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  split->setStretchFactor(2, 2);
  column->addWidget(split, 1);

  // The signal goes out after the model has filtered, so a listener that asks shownCount gets the
  // new number. It goes out even when setText found the words unchanged.
  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    shown_cranes_.setText(text);
    emit shownChanged();
  });
  connect(due_only_, &QCheckBox::toggled, this, [this](bool due_only) {
    shown_cranes_.setDueOnly(due_only);
    emit shownChanged();
  });
  // Connected after setModel, because setModel gives the table a new selection model; a connection
  // made earlier would hang on the old one.
  connect(crane_table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &RegisterPanel::onCraneRowChanged);
  connect(reading_table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &RegisterPanel::onReadingRowChanged);
  // The filter's Down and Enter go on to the cranes, a crane's Enter to its
  // readings: the way from a text to a reading without the mouse.
  filter_->installEventFilter(this);
  crane_table_->installEventFilter(this);
  setFocusProxy(crane_table_);
}

RegisterPanel::~RegisterPanel() {
  // The tables outlive the models they show, which are members: they let go
  // of them first, and no selection they drop reaches this half-destroyed panel.
  crane_table_->selectionModel()->disconnect(this);
  reading_table_->selectionModel()->disconnect(this);
  crane_table_->setModel(nullptr);
  reading_table_->setModel(nullptr);
}

// Returning true keeps the key from the watched widget; events not used here go on to it as usual.
bool RegisterPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (watched == filter_ && (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)) {
    crane_table_->setFocus();
    // A crane already chosen is kept. Otherwise the first one shown is chosen, which announces it
    // by way of onCraneRowChanged.
    if (!crane_table_->currentIndex().isValid() && shown_cranes_.rowCount() > 0) {
      crane_table_->setCurrentIndex(shown_cranes_.index(0, 0));
    }
    return true;
  }
  if (watched == crane_table_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    // With no crane chosen there are no readings to wait for, so Enter is taken and nothing is
    // left pending.
    if (!crane_table_->currentIndex().isValid()) return true;
    // The readings may still be on their way from the register: they take
    // the focus when they come.
    focus_readings_ = readings_.rowCount() == 0;
    // Readings are there, so the focus moves at once; otherwise the flag stays set for
    // showHistory.
    if (!focus_readings_) focusReadings();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Replaces the list and settles the choice anew. The chosen crane is copied first, since setRows
// drops the rows and the crane may come back under another number. Either chooseCrane announces it
// again or, when it is gone or filtered out, the end of the method announces -1.
void RegisterPanel::showCranes(std::vector<CraneRow> rows) {
  // The crane chosen stays chosen when it is still there.
  std::optional<CraneSummary> kept;
  if (const std::optional<int> chosen = chosenCrane()) kept = cranes_.row(*chosen).crane;
  message_->hide();
  crane_table_->setEnabled(true);
  const bool first_rows = cranes_.rowCount() == 0;
  {
    // What the selection model reports during the reset does not reach onCraneRowChanged, so no
    // choice is announced until the new rows have been searched for the kept crane.
    const QSignalBlocker quiet(crane_table_->selectionModel());
    cranes_.setRows(std::move(rows));
  }
  // Widths the user set stay when the list is read again.
  if (first_rows) crane_table_->resizeColumnsToContents();
  // Without this, a crane that comes back at the same row, say 3 before and 3 after, would look
  // unchanged to onCraneRowChanged, and its readings would not be asked for again.
  last_crane_ = -1;
  if (kept) {
    for (int row = 0; row < cranes_.rowCount(); ++row) {
      const CraneSummary& crane = cranes_.row(row).crane;
      // These three fields make it the same crane; the owner, recorder or readings may have
      // changed in between. The first match is taken.
      if (crane.crane_model == kept->crane_model && crane.serial == kept->serial &&
          crane.registration == kept->registration) {
        chooseCrane(row);
        break;
      }
    }
  }
  // Still -1 when there was no crane to keep, it was not found, or chooseCrane failed because the
  // filter hides it.
  if (last_crane_ < 0) {
    showHistory({});
    emit craneChosen(-1);
  }
  emit shownChanged();
}

void RegisterPanel::showHistory(CraneHistory history) {
  // Worked out before the history is moved into the model below, which leaves nothing to read from
  // it.
  std::vector<CounterSeries> series = CounterSeriesOf(history);
  {
    // The reset drops the chosen reading without readingChosen being emitted.
    const QSignalBlocker quiet(reading_table_->selectionModel());
    readings_.setHistory(std::move(history));
  }
  reading_table_->resizeColumnsToContents();
  chart_->showSeries(std::move(series));
  // An empty history leaves the flag set: it may be just the blank shown until the readings come.
  if (focus_readings_ && readings_.rowCount() > 0) {
    focus_readings_ = false;
    focusReadings();
  }
}

// Both callers have checked that there are readings, so the last row, rowCount() - 1, exists.
void RegisterPanel::focusReadings() {
  // The latest reading is the one asked about first; chosen before the
  // focus comes, which would choose the first.
  if (!reading_table_->currentIndex().isValid()) chooseReading(readings_.rowCount() - 1);
  reading_table_->setFocus();
}

void RegisterPanel::showMessage(const QString& text, const QString& details) {
  message_->setText(text);
  message_->setToolTip(details);
  // An empty text takes the label away and gives its space back to the tables.
  message_->setVisible(!text.isEmpty());
}

std::optional<int> RegisterPanel::chosenCrane() const {
  const QModelIndex current = crane_table_->currentIndex();
  if (!current.isValid()) return std::nullopt;
  // The table's row is the proxy's: after sorting, its row 0 may be row 7 of cranes_, and 7 is
  // what is returned.
  return shown_cranes_.mapToSource(current).row();
}

std::optional<int> RegisterPanel::chosenReading() const {
  const QModelIndex current = reading_table_->currentIndex();
  if (!current.isValid()) return std::nullopt;
  // No mapping here, as the readings table shows its model directly.
  return current.row();
}

// Setting the current index runs onCraneRowChanged before this returns, so by then a newly chosen
// crane has been announced and last_crane_ set.
bool RegisterPanel::chooseCrane(int row) {
  const QModelIndex shown = shown_cranes_.mapFromSource(cranes_.index(row, 0));
  if (!shown.isValid()) return false;
  crane_table_->setCurrentIndex(shown);
  crane_table_->scrollTo(shown);
  return true;
}

void RegisterPanel::chooseReading(int row) {
  reading_table_->setCurrentIndex(readings_.index(row, 0));
  reading_table_->scrollTo(readings_.index(row, 0));
}

int RegisterPanel::shownCount() const { return shown_cranes_.rowCount(); }

// Counts over the proxy's rows and maps each back to cranes_, so due cranes hidden by the filter
// are not counted.
int RegisterPanel::shownDueCount() const {
  int due = 0;
  for (int row = 0; row < shown_cranes_.rowCount(); ++row) {
    if (cranes_.row(shown_cranes_.mapToSource(shown_cranes_.index(row, 0)).row()).due) ++due;
  }
  return due;
}

// Compares rows of cranes_, so a crane that merely moves in the sorted table is not announced
// twice. A pending Enter belonged to the crane before and is forgotten. The old readings are
// cleared before the signal, since a listener may answer it at once with showHistory, and clearing
// afterwards would wipe that answer.
void RegisterPanel::onCraneRowChanged() {
  const std::optional<int> chosen = chosenCrane();
  const int row = chosen ? *chosen : -1;
  if (row == last_crane_) return;
  last_crane_ = row;
  focus_readings_ = false;
  showHistory({});
  emit craneChosen(row);
}

void RegisterPanel::onReadingRowChanged() {
  const std::optional<int> chosen = chosenReading();
  emit readingChosen(chosen ? *chosen : -1);
}

}  // namespace zorvel
