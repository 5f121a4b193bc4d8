#pragma once
// ComboBoxEx_Driver: a combo box whose items carry an indent (in steps of ten
// pixels, as extended combo boxes count it) besides caption and picture.
#include <QComboBox>
#include <QIcon>
#include <string>
#include <vector>

namespace zorvel {

class TComboBoxEx : public QComboBox {
  Q_OBJECT
 public:
  explicit TComboBoxEx(QWidget* parent);

  // `path` is where selecting the item leads.
  void AddItem(const QString& caption, int indent, int image, const std::string& path);
  int Indent(int index) const;
  int Image(int index) const;
  std::string Path(int index) const;
  void SetImages(std::vector<QIcon> icons) { icons_ = std::move(icons); }

  // The list opens wide enough for its deepest, longest item.
  void showPopup() override;

 private:
  std::vector<QIcon> icons_;
};

}  // namespace zorvel
