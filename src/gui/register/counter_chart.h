#pragma once
// A crane's counters over its readings: the counter chosen in the selector
// drawn against the reading dates, one point per reading.
#include <QWidget>
#include <vector>

#include "register/crane_history.h"

class QComboBox;

namespace zorvel {

class CounterChart : public QWidget {
  Q_OBJECT
 public:
  explicit CounterChart(QWidget* parent = nullptr);

  // Keeps the counter chosen before when the new crane has one of its name.
  void showSeries(std::vector<CounterSeries> series);
  void clear();

  QComboBox* counterSelector() const { return selector_; }
  // The points drawn, for tests and screenshots.
  int pointCount() const { return point_count_; }

 private:
  void draw(int index);

  std::vector<CounterSeries> series_;
  QComboBox* selector_ = nullptr;
  QWidget* view_ = nullptr;
  int point_count_ = 0;
};

}  // namespace zorvel
