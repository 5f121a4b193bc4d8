#include "gui/logs/log_charts.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFont>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "gui/logs/log_chart_data.h"

namespace zorvel {
namespace {

// Milliseconds since the Unix epoch of a spreadsheet serial, taken as local
// wall-clock time as the recorder wrote it.
qreal MsecsOf(double serial) {
  const QDate epoch(1899, 12, 30);
  const double whole = std::floor(serial);
  const QDate date = epoch.addDays(static_cast<qint64>(whole));
  const auto msecs_of_day = static_cast<int>(std::lround((serial - whole) * 86400000.0));
  return static_cast<qreal>(QDateTime(date, QTime(0, 0)).addMSecs(msecs_of_day).toMSecsSinceEpoch());
}

qreal MonthStart(int year, int month) {
  return static_cast<qreal>(QDateTime(QDate(year, month, 1), QTime(0, 0)).toMSecsSinceEpoch());
}

// The application's fonts may be set in pixels or in points.
QFont Scaled(QFont font, double factor) {
  if (font.pixelSize() > 0) {
    font.setPixelSize(std::max(8, static_cast<int>(std::lround(font.pixelSize() * factor))));
  } else if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * factor);
  }
  return font;
}

QChart* NewChart() {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->setTitleFont(Scaled(chart->titleFont(), 0.9));
  return chart;
}

QChartView* NewChartView(QWidget* parent, const char* name) {
  auto* view = new QChartView(NewChart(), parent);
  view->setObjectName(name);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(180, 150);
  return view;
}

// A new empty chart in `view`: reusing one after removing its series and
// axes leaves the old axes' labels drawn under the new ones.
QChart* FreshChart(QWidget* view) {
  auto* chart_view = static_cast<QChartView*>(view);
  QChart* old = chart_view->chart();
  chart_view->setChart(NewChart());
  delete old;
  return chart_view->chart();
}

// A time axis labelled by the span it covers: months over a year or two,
// years beyond.
QDateTimeAxis* TimeAxis(qreal first, qreal last) {
  auto* axis = new QDateTimeAxis;
  const double days = (last - first) / 86400000.0;
  axis->setFormat(days > 730 ? "yyyy" : days > 62 ? "MM.yy" : "dd.MM");
  axis->setTickCount(4);
  axis->setLabelsFont(Scaled(axis->labelsFont(), 0.8));
  axis->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first)),
                 QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last)));
  return axis;
}

QValueAxis* ValueAxis(double low, double high) {
  auto* axis = new QValueAxis;
  if (high <= low) high = low + 1;
  axis->setRange(low, high);
  axis->applyNiceNumbers();
  axis->setLabelFormat("%g");
  axis->setLabelsFont(Scaled(axis->labelsFont(), 0.8));
  return axis;
}

}  // namespace

LogCharts::LogCharts(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  months_view_ = NewChartView(this, "ChartView_LogMonths");
  values_view_ = NewChartView(this, "ChartView_LogValues");
  layout->addWidget(months_view_);
  layout->addWidget(values_view_);
}

void LogCharts::clear() {
  FreshChart(months_view_);
  FreshChart(values_view_);
  month_count_ = 0;
  point_count_ = 0;
}

void LogCharts::showLog(const LogChartData& chart_data, const QString& title) {
  clear();
  values_view_->setVisible(!chart_data.main_values.empty());
  if (chart_data.months.empty()) return;

  // Records per month as steps: each month a flat top from its first day to
  // the next month's, which reads as bars on a time axis of any length.
  QChart* months = static_cast<QChartView*>(months_view_)->chart();
  months->setTitle(QString::fromUtf8("%1: записей в месяц").arg(title));
  auto* upper = new QLineSeries;
  int most = 0;
  for (const MonthCount& month : chart_data.months) {
    const qreal start = MonthStart(month.year, month.month);
    const qreal end = month.month == 12 ? MonthStart(month.year + 1, 1) : MonthStart(month.year, month.month + 1);
    upper->append(start, month.records);
    upper->append(end, month.records);
    most = std::max(most, month.records);
  }
  const qreal first = upper->at(0).x();
  const qreal last = upper->at(upper->count() - 1).x();
  auto* bars = new QAreaSeries(upper);
  upper->setParent(bars);
  bars->setColor(QColor(0x3a, 0x6e, 0xa5));
  bars->setBorderColor(QColor(0x24, 0x4a, 0x73));
  months->addSeries(bars);
  QDateTimeAxis* month_axis = TimeAxis(first, last);
  months->addAxis(month_axis, Qt::AlignBottom);
  QValueAxis* count_axis = ValueAxis(0, most);
  count_axis->setLabelFormat("%d");
  months->addAxis(count_axis, Qt::AlignLeft);
  bars->attachAxis(month_axis);
  bars->attachAxis(count_axis);
  month_count_ = static_cast<int>(chart_data.months.size());

  if (chart_data.main_values.empty()) return;
  QChart* values = static_cast<QChartView*>(values_view_)->chart();
  values->setTitle(QString::fromStdString(chart_data.main_name));
  auto* points = new QScatterSeries;
  points->setMarkerSize(4);
  points->setBorderColor(Qt::transparent);
  points->setColor(QColor(0xc0, 0x39, 0x2b));
  QList<QPointF> list;
  list.reserve(static_cast<qsizetype>(chart_data.main_values.size()));
  double low = chart_data.main_values.front().value, high = low;
  for (const TimedValue& value : chart_data.main_values) {
    list.append(QPointF(MsecsOf(value.serial), value.value));
    low = std::min(low, value.value);
    high = std::max(high, value.value);
  }
  points->replace(list);
  values->addSeries(points);
  QDateTimeAxis* time_axis = TimeAxis(list.front().x(), list.back().x());
  values->addAxis(time_axis, Qt::AlignBottom);
  QValueAxis* value_axis = ValueAxis(std::min(0.0, low), high);
  values->addAxis(value_axis, Qt::AlignLeft);
  points->attachAxis(time_axis);
  points->attachAxis(value_axis);
  point_count_ = static_cast<int>(list.size());
}

}  // namespace zorvel
