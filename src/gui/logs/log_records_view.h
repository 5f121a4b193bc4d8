#pragma once
// A log's records as a table: sortable by any column's values, filtered by a
// text, one line per record. The logs tab and the comparison's new records
// both show their tables with it. The view owns the table's models; a table it
// no longer shows is let go at once.
#include <QTableView>
#include <memory>

namespace zorvel {

class LogSortFilterModel;
class LogTableModel;
struct LogTable;

class LogRecordsView : public QTableView {
  Q_OBJECT
 public:
  explicit LogRecordsView(QWidget* parent = nullptr);
  ~LogRecordsView() override;

  // Shows `table` unsorted, its columns sized to its first records.
  void showTable(std::shared_ptr<const LogTable> table);
  void clearTable();

  // Null while no table is shown.
  const LogTableModel* logModel() const { return model_.get(); }
  LogSortFilterModel& proxy() const { return *proxy_; }

 private:
  LogSortFilterModel* proxy_ = nullptr;
  std::unique_ptr<LogTableModel> model_;
};

}  // namespace zorvel
