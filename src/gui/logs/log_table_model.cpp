/*
 * Answers a view's questions about counts, headers and cells straight from the shared table,
 * keeping no copy or cache of its own. The display role gives a cell's text, kLogValueRole the
 * address of the cell itself.
 */
#include "gui/logs/log_table_model.h"

namespace zorvel {

LogTableModel::LogTableModel(std::shared_ptr<const LogTable> table, QObject* parent)
    : QAbstractTableModel(parent), table_(std::move(table)) {}

// A valid parent would be a cell, and the cells of a flat table have no child rows.
int LogTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_->row_count());
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_->column_count());
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const LogValue& cell = value(index.row(), index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return cell.empty() ? QVariant() : QVariant(QString::fromStdString(cell.text));
    case Qt::TextAlignmentRole:
      // Numbers line up on the right as in a spreadsheet.
      return cell.kind == LogValueKind::kNumber ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case kLogValueRole:
      return QVariant::fromValue(static_cast<const void*>(&cell));
    default:
      return {};
  }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  // Counted from 1, so section 0 reads 1. Qt's sort proxy asks with the source row, so a record
  // keeps its number however the view is sorted.
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= columnCount()) return {};
  return QString::fromStdString(table_->columns[static_cast<std::size_t>(section)]);
}

}  // namespace zorvel
