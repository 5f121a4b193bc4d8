/*
 * Draws one counter's values against time. showSeries() stores the series and refills the
 * selector; draw(), called from there or by a choice in the selector, builds a fresh chart from
 * the series at that index. Selector entries and series_ keep the same order, so an index into one
 * is valid for the other. point_count_ follows the last draw and stays 0 when there is nothing to
 * show.
 */
#include "gui/register/counter_chart.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>

namespace zorvel {
namespace {

// The x value in milliseconds since the epoch, the unit QDateTimeAxis works in; the time is taken
// to the minute, in the system's time zone.
qreal MsecsOf(const LocalDateTime& t) {
  return static_cast<qreal>(QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute)).toMSecsSinceEpoch());
}

QChart* NewChart() {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  return chart;
}

}  // namespace

CounterChart::CounterChart(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  selector_ = new QComboBox(this);
  selector_->setObjectName("ComboBox_Counter");
  // Counter names are long; the selector does not widen the view for them.
  selector_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  selector_->setMinimumContentsLength(12);
  selector_->setToolTip(QString::fromUtf8("Счетчик, который показывает график"));
  auto* label = new QLabel(QString::fromUtf8("Сче&тчик:"), this);
  label->setBuddy(selector_);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(selector_, 1);
  column->addLayout(row);
  auto* view = new QChartView(NewChart(), this);
  view->setObjectName("ChartView_Counter");
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(140);
  view_ = view;
  column->addWidget(view_, 1);
  connect(selector_, &QComboBox::currentIndexChanged, this, &CounterChart::draw);
}

void CounterChart::clear() { showSeries({}); }

void CounterChart::showSeries(std::vector<CounterSeries> series) {
  const QString chosen = selector_->currentText();
  series_ = std::move(series);
  // Refilling would emit currentIndexChanged halfway through; with the signals blocked, the one
  // draw() at the end does the work, even when the index comes out the same as before.
  const QSignalBlocker quiet(selector_);
  selector_->clear();
  // Falls back to the first counter when the name chosen before is not among the new ones.
  int keep = 0;
  for (std::size_t i = 0; i < series_.size(); ++i) {
    const QString name = QString::fromStdString(series_[i].name);
    selector_->addItem(name);
    if (name == chosen) keep = static_cast<int>(i);
  }
  selector_->setEnabled(!series_.empty());
  selector_->setCurrentIndex(series_.empty() ? -1 : keep);
  draw(selector_->currentIndex());
}

void CounterChart::draw(int index) {
  auto* view = static_cast<QChartView*>(view_);
  // A new chart each time: a reused one keeps drawing the old axes' labels.
  QChart* old = view->chart();
  // setChart() releases the previous chart to the caller, so it is deleted here, after the view
  // has let go of it.
  view->setChart(NewChart());
  delete old;
  point_count_ = 0;
  if (index < 0 || index >= static_cast<int>(series_.size())) return;
  const CounterSeries& shown = series_[static_cast<std::size_t>(index)];
  QChart* chart = view->chart();
  chart->setTitle(QString::fromStdString(shown.name));
  auto* line = new QLineSeries;
  auto* points = new QScatterSeries;
  points->setMarkerSize(7);
  // front() needs at least one point in the series.
  double low = shown.points.front().value, high = low;
  for (const SeriesPoint& point : shown.points) {
    line->append(MsecsOf(point.when), point.value);
    points->append(MsecsOf(point.when), point.value);
    low = std::min(low, point.value);
    high = std::max(high, point.value);
  }
  chart->addSeries(line);
  chart->addSeries(points);
  // Taken by position, not by comparison, so the points have to come in date order.
  qreal first = line->at(0).x(), last = line->at(line->count() - 1).x();
  // A single reading, or several on one day, still gets a span to stand in.
  if (last - first < 86400000.0 * 30) {
    // Spans under 30 days grow by 15 days on both sides: one reading gets 30 days with its point
    // in the middle, two readings 10 days apart get 40.
    first -= 86400000.0 * 15;
    last += 86400000.0 * 15;
  }
  auto* time = new QDateTimeAxis;
  time->setFormat((last - first) / 86400000.0 > 730 ? "MM.yyyy" : "dd.MM.yyyy");
  // One tick per reading within 2 to 6: a single reading gives 2, four give 4, twenty give 6.
  time->setTickCount(std::clamp(static_cast<int>(shown.points.size()), 2, 6));
  time->setTitleText(QString::fromUtf8("Дата считывания"));
  time->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first)),
                 QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last)));
  auto* value = new QValueAxis;
  // A counter that never changed has no height to scale: a constant 5 gets the range 5 to 6 before
  // rounding.
  if (high <= low) high = low + 1;
  value->setRange(low, high);
  value->applyNiceNumbers();
  value->setLabelFormat("%g");
  if (shown.hours) value->setTitleText(QString::fromUtf8("часы"));
  chart->addAxis(time, Qt::AlignBottom);
  chart->addAxis(value, Qt::AlignLeft);
  // attachAxis() works only once both the series and the axis belong to the chart, hence after the
  // addSeries() and addAxis() calls.
  for (QXYSeries* s : {static_cast<QXYSeries*>(line), static_cast<QXYSeries*>(points)}) {
    s->attachAxis(time);
    s->attachAxis(value);
  }
  point_count_ = static_cast<int>(shown.points.size());
}

}  // namespace zorvel
