#pragma once
// A scroll area that scrolls up and down only: it is never narrower than what
// it holds needs, scroll bar included, so that its contents keep their width
// and only a height that runs short scrolls.
#include <QScrollArea>

namespace zorvel {

class VerticalScrollArea : public QScrollArea {
  Q_OBJECT
 public:
  explicit VerticalScrollArea(QWidget* parent = nullptr);

  // Takes `contents`, which fills the width it is given.
  void setContents(QWidget* contents);

  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zorvel
