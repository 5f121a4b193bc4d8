#pragma once
// The crane table as shown: sorted by any column, narrowed by a text found
// in any of its columns (letter case aside), and, when asked, to the cranes
// due for a visit.
#include <QSortFilterProxyModel>
#include <QString>

namespace zorvel {

class CraneTableModel;

class CraneFilterModel : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit CraneFilterModel(CraneTableModel& cranes, QObject* parent = nullptr);

  void setText(const QString& text);
  void setDueOnly(bool due_only);
  bool dueOnly() const { return due_only_; }

 protected:
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  CraneTableModel& cranes_;
  QString text_;  // lower case
  bool due_only_ = false;
};

}  // namespace zorvel
