#pragma once
// Sorting and filtering of a LogTableModel: columns sort by what their cells
// hold (numbers as numbers, dates and times by their moment, texts by their
// text, empty cells after all others), and the filter keeps the records any of
// whose cells contains the filter text, letter case aside.
#include <QSortFilterProxyModel>
#include <QString>

namespace zorvel {

class LogTableModel;

class LogSortFilterModel : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit LogSortFilterModel(QObject* parent = nullptr);

  void setLogModel(LogTableModel* model);
  // Keeps the records with a cell containing `text`; all of them when empty.
  void setContainedText(const QString& text);
  const QString& containedText() const { return contained_; }

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  LogTableModel* log_model_ = nullptr;
  QString contained_;
};

}  // namespace zorvel
