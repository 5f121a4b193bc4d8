#pragma once
// The splash (Form_intro): a picture, the served models, the version and a red
// bar that runs once; shown modally when the main window first appears, then it
// closes by itself.
#include <QDialog>

class QProgressBar;
class QTimer;

namespace zorvel {

class SplashScreen : public QDialog {
  Q_OBJECT
 public:
  explicit SplashScreen(QWidget* owner);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void runBarAndClose();

  QProgressBar* progress_bar_ = nullptr;
  QTimer* timer_ = nullptr;
};

// "Версия: " + major + "." + minor.
QString VersionLabelText();

}  // namespace zorvel
