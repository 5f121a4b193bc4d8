#pragma once
// The crane table as shown: sorted by any column, narrowed to the cranes in
// whose columns every word of a text is found (as `register cranes --search`
// finds them: letter case, "№" and Latin look-alikes aside), and, when asked,
// to the cranes due for a visit.
#include <QSortFilterProxyModel>
#include <QString>
#include <string>
#include <vector>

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
  std::vector<std::string> words_;  // folded as the rows are
  bool due_only_ = false;
};

}  // namespace zorvel
