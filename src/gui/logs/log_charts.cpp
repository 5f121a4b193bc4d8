#include "gui/logs/log_charts.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QResizeEvent>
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

constexpr int kChartMargin = 2;

QChart* NewChart() {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(kChartMargin, kChartMargin, kChartMargin, kChartMargin));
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

// Room a tick label needs, "01.09.2021" and a gap.
constexpr int kTickLabelWidth = 64;

// The time axis of both charts of a log: the same span, ticks on month or
// year starts (MonthTicks) so that a tick means a date, not a fraction of
// the span.
QCategoryAxis* TimeAxis(const MonthSpan& span) {
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setLabelsFont(Scaled(axis->labelsFont(), 0.8));
  axis->setTitleText(QString::fromUtf8("Дата"));
  axis->setTitleFont(Scaled(axis->titleFont(), 0.8));
  axis->setRange(MonthStart(span.first_year, span.first_month), MonthStart(span.end_year, span.end_month));
  axis->setStartValue(MonthStart(span.first_year, span.first_month));
  return axis;
}

void SetTicks(QChart* chart, QCategoryAxis* axis, const MonthSpan& span, int width) {
  for (const QString& label : axis->categoriesLabels()) axis->remove(label);
  int widest = 0;
  const QFontMetrics metrics(axis->labelsFont());
  for (const MonthTick& tick : MonthTicks(span, std::max(2, width / kTickLabelWidth))) {
    const QString label = QString::fromStdString(tick.label);
    axis->append(label, MonthStart(tick.year, tick.month));
    widest = std::max(widest, metrics.horizontalAdvance(label));
  }
  // A label stands centred on its tick, and the last tick may be the right
  // end of the axis: half a label of room there keeps it whole ("06.2023",
  // not "06.202").
  chart->setMargins(QMargins(kChartMargin, kChartMargin, std::max(kChartMargin, widest / 2 + 2), kChartMargin));
}

QCategoryAxis* TimeAxisOf(QWidget* view) {
  QChart* chart = static_cast<QChartView*>(view)->chart();
  const QList<QAbstractAxis*> axes = chart->axes(Qt::Horizontal);
  return axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis*>(axes.front());
}

QStringList TickLabels(QWidget* view) {
  QCategoryAxis* axis = TimeAxisOf(view);
  return axis ? axis->categoriesLabels() : QStringList();
}

// A title cut with "…" to the chart's width rather than by the chart's edge.
void FitTitle(QWidget* view, const QString& title) {
  QChart* chart = static_cast<QChartView*>(view)->chart();
  const QFontMetrics metrics(chart->titleFont());
  chart->setTitle(metrics.elidedText(title, Qt::ElideRight, std::max(40, view->width() - 16)));
  view->setToolTip(title);
}

QValueAxis* ValueAxis(double low, double high) {
  auto* axis = new QValueAxis;
  if (high <= low) high = low + 1;
  axis->setTitleFont(Scaled(axis->titleFont(), 0.8));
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
  // The log's name is in the selector above; the titles say what is drawn.
  (void)title;
  months_title_ = QString::fromUtf8("Записей в месяц");
  span_ = SpanOf(chart_data.months);
  auto* upper = new QLineSeries;
  int most = 0;
  for (const MonthCount& month : chart_data.months) {
    const qreal start = MonthStart(month.year, month.month);
    const qreal end = month.month == 12 ? MonthStart(month.year + 1, 1) : MonthStart(month.year, month.month + 1);
    upper->append(start, month.records);
    upper->append(end, month.records);
    most = std::max(most, month.records);
  }
  auto* bars = new QAreaSeries(upper);
  upper->setParent(bars);
  bars->setColor(QColor(0x3a, 0x6e, 0xa5));
  bars->setBorderColor(QColor(0x24, 0x4a, 0x73));
  months->addSeries(bars);
  QCategoryAxis* month_axis = TimeAxis(span_);
  months->addAxis(month_axis, Qt::AlignBottom);
  QValueAxis* count_axis = ValueAxis(0, most);
  count_axis->setLabelFormat("%d");
  count_axis->setTitleText(QString::fromUtf8("Записей"));
  months->addAxis(count_axis, Qt::AlignLeft);
  bars->attachAxis(month_axis);
  bars->attachAxis(count_axis);
  month_count_ = static_cast<int>(chart_data.months.size());

  if (chart_data.main_values.empty()) {
    fitTicksAndTitles();
    return;
  }
  QChart* values = static_cast<QChartView*>(values_view_)->chart();
  values_title_ = QString::fromUtf8("%1 по времени").arg(QString::fromStdString(chart_data.main_name));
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
  QCategoryAxis* time_axis = TimeAxis(span_);
  values->addAxis(time_axis, Qt::AlignBottom);
  QValueAxis* value_axis = ValueAxis(std::min(0.0, low), high);
  value_axis->setTitleText(QString::fromStdString(chart_data.main_name));
  values->addAxis(value_axis, Qt::AlignLeft);
  points->attachAxis(time_axis);
  points->attachAxis(value_axis);
  point_count_ = static_cast<int>(list.size());
  fitTicksAndTitles();
}

void LogCharts::fitTicksAndTitles() {
  if (month_count_ == 0) return;
  for (QWidget* view : {months_view_, values_view_}) {
    if (QCategoryAxis* axis = TimeAxisOf(view)) {
      SetTicks(static_cast<QChartView*>(view)->chart(), axis, span_, view->width());
    }
  }
  FitTitle(months_view_, months_title_);
  if (point_count_ > 0) FitTitle(values_view_, values_title_);
}

void LogCharts::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitTicksAndTitles();
}

QStringList LogCharts::monthTickLabels() const { return TickLabels(months_view_); }

QStringList LogCharts::valueTickLabels() const { return TickLabels(values_view_); }

}  // namespace zorvel
