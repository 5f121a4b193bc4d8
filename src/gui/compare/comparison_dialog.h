#pragma once
// What changed on a crane between two readings: the newer dump against an
// older one chosen from the working folder (the previous dump of the same
// recorder unless the engineer picks another). Shows the new records of each
// log, the passport entries that differ and the counters that moved, and
// warns plainly when the two dumps come from different recorders, or when
// "Было" was read after "Стало" and offers to swap them. The
// comparison runs on a worker thread; choosing another dump restarts it.
#include <QDialog>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "logs/dump_compare.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zorvel {

class ComparisonWorker;
class LogRecordsView;

class ComparisonDialog : public QDialog {
  Q_OBJECT
 public:
  // `others`: the dumps `new_dump` may be compared with, as the working folder
  // lists them. `old_dump`: the one to compare with first; the previous dump
  // of the same recorder when none.
  ComparisonDialog(char decimal_separator, std::filesystem::path new_dump,
                   std::vector<std::filesystem::path> others, std::optional<std::filesystem::path> old_dump,
                   QWidget* parent = nullptr);
  ~ComparisonDialog() override;

  bool running() const { return worker_ != nullptr; }
  // The comparison shown; null while none is.
  const DumpComparison* comparison() const { return comparison_ ? &*comparison_ : nullptr; }
  void compareWith(const std::filesystem::path& old_dump);

  QComboBox* oldDumpSelector() const { return old_selector_; }
  QLabel* warning() const { return warning_; }
  // Shown when "Было" is the later reading: makes it "Стало".
  QPushButton* swapButton() const { return swap_button_; }
  QLabel* newDumpLabel() const { return new_label_; }
  QLabel* orderWarning() const { return order_warning_; }
  QLabel* summary() const { return summary_; }
  QComboBox* logSelector() const { return log_selector_; }
  LogRecordsView* recordsView() const { return records_view_; }
  QTableWidget* passportTable() const { return passport_table_; }
  QTableWidget* countersTable() const { return counters_table_; }

 signals:
  // The comparison is shown, or why there is none.
  void compared();

 private:
  void start(const std::filesystem::path& old_dump);
  void onEnded();
  void showComparison();
  void showLog(int index);
  void swapDumps();

  const char decimal_separator_;
  std::filesystem::path new_dump_;
  std::vector<std::filesystem::path> others_;
  std::unique_ptr<ComparisonWorker> worker_;
  std::vector<std::unique_ptr<ComparisonWorker>> retired_;
  std::optional<DumpComparison> comparison_;

  QComboBox* old_selector_ = nullptr;
  QLabel* new_label_ = nullptr;
  QLabel* warning_ = nullptr;
  QLabel* order_warning_ = nullptr;
  QPushButton* swap_button_ = nullptr;
  QLabel* summary_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QComboBox* log_selector_ = nullptr;
  LogRecordsView* records_view_ = nullptr;
  QTableWidget* passport_table_ = nullptr;
  QTableWidget* counters_table_ = nullptr;
};

}  // namespace zorvel
