#pragma once
// A scroll area for a form: as wide as the form needs while there is room, so
// that only a height that runs short scrolls; squeezed narrower (a splitter
// dragged towards it), down to a floor of its own, it scrolls sideways too
// rather than stop the splitter.
#include <QScrollArea>

namespace zorvel {

class FormScrollArea : public QScrollArea {
  Q_OBJECT
 public:
  explicit FormScrollArea(QWidget* parent = nullptr);

  // Takes `contents`, which fills the width it is given.
  void setContents(QWidget* contents);
  // The narrowest the area lets itself be made.
  void setNarrowest(int width);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The form's own width with the vertical scroll bar beside it.
  int formWidth() const;

  int narrowest_ = 0;
};

}  // namespace zorvel
