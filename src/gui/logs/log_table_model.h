#pragma once
// A log of a dump as a Qt table: one row per record, the table's column names
// as headers, each cell shown as the report shows it. The table is shared, not
// copied: the model holds it for as long as a view needs it. The value itself
// is offered under kLogValueRole so that sorting and charts see numbers and
// dates, not their texts.
#include <QAbstractTableModel>
#include <memory>

#include "logs/dump_logs.h"

namespace zorvel {

// A `const LogValue*` wrapped as a pointer value; valid while the model lives.
inline constexpr int kLogValueRole = Qt::UserRole + 1;

class LogTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit LogTableModel(std::shared_ptr<const LogTable> table, QObject* parent = nullptr);

  const LogTable& table() const { return *table_; }
  const LogValue& value(int row, int column) const {
    return table_->at(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
  }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::shared_ptr<const LogTable> table_;
};

}  // namespace zorvel
