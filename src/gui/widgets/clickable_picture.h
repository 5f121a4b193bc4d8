#pragma once
// A picture that can be clicked (the model pictures and the link icons), with
// the canvas it was last drawn on. imageIndex() names the picture of its image
// list drawn last, which is what the user sees. Given a focus policy, it takes
// the keyboard: Space is a click, and a dotted frame shows the focus.
#include <QLabel>
#include <QPixmap>

namespace zorvel {

class ClickablePicture : public QLabel {
  Q_OBJECT
 public:
  explicit ClickablePicture(QWidget* parent);

  // The canvas: blank it with white, then draw pictures onto it.
  void blank();
  void draw(const QPixmap& picture, int image_index);
  int imageIndex() const { return image_index_; }

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int image_index_ = -1;
  QPixmap canvas_;
};

}  // namespace zorvel
