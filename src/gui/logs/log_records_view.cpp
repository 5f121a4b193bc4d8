#include "gui/logs/log_records_view.h"

#include <QHeaderView>

#include "gui/logs/log_sort_filter_model.h"
#include "gui/logs/log_table_model.h"

namespace zorvel {

LogRecordsView::LogRecordsView(QWidget* parent) : QTableView(parent), proxy_(new LogSortFilterModel(this)) {
  setSortingEnabled(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setDefaultSectionSize(90);
  // Column widths from the first records only: measuring thousands of rows
  // of dozens of columns would hold up every change of log.
  horizontalHeader()->setResizeContentsPrecision(40);
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  proxy_->setSortRole(kLogValueRole);
  setModel(proxy_);
}

LogRecordsView::~LogRecordsView() {
  // Models first: the view must not ask a model whose table is gone.
  setModel(nullptr);
  proxy_->setSourceModel(nullptr);
}

void LogRecordsView::showTable(std::shared_ptr<const LogTable> table) {
  auto model = std::make_unique<LogTableModel>(std::move(table));
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  proxy_->sort(-1);
  proxy_->setLogModel(model.get());
  model_ = std::move(model);
  resizeColumnsToContents();
}

void LogRecordsView::clearTable() {
  proxy_->setSourceModel(nullptr);
  model_.reset();
}

}  // namespace zorvel
