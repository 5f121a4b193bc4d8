#pragma once
// The "Краны" view beside the folder browser: the register's cranes, sorted
// and narrowed by a text or to those due for a visit; below, the chosen
// crane's readings and a chart of a counter over them. The panel shows what
// it is given and says what the user chose; the register controller asks
// the register.
#include <QWidget>

#include "gui/register/crane_filter_model.h"
#include "gui/register/crane_readings_model.h"
#include "gui/register/crane_table_model.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zorvel {

class CounterChart;

class RegisterPanel : public QWidget {
  Q_OBJECT
 public:
  explicit RegisterPanel(QWidget* parent = nullptr);
  ~RegisterPanel() override;

  void showCranes(std::vector<CraneRow> rows);
  void showHistory(CraneHistory history);
  // No list, only `text` (why the register could not be read, or that it is
  // empty); `details` under the pointer.
  void showMessage(const QString& text, const QString& details = QString());

  const CraneTableModel& cranes() const { return cranes_; }
  const CraneReadingsModel& readings() const { return readings_; }
  // The crane chosen (a row of cranes()); none when no crane is.
  std::optional<int> chosenCrane() const;
  // The reading chosen (a row of readings()); none when no reading is.
  std::optional<int> chosenReading() const;
  // Chooses the crane of cranes() row `row`, as a click would; false when it is filtered out.
  bool chooseCrane(int row);
  void chooseReading(int row);
  // Cranes shown after the filter, and of them due for a visit.
  int shownCount() const;
  int shownDueCount() const;

  QLineEdit* filterEdit() const { return filter_; }
  QCheckBox* dueOnlyBox() const { return due_only_; }
  QTableView* craneTable() const { return crane_table_; }
  QTableView* readingTable() const { return reading_table_; }
  CounterChart* chart() const { return chart_; }
  QLabel* message() const { return message_; }
  QPushButton* compareButton() const { return compare_button_; }
  QPushButton* saveAsButton() const { return save_as_button_; }
  QPushButton* addFolderButton() const { return add_folder_button_; }

 signals:
  // The crane of cranes() row `row` was chosen; -1 when none is.
  void craneChosen(int row);
  void readingChosen(int row);
  // The filter changed what is shown.
  void shownChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onCraneRowChanged();
  void onReadingRowChanged();
  void focusReadings();

  CraneTableModel cranes_;
  CraneFilterModel shown_cranes_{cranes_};
  CraneReadingsModel readings_;
  QLineEdit* filter_ = nullptr;
  QCheckBox* due_only_ = nullptr;
  QLabel* message_ = nullptr;
  QTableView* crane_table_ = nullptr;
  QTableView* reading_table_ = nullptr;
  CounterChart* chart_ = nullptr;
  QPushButton* compare_button_ = nullptr;
  QPushButton* save_as_button_ = nullptr;
  QPushButton* add_folder_button_ = nullptr;
  int last_crane_ = -1;
  bool focus_readings_ = false;  // Enter was pressed before the readings came
};

}  // namespace zorvel
