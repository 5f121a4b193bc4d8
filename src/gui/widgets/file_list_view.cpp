/*
 * Shows the file list in two stacked views and keeps selection, sort order, column widths and the
 * empty-folder hint consistent between them. New items enter through setItems() and are put in the
 * user's order at once; passports follow through setPassport(), and a timer gathers their
 * re-sorts. Sorting resets the model and so loses the selection, which applyUserSort() restores by
 * caption without telling listeners. Clicks, keys and column changes leave as signals, so the
 * owner decides what they lead to.
 */
#include "gui/widgets/file_list_view.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/widgets/dump_name_delegate.h"
#include "gui/widgets/file_list_model.h"

namespace zorvel {
namespace {

constexpr int kNameColumnMin = 100;
// With passport columns shown, below this the name column stops taking what
// the others leave and keeps this width; the list scrolls sideways instead.
constexpr int kNameColumnRoom = 180;
constexpr int kDateColumnWidth = 100;
constexpr int kPassportColumnWidth = 80;
// The passports of a listing arrive one by one; a sort by one of their
// columns follows them once per burst.
constexpr int kPassportResortDelayMs = 30;

// The selection stays visible when the list loses the focus.
void KeepSelectionVisible(QAbstractItemView* view) {
  QPalette palette = view->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  view->setPalette(palette);
}

}  // namespace

FileListView::FileListView(QWidget* parent)
    : QWidget(parent),
      model_(new FileListModel(this)),
      stack_(new QStackedWidget(this)),
      list_view_(new QListView(stack_)),
      report_view_(new QTreeView(stack_)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);

  list_view_->setModel(model_);
  list_view_->setUniformItemSizes(true);
  list_view_->setResizeMode(QListView::Adjust);
  list_view_->setMovement(QListView::Static);
  report_view_->setModel(model_);
  // Has to come after both setModel() calls: setModel() gives a view a new selection model, and a
  // shared one must belong to the model both views show.
  report_view_->setSelectionModel(list_view_->selectionModel());
  report_view_->setRootIsDecorated(false);
  report_view_->setItemsExpandable(false);
  report_view_->setUniformRowHeights(true);
  report_view_->setAllColumnsShowFocus(true);
  report_view_->setIconSize(QSize(16, 16));
  report_view_->setTextElideMode(Qt::ElideMiddle);
  name_delegate_ = new DumpNameDelegate(report_view_);
  report_view_->setItemDelegateForColumn(0, name_delegate_);
  QHeaderView* header = report_view_->header();
  // Off, so that column 0 alone takes up spare width.
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  // A floor for the sections of this header: 100 / 2 = 50 pixels.
  header->setMinimumSectionSize(kNameColumnMin / 2);
  // The name takes what the date leaves: both show at the window's smallest
  // size, and a wider list gives the names the room.
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  header->setSectionResizeMode(1, QHeaderView::Interactive);
  header->resizeSection(1, std::max(kDateColumnWidth, minimumDateColumnWidth()));
  for (int column = static_cast<int>(ListColumn::kCrane); column < kListColumnCount; ++column) {
    header->setSectionResizeMode(column, QHeaderView::Interactive);
    header->resizeSection(
        column, column == static_cast<int>(ListColumn::kReadingDate) ? minimumDateColumnWidth() : kPassportColumnWidth);
    header->setSectionHidden(column, true);
  }
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(false);
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int section) { sortByColumn(static_cast<ListColumn>(section)); });
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QHeaderView::customContextMenuRequested, this, &FileListView::showColumnMenu);

  // Resizes reach the viewport, not the view, so it needs its own filter; the views are filtered
  // below for their keys.
  report_view_->viewport()->installEventFilter(this);
  connect(header, &QHeaderView::sectionResized, this, [this](int section) {
    // fitNameColumn() itself resizes section 0, so reacting to that section would call it again
    // from within.
    if (section != 0) fitNameColumn();
  });
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(list_view_), static_cast<QAbstractItemView*>(report_view_)}) {
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // selectedRow() relies on this: selectedRows() reports a row only when all its columns are
    // selected, and the list view, which shows a single column, must therefore select whole rows
    // too.
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->installEventFilter(this);
    KeepSelectionVisible(view);
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { emit activated(); });
  }
  // One connection serves both views, as they share this selection model; connecting per view
  // would report each change twice.
  connect(list_view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FileListView::onSelectionChanged);
  stack_->addWidget(list_view_);
  stack_->addWidget(report_view_);
  setViewStyle(ViewStyle::kReport);

  empty_hint_ = new QLabel(this);
  empty_hint_->setObjectName("Label_EmptyFolderHint");
  empty_hint_->setWordWrap(true);
  empty_hint_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Lets clicks pass through the label to the list beneath it.
  empty_hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  empty_hint_->setStyleSheet("QLabel { color: #555555; }");
  empty_hint_->hide();

  resort_timer_ = new QTimer(this);
  // Starting a running timer begins its delay anew. Passports arriving 10 ms apart thus cause one
  // sort, 30 ms after the last of them.
  resort_timer_->setSingleShot(true);
  resort_timer_->setInterval(kPassportResortDelayMs);
  connect(resort_timer_, &QTimer::timeout, this, &FileListView::applyUserSort);
}

