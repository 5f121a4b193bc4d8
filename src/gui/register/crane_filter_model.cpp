/*
 * Filters and sorts the crane table: a setter stores its condition and has the rows tested again,
 * and filterAcceptsRow() requires both conditions, asking the source model by source row number.
 */
#include "gui/register/crane_filter_model.h"

#include "gui/register/crane_table_model.h"

namespace zorvel {

CraneFilterModel::CraneFilterModel(CraneTableModel& cranes, QObject* parent)
    : QSortFilterProxyModel(parent), cranes_(cranes) {
  setSourceModel(&cranes_);
  setSortRole(CraneTableModel::kSortRole);
  setSortCaseSensitivity(Qt::CaseInsensitive);
}

void CraneFilterModel::setText(const QString& text) {
  // Folded before comparing, so added spaces or another letter case do not start a new filtering.
  const QString folded = text.trimmed().toLower();
  if (folded == text_) return;
  text_ = folded;
  invalidateRowsFilter();
}

void CraneFilterModel::setDueOnly(bool due_only) {
  if (due_only == due_only_) return;
  due_only_ = due_only;
  invalidateRowsFilter();
}

bool CraneFilterModel::filterAcceptsRow(int source_row, const QModelIndex&) const {
  if (due_only_ && !cranes_.row(source_row).due) return false;
  return text_.isEmpty() || cranes_.searchText(source_row).contains(text_);
}

}  // namespace zorvel
