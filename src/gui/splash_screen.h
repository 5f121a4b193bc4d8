#pragma once
// TForm_intro, the splash window: a picture, the served models, the version and
// a red bar that runs once; shown modally when the main window first appears.
#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace zorvel {

class TForm_intro : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_intro(QWidget* owner);

  QLabel* Image_Intro = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label_Version = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QTimer* Timer_intro = nullptr;

  void Timer_introTimer();

 protected:
  void showEvent(QShowEvent* event) override;
};

// "Версия: " + major + "." + minor.
QString VersionLabelText();

}  // namespace zorvel