FileListView::~FileListView() = default;

void FileListView::setImages(std::vector<QIcon> icons) { model_->setImages(std::move(icons)); }

// Also called from the constructor, before the hint label exists, hence the null check below. The
// two list styles at 16 pixels differ only in flow: kList fills columns downwards, kSmallIcon
// fills rows.
void FileListView::setViewStyle(ViewStyle style) {
  view_style_ = style;
  switch (style) {
    case ViewStyle::kIcon:
      list_view_->setViewMode(QListView::IconMode);
      list_view_->setIconSize(QSize(32, 32));
      list_view_->setGridSize(QSize(96, 64));
      list_view_->setWordWrap(true);
      list_view_->setFlow(QListView::LeftToRight);
      list_view_->setWrapping(true);
      break;
    case ViewStyle::kSmallIcon:
    case ViewStyle::kList:
      list_view_->setViewMode(QListView::ListMode);
      list_view_->setIconSize(QSize(16, 16));
      // An empty size removes the fixed 96 by 64 grid that the icon style may have left behind.
      list_view_->setGridSize(QSize());
      list_view_->setWordWrap(false);
      list_view_->setFlow(style == ViewStyle::kList ? QListView::TopToBottom : QListView::LeftToRight);
      list_view_->setWrapping(true);
      break;
    case ViewStyle::kReport:
      break;
  }
  QAbstractItemView* shown =
      view_style_ == ViewStyle::kReport ? static_cast<QAbstractItemView*>(report_view_) : list_view_;
  // Asked before the switch, because the outgoing view is hidden by it and cannot keep the focus.
  const bool had_focus = stack_->currentWidget() && stack_->currentWidget()->hasFocus();
  stack_->setCurrentWidget(shown);
  if (empty_hint_) placeEmptyHint();
  if (had_focus) shown->setFocus();
  // The selection is shared but scroll positions are not, so the newly shown view is scrolled to
  // the current item.
  const QModelIndex current = list_view_->selectionModel()->currentIndex();
  if (current.isValid()) shown->scrollTo(current);
}

void FileListView::setItems(std::vector<FileListItem> items) {
  model_->setItems(std::move(items));
  // The items come in the listing's order, so the chosen one is applied again after each
  // replacement.
  if (sort_column_) model_->sortItems(*sort_column_, sort_ascending_);
  placeEmptyHint();
  // Once the view has laid the new rows out.
  QTimer::singleShot(0, this, &FileListView::placeEmptyHint);
}

void FileListView::setEmptyHint(const QString& text) {
  empty_hint_->setText(text);
  placeEmptyHint();
}

// Hides the hint if a dump is listed or there is no text; otherwise puts it 12 pixels below the
// last row, or 8 pixels from the top of an empty list. Folders and other entries do not hide it.
void FileListView::placeEmptyHint() {
  const bool any_dump = std::any_of(items().begin(), items().end(),
                                    [](const FileListItem& item) { return item.image == FileListImage::kDumpFile; });
  if (any_dump || empty_hint_->text().isEmpty()) {
    empty_hint_->hide();
    return;
  }
  QAbstractItemView* view = currentView();
  QWidget* viewport = view->viewport();
  int top = 8;
  if (count() > 0) top = view->visualRect(model_->index(count() - 1, 0)).bottom() + 12;
  // visualRect() counts from the viewport, while the label is a child of this widget, so the
  // offset between the two is added.
  const QRect area(viewport->mapTo(this, QPoint(0, 0)), viewport->size());
  const int width = std::max(60, area.width() - 16);
  const int height = empty_hint_->heightForWidth(width);
  // The height is cut to what is left below the rows and never goes negative: with 200 pixels of
  // area and top at 180, a hint needing 45 gets 20; with top at 230 it gets 0.
  empty_hint_->setGeometry(area.left() + 8, area.top() + top, width, std::max(0, std::min(height, area.height() - top)));
  empty_hint_->raise();
  empty_hint_->show();
}

