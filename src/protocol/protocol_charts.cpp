/*
 * Draws two charts with the lines, fills, dots and text of a PdfCanvas. Both entry points first
 * carve a plot area out of the caller's box, then either put a "no records" notice into the bare
 * axes and return, or build their scales, draw the grid, the data and last the axes. The order is
 * the layering: what is drawn later lies on top, so bars and dots cover the grid. Coordinates grow
 * upwards from the bottom of the page, and no state is kept between calls.
 */
#include "protocol/protocol_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "protocol/date_axis.h"

namespace zorvel {
namespace {

constexpr Rgb kAxis{0.25f, 0.25f, 0.25f};
constexpr Rgb kGrid{0.85f, 0.85f, 0.85f};
constexpr Rgb kBars{0.22f, 0.42f, 0.69f};
constexpr Rgb kPoints{0.12f, 0.35f, 0.65f};
constexpr Rgb kLimit{0.80f, 0.12f, 0.10f};
constexpr TextStyle kTickText{7, false, {0.2f, 0.2f, 0.2f}};

// The plot area inside a box: room for the value labels on the left and the
// axis labels below.
struct Plot {
  float x0, y0, x1, y1;
};

// The margins must hold the text drawn outside the plot: tick values end 3 left of x0, date labels
// sit 9 below y0. A box at left 48, bottom 100, height 190 gives x0 = 82, y0 = 116, y1 = 284.
Plot PlotOf(const ChartBox& box) {
  return {box.left + 34, box.bottom + 16, box.left + box.width - 6, box.bottom + box.height - 6};
}

// Whole numbers, within rounding noise, lose their decimals; others get one digit after a decimal
// comma: 20 gives "20", 2.5 gives "2,5".
std::string NumberText(double value) {
  char buffer[32];
  if (std::fabs(value - std::round(value)) < 1e-9) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    for (char& c : buffer) {
      if (c == '.') c = ',';
    }
  }
  return buffer;
}

void ValueGrid(PdfCanvas& canvas, const Plot& plot, const ValueAxis& axis) {
  for (double tick : axis.ticks) {
    // Linear scale from axis.min at y0 to axis.max at y1, so the two must differ. On an axis of 0
    // to 100, tick 50 lands halfway up.
    const float y = plot.y0 + static_cast<float>((tick - axis.min) / (axis.max - axis.min)) * (plot.y1 - plot.y0);
    canvas.Line(plot.x0, y, plot.x1, y, 0.4f, kGrid);
    canvas.TextRight(plot.x0 - 3, y - 2.5f, NumberText(tick), kTickText);
  }
}

void Nothing(PdfCanvas& canvas, const Plot& plot) {
  canvas.TextCentred((plot.x0 + plot.x1) / 2, (plot.y0 + plot.y1) / 2, "Записей за период нет.", {9, false, kAxis});
}

void Axes(PdfCanvas& canvas, const Plot& plot) {
  canvas.Line(plot.x0, plot.y0, plot.x1, plot.y0, 0.8f, kAxis);
  canvas.Line(plot.x0, plot.y0, plot.x0, plot.y1, 0.8f, kAxis);
}

}  // namespace

void DrawRecordsPerMonth(PdfCanvas& canvas, const ChartBox& box, const std::vector<RecordsInMonth>& months) {
  const Plot plot = PlotOf(box);
  if (months.empty()) {
    Axes(canvas, plot);
    Nothing(canvas, plot);
    return;
  }
  std::size_t largest = 0;
  for (const RecordsInMonth& m : months) largest = std::max(largest, m.records);
  // At least 1 is passed as the top, so months that all hold zero records still give a range to
  // divide by.
  const ValueAxis axis = MakeValueAxis(0, static_cast<double>(std::max<std::size_t>(largest, 1)), 6);
  ValueGrid(canvas, plot, axis);
  const float slot = (plot.x1 - plot.x0) / static_cast<float>(months.size());
  // Rounds up so that at most 12 month labels are drawn: 12 months give a step of 1, 13 a step of
  // 2, and 30 a step of 3 with 10 labels.
  const std::size_t label_every = (months.size() + 11) / 12;
  for (std::size_t i = 0; i < months.size(); ++i) {
    const RecordsInMonth& m = months[i];
    const float x = plot.x0 + slot * static_cast<float>(i);
    const float h = static_cast<float>(static_cast<double>(m.records) / axis.max) * (plot.y1 - plot.y0);
    // The bar takes 70 % of its slot but stops at 36, so a few months don't turn into broad
    // blocks. A slot of 20 gives a bar of 14 with 3 free on each side.
    const float bar = std::min(slot * 0.7f, 36.0f);
    if (m.records > 0) canvas.Fill(x + (slot - bar) / 2, plot.y0, bar, h, kBars);
    if (months.size() <= 24 && m.records > 0) {
      canvas.TextCentred(x + slot / 2, plot.y0 + h + 2, std::to_string(m.records), kTickText);
    }
    if (i % label_every == 0) {
      char label[16];
      std::snprintf(label, sizeof label, "%02d.%02d", m.month, m.year % 100);
      canvas.TextCentred(x + slot / 2, plot.y0 - 9, label, kTickText);
    }
  }
  Axes(canvas, plot);
}

void DrawLoadOverTime(PdfCanvas& canvas, const ChartBox& box, const std::vector<ChartPoint>& points, bool percent) {
  const Plot plot = PlotOf(box);
  if (points.empty()) {
    Axes(canvas, plot);
    Nothing(canvas, plot);
    return;
  }
  // Finds the extremes by scanning, so the points may come in any order.
  double first = points.front().at, last = points.front().at;
  double least = points.front().value, largest = points.front().value;
  for (const ChartPoint& p : points) {
    first = std::min(first, p.at);
    last = std::max(last, p.at);
    least = std::min(least, p.value);
    largest = std::max(largest, p.value);
  }
  const DateAxis time = MakeDateAxis(first, last, 10);
  // For per cent values the range reaches up to at least 100, which leaves room for the limit line
  // when the load peaked at, say, 80.
  const ValueAxis value = MakeValueAxis(least, percent ? std::max(largest, 100.0) : largest, 6);
  ValueGrid(canvas, plot, value);
  const auto x_of = [&](double at) {
    return plot.x0 + static_cast<float>((at - time.min) / (time.max - time.min)) * (plot.x1 - plot.x0);
  };
  const auto y_of = [&](double v) {
    return plot.y0 + static_cast<float>((v - value.min) / (value.max - value.min)) * (plot.y1 - plot.y0);
  };
  for (const AxisTick& tick : time.ticks) {
    const float x = x_of(tick.at);
    canvas.Line(x, plot.y0, x, plot.y1, 0.4f, kGrid);
    canvas.Line(x, plot.y0 - 2, x, plot.y0, 0.6f, kAxis);
    canvas.TextCentred(x, plot.y0 - 9, tick.label, kTickText);
  }
  if (percent) {
    const float y = y_of(100);
    canvas.Line(plot.x0, y, plot.x1, y, 0.8f, kLimit, true);
  }
  std::vector<std::pair<float, float>> centres;
  centres.reserve(points.size());
  for (const ChartPoint& p : points) centres.emplace_back(x_of(p.at), y_of(p.value));
  // Above 2000 points the dots shrink, so that a dense log stays readable.
  canvas.Dots(centres, points.size() > 2000 ? 1.2f : 1.8f, kPoints);
  Axes(canvas, plot);
}

}  // namespace zorvel
