#pragma once
// The charts of one log: records per month, and the main column over time
// beside it. Drawn from data worked out beforehand (LogChartData).
#include <QString>
#include <QStringList>
#include <QWidget>

#include "gui/logs/log_chart_data.h"

namespace zorvel {

class LogCharts : public QWidget {
  Q_OBJECT
 public:
  explicit LogCharts(QWidget* parent = nullptr);

  // Replaces both charts; `title` names the log.
  void showLog(const LogChartData& chart_data, const QString& title);
  void clear();

  // What the charts show, for tests and screenshots: months on the first
  // chart, points on the second, the time axes' tick labels of each.
  int monthCount() const { return month_count_; }
  int pointCount() const { return point_count_; }
  QStringList monthTickLabels() const;
  QStringList valueTickLabels() const;

 protected:
  // Ticks and titles follow the width the charts get.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitTicksAndTitles();

  QWidget* months_view_ = nullptr;
  QWidget* values_view_ = nullptr;
  int month_count_ = 0;
  int point_count_ = 0;
  MonthSpan span_;
  QString months_title_, values_title_;  // whole, before eliding
};

}  // namespace zorvel