void FileListView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeEmptyHint();
}

void FileListView::setPassport(const std::string& caption, const ListedPassport& passport) {
  // A listing comes before its passports: sorted by one of their columns, the
  // list is in name order until they are there, and would stay so.
  if (model_->setPassport(caption, passport) && sortedByPassport()) resort_timer_->start();
}

// Compares column numbers, so it depends on the passport columns being kCrane and those after it
// in the enum.
bool FileListView::sortedByPassport() const {
  return sort_column_ && static_cast<int>(*sort_column_) >= static_cast<int>(ListColumn::kCrane);
}

void FileListView::sortByColumn(ListColumn column) {
  // With no sort chosen yet the optional equals no column, so the first click sorts ascending.
  // Clicking the same column again flips the order, and another column starts ascending once more.
  sort_ascending_ = sort_column_ == column ? !sort_ascending_ : true;
  sort_column_ = column;
  applyUserSort();
}

void FileListView::applyUserSort() {
  if (!sort_column_) return;
  const int row = selectedRow();
  // Remembered by caption, since the sort changes row numbers and its reset clears the selection.
  // An empty string stands for no selection.
  const std::string selected = row >= 0 ? item(row).caption : std::string();
  model_->sortItems(*sort_column_, sort_ascending_);
  QHeaderView* header = report_view_->header();
  header->setSortIndicatorShown(true);
  header->setSortIndicator(static_cast<int>(*sort_column_), sort_ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  if (selected.empty()) return;
  for (int r = 0; r < count(); ++r) {
    if (item(r).caption == selected) {
      // The same entry is still selected from the listener's side, so no signal must go out.
      reselectRow(r);
      return;
    }
  }
}

std::vector<ListColumn> FileListView::shownPassportColumns() const {
  std::vector<ListColumn> shown;
  for (int column = static_cast<int>(ListColumn::kCrane); column < kListColumnCount; ++column) {
    if (!report_view_->header()->isSectionHidden(column)) shown.push_back(static_cast<ListColumn>(column));
  }
  return shown;
}

void FileListView::setShownPassportColumns(const std::vector<ListColumn>& columns) {
  for (int column = static_cast<int>(ListColumn::kCrane); column < kListColumnCount; ++column) {
    const bool shown = std::find(columns.begin(), columns.end(), static_cast<ListColumn>(column)) != columns.end();
    report_view_->header()->setSectionHidden(column, !shown);
  }
  // The widths are settled and the order corrected before the signal, so listeners find the list
  // in its final state. The signal is sent even when the same columns were already shown.
  fitNameColumn();
  keepSortInSight();
  emit passportColumnsChanged();
}

void FileListView::keepSortInSight() {
  // An order by a column no longer shown could not be told from the header.
  if (!sort_column_ || !report_view_->header()->isSectionHidden(static_cast<int>(*sort_column_))) return;
  // Falls back to the name column, which no method here hides.
  sort_column_ = ListColumn::kName;
  sort_ascending_ = true;
  applyUserSort();
}

void FileListView::fillColumnMenu(QMenu* menu) {
  menu->clear();
  for (int column = static_cast<int>(ListColumn::kCrane); column < kListColumnCount; ++column) {
    QAction* action = menu->addAction(QString::fromUtf8(ListColumnTitle(static_cast<ListColumn>(column))));
    action->setObjectName(QString("Action_ListColumn%1").arg(column));
    action->setCheckable(true);
    // Set before the toggled connection is made; otherwise filling the menu would itself switch
    // columns and emit passportColumnsChanged().
    action->setChecked(!report_view_->header()->isSectionHidden(column));
    connect(action, &QAction::toggled, this, [this, column](bool on) {
      report_view_->header()->setSectionHidden(column, !on);
      fitNameColumn();
      keepSortInSight();
      emit passportColumnsChanged();
    });
  }
}

void FileListView::showColumnMenu(const QPoint& at) {
  QMenu menu(this);
  menu.setObjectName("Menu_FileListColumns");
  fillColumnMenu(&menu);
  menu.exec(report_view_->header()->mapToGlobal(at));
}

int FileListView::count() const { return model_->rowCount(); }

const std::vector<FileListItem>& FileListView::items() const { return model_->items(); }

// at() throws std::out_of_range for a bad row; -1 from selectedRow() becomes a huge index and
// throws as well, so check it first.
const FileListItem& FileListView::item(int row) const { return model_->items().at(static_cast<size_t>(row)); }

int FileListView::selectedRow() const {
  const QModelIndexList rows = list_view_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void FileListView::selectRow(int row) {
  if (row < 0 || row >= count()) return;
  const QModelIndex index = model_->index(row, 0);
  // Emits selectionChanged before returning if the selection changes, which is how
  // rowSelectionChanged() reaches listeners.
  list_view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  currentView()->scrollTo(index);
}

void FileListView::reselectRow(int row) {
  if (row < 0 || row >= count()) return;
  // The flag only needs to span this call, because onSelectionChanged() runs inside selectRow()
  // and returns early while it is set.
  reselecting_ = true;
  selectRow(row);
  reselecting_ = false;
}

int FileListView::dateColumnWidth() const { return report_view_->header()->sectionSize(1); }

void FileListView::setDateColumnWidth(int width) {
  report_view_->header()->resizeSection(1, std::max(width, minimumDateColumnWidth()));
}

int FileListView::minimumDateColumnWidth() const {
  // A whole date and the cell margins in the list's font.
  return report_view_->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 12;
}

QAbstractItemView* FileListView::currentView() const {
  // The cast holds as long as the stack contains nothing but the two item views.
  return static_cast<QAbstractItemView*>(stack_->currentWidget());
}

// Chooses between a name column that stretches and one of fixed width. In a 500-pixel viewport
// with a 100-pixel date, two passport columns of 80 leave 240, so the name stretches. Four leave
// 80, less than 180, so the name is set to 180 and the 600 pixels in total scroll sideways.
void FileListView::fitNameColumn() {
  QHeaderView* header = report_view_->header();
  int others = 0;
  for (int column = 1; column < kListColumnCount; ++column) {
    if (!header->isSectionHidden(column)) others += header->sectionSize(column);
  }
  const int room = report_view_->viewport()->width() - others;
  // Name and date alone always share the width: both stay in view.
  const bool stretch = shownPassportColumns().empty() || room >= kNameColumnRoom;
  // Nothing is touched while the mode already fits, so a name width the user dragged in the fixed
  // mode survives later calls.
  if (stretch == (header->sectionResizeMode(0) == QHeaderView::Stretch)) return;
  if (stretch) {
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  } else {
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    header->resizeSection(0, kNameColumnRoom);
  }
}

bool FileListView::eventFilter(QObject* watched, QEvent* event) {
  // No return here: the viewport's resize must still reach the view for its own layout.
  if (watched == report_view_->viewport() && event->type() == QEvent::Resize) fitNameColumn();
  if (event->type() == QEvent::KeyPress && (watched == list_view_ || watched == report_view_)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both Enter keys are reported as Key_Return. Returning true keeps the key from the view, so
    // it does not act on it as well.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit keyPressed(Qt::Key_Return);
      return true;
    }
    if (key == Qt::Key_Backspace) {
      emit keyPressed(Qt::Key_Backspace);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FileListView::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  // Set by reselectRow(), whose selection is not news to the listener.
  if (reselecting_) return;
  // One event per item; a row selection covers two columns, so take column 0 only.
  for (const QModelIndex& index : deselected.indexes()) {
    if (index.column() == 0) emit rowSelectionChanged(index.row(), false);
  }
  // Selected rows come last: moving from row 2 to row 5 emits (2, false), then (5, true), so a
  // listener ends on the row now selected.
  for (const QModelIndex& index : selected.indexes()) {
    if (index.column() == 0) emit rowSelectionChanged(index.row(), true);
  }
}

}  // namespace zorvel
