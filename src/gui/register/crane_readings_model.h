#pragma once
// One crane's readings as a table, oldest first: the reading date, the
// recorder, the records its logs gained since the previous reading, the file
// it was last seen as, and one column per counter.
#include <QAbstractTableModel>

#include "register/crane_history.h"

namespace zorvel {

class CraneReadingsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kReadingDate, kRecorder, kNewRecords, kFile, kFirstCounter };

  explicit CraneReadingsModel(QObject* parent = nullptr);

  void setHistory(CraneHistory history);
  const CraneHistory& history() const { return history_; }
  const HistoryReading& reading(int row) const { return history_.readings[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  CraneHistory history_;
};

// The path a reading was last seen under; "" when it was never seen in a file.
std::string LastSeenPath(const RegisterEntry& entry);

}  // namespace zorvel
