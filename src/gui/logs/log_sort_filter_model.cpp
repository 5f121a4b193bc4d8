#include "gui/logs/log_sort_filter_model.h"

#include "gui/logs/log_table_model.h"

namespace zorvel {
namespace {

// Numbers, dates, times and durations are all compared by their number: a
// column mixes them only where the report does (a date in one row, a date and
// time in the next), and then their serials still order them in time.
bool Numeric(const LogValue& value) { return value.kind != LogValueKind::kEmpty && value.kind != LogValueKind::kText; }

// Empty cells last, then numbers before texts.
int Rank(const LogValue& value) {
  if (value.empty()) return 2;
  return Numeric(value) ? 0 : 1;
}

}  // namespace

LogSortFilterModel::LogSortFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void LogSortFilterModel::setLogModel(LogTableModel* model) {
  log_model_ = model;
  setSourceModel(model);
}

void LogSortFilterModel::setContainedText(const QString& text) {
  if (text == contained_) return;
  contained_ = text;
  invalidateRowsFilter();
}

bool LogSortFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  if (log_model_ == nullptr) return QSortFilterProxyModel::lessThan(left, right);
  const LogValue& a = log_model_->value(left.row(), left.column());
  const LogValue& b = log_model_->value(right.row(), right.column());
  const int rank_a = Rank(a), rank_b = Rank(b);
  if (rank_a != rank_b) return rank_a < rank_b;
  if (rank_a == 0) return a.number < b.number;
  // UTF-8 bytes order Cyrillic and Latin letters alphabetically within each
  // case, which is all a log's texts (modes, codes, flags) need.
  return a.text < b.text;
}

bool LogSortFilterModel::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
  if (contained_.isEmpty() || log_model_ == nullptr || source_parent.isValid()) return true;
  const std::span<const LogValue> record = log_model_->table().row(static_cast<std::size_t>(source_row));
  for (const LogValue& cell : record) {
    if (cell.empty()) continue;
    if (QString::fromStdString(cell.text).contains(contained_, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace zorvel
