#pragma once
// The status line (Label_Status): one line. A text too long for it (an error
// naming a deep path) is shown shortened in the middle, keeping what failed and
// why; the whole text stays the label's text and its tooltip.
#include <QLabel>

namespace zorvel {

class StatusLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zorvel
