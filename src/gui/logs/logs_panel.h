#pragma once
// The logs tab: the tables of the selected dump's report, one at a time by a
// selector, each sortable by any column and filtered by a text; the records
// chosen are copied as a spreadsheet pastes them. Logs with dates get their
// charts below the table. The logs are read on a loader thread, and only
// while the panel is on screen: a dump selected while it is hidden is read
// when it is shown. Choosing another dump stops a read still running.
#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <vector>

#include "gui/logs/logs_loader.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;

namespace zorvel {

class LogCharts;
class LogRecordsView;

class LogsPanel : public QWidget {
  Q_OBJECT
 public:
  explicit LogsPanel(char decimal_separator, QWidget* parent = nullptr);
  ~LogsPanel() override;

  // The dump whose logs to show; read now when the panel is on screen.
  void showDump(const std::filesystem::path& dump);
  // No dump: nothing shown but `note` (by default, to choose a dump), a read
  // under way stopped.
  void clear(const QString& note = QString());

  const std::filesystem::path& dump() const { return dump_; }
  bool loading() const { return loader_ != nullptr; }
  // The logs shown; null while none are.
  const DumpLogs* logs() const { return loaded_.logs.get(); }
  int currentLog() const;
  void selectLog(int index);

  QComboBox* logSelector() const { return selector_; }
  QLineEdit* filterEdit() const { return filter_; }
  LogRecordsView* tableView() const { return table_view_; }
  LogCharts* charts() const { return charts_; }
  QPushButton* compareButton() const { return compare_button_; }
  // The records selected in the table, in the order shown, as tab-separated
  // lines headed by the column names; what Ctrl+C puts on the clipboard.
  QString selectedRecordsText() const;
  void copySelectedRecords() const;

 signals:
  void statusChanged(const QString& text);
  void progressChanged(int progress);
  // The logs of `dump()` are shown, or why not is.
  void loaded();
  // A read of `dump` was stopped before its end because another was asked for.
  void loadStopped(const QString& dump);
  // "Сравнить с ..." was pressed.
  void compareRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void startLoading();
  void retire(std::unique_ptr<LogsLoader> loader);
  void onLoaderEnded(LogsLoader* loader);
  void showMessage(const QString& text);
  void onLogChosen(int index);
  void updateCountLabel();

  const char decimal_separator_;
  std::filesystem::path dump_;
  // When dump_ was last written as it was read: a dump saved anew under the
  // same name is read again.
  std::filesystem::file_time_type dump_written_{};
  bool stale_ = false;  // dump_ chosen, not yet read
  std::unique_ptr<LogsLoader> loader_;
  // Stopped loaders, let end on their own rather than waited for.
  std::vector<std::unique_ptr<LogsLoader>> retired_;
  LoadedLogs loaded_;

  QStackedWidget* pages_ = nullptr;
  QLabel* message_ = nullptr;
  QComboBox* selector_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QLabel* count_label_ = nullptr;
  QPushButton* compare_button_ = nullptr;
  QSplitter* splitter_ = nullptr;
  LogRecordsView* table_view_ = nullptr;
  LogCharts* charts_ = nullptr;
};

}  // namespace zorvel
