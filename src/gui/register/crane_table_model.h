#pragma once
// The register's cranes as a table: one row per crane, the columns of
// `zorvel-cli register cranes`, cranes due for a visit marked. Sorting and
// filtering are CraneFilterModel's; this model only holds the rows.
#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

#include "register/crane_rows.h"

namespace zorvel {

class CraneTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kCrane, kSerial, kRegistration, kOwner, kRecorder, kLastReading, kReadings, kMonthsSince, kColumns };
  // What a column sorts by: dates as "yyyy-mm-dd", counts as numbers.
  static constexpr int kSortRole = Qt::UserRole + 1;

  explicit CraneTableModel(QObject* parent = nullptr);

  void setRows(std::vector<CraneRow> rows);
  const std::vector<CraneRow>& rows() const { return rows_; }
  const CraneRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
  // Every column's text of a row (UTF-8), folded as searches compare it
  // (SearchFolded), for the filter.
  const std::string& searchText(int index) const { return search_texts_[static_cast<std::size_t>(index)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<CraneRow> rows_;
  std::vector<std::string> search_texts_;
};

}  // namespace zorvel
