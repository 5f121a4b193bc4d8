#pragma once
// A picture control that can be clicked, with the tag its handler reads and the
// canvas it was last drawn on. ImageIndex() names the picture of the image list
// drawn last, which is what the user sees.
#include <QLabel>
#include <QPixmap>

namespace zorvel {

class TImage : public QLabel {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent, int tag = 0);

  int Tag() const { return tag_; }

  // The canvas: blank it with white, then draw pictures onto it.
  void Blank();
  void Draw(const QPixmap& picture, int image_index);
  int ImageIndex() const { return image_index_; }

 signals:
  void Click(zorvel::TImage* sender);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int tag_;
  int image_index_ = -1;
  QPixmap canvas_;
};

}  // namespace zorvel
