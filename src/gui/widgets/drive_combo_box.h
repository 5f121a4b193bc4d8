#pragma once
// The drive selector (ComboBoxEx_Driver): a combo box whose items carry an
// indent (in steps of ten pixels, as extended combo boxes count it), a picture
// and the folder that choosing them leads to.
#include <QComboBox>
#include <QIcon>
#include <string>
#include <vector>

namespace zorvel {

class DriveComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveComboBox(QWidget* parent);

  void setImages(std::vector<QIcon> icons) { icons_ = std::move(icons); }
  // `image` indexes the images; one out of their range shows no picture.
  void addDriveItem(const QString& caption, int indent, int image, const std::string& path);
  int indent(int index) const;
  std::string path(int index) const;

  // The list opens wide enough for its deepest, longest item.
  void showPopup() override;

 private:
  std::vector<QIcon> icons_;
};

}  // namespace zorvel
