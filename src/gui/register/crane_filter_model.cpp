/*
 * Sorts the source model's crane rows and drops those that fail the filter. A change of text or
 * flag has Qt ask filterAcceptsRow again, which looks for each folded word in the row's folded
 * text.
 */
#include "gui/register/crane_filter_model.h"

#include <utility>

#include "gui/register/crane_table_model.h"
#include "register/crane_filter.h"

namespace zorvel {

CraneFilterModel::CraneFilterModel(CraneTableModel& cranes, QObject* parent)
    : QSortFilterProxyModel(parent), cranes_(cranes) {
  setSourceModel(&cranes_);
  setSortRole(CraneTableModel::kSortRole);
  setSortCaseSensitivity(Qt::CaseInsensitive);
}

void CraneFilterModel::setText(const QString& text) {
  std::vector<std::string> words;
  for (const QString& word : QString::fromStdString(SearchFolded(text.toStdString())).split(' ', Qt::SkipEmptyParts)) {
    words.push_back(word.toStdString());
  }
  // Compared after folding and splitting, so an added space leaves the list equal and refilters
  // nothing.
  if (words == words_) return;
  words_ = std::move(words);
  invalidateRowsFilter();
}

void CraneFilterModel::setDueOnly(bool due_only) {
  if (due_only == due_only_) return;
  due_only_ = due_only;
  invalidateRowsFilter();
}

bool CraneFilterModel::filterAcceptsRow(int source_row, const QModelIndex&) const {
  if (due_only_ && !cranes_.row(source_row).due) return false;
  const std::string& row = cranes_.searchText(source_row);
  // The words may stand in different columns and in any order; an empty list drops no row.
  for (const std::string& word : words_) {
    if (row.find(word) == std::string::npos) return false;
  }
  return true;
}

}  // namespace zorvel
