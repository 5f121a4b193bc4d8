#include "gui/splash_screen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "base/program_version.h"
#include "dump/device_model.h"
#include "gui/pictures/shell_pictures.h"

namespace zorvel {
namespace {

QLabel* WhiteLabel(QWidget* parent, const char* name, const QString& text, QRect place, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setAlignment(alignment | Qt::AlignVCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  return label;
}

// "Обработка данных РП ВИТ-5М, ВИТ-5Б, ВИТ-5С, ВИТ-3": the models the program
// knows, in the order of their rows.
QString ModelsLabelText() {
  QString text = QString::fromUtf8("Обработка данных РП ");
  for (DeviceModel model : kAllModels) {
    if (model != kAllModels[0]) text += ", ";
    const std::string_view designation = Designation(model);
    text += QString::fromUtf8(designation.data(), static_cast<qsizetype>(designation.size()));
  }
  return text;
}

}  // namespace

QString VersionLabelText() {
  const ProgramVersion version = RunningProgramVersion();
  return QString::fromUtf8("Версия: ") + QString("%1.%2").arg(version.major).arg(version.minor);
}

SplashScreen::SplashScreen(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("Form_intro");
  setFixedSize(387, 267);
  setModal(true);

  auto* picture = new QLabel(this);
  picture->setObjectName("Image_Intro");
  picture->setGeometry(0, 0, 387, 266);
  picture->setPixmap(DrawSplashPicture());

  // The texts stand on the picture's dark lower band; a little wider than the
  // original's label boxes, which were measured for a narrower font.
  WhiteLabel(this, "Label1", ModelsLabelText(), QRect(8, 230, 371, 15), Qt::AlignHCenter);
  WhiteLabel(this, "Label_Version", VersionLabelText(), QRect(8, 246, 371, 15), Qt::AlignHCenter);

  progress_bar_ = new QProgressBar(this);
  progress_bar_->setObjectName("ProgressBar1");
  progress_bar_->setGeometry(0, 263, 387, 4);
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(false);
  // The error state of the bar: red.
  QPalette palette = progress_bar_->palette();
  palette.setColor(QPalette::Highlight, QColor(0xd4, 0x1e, 0x1e));
  palette.setColor(QPalette::Base, QColor(0x05, 0x12, 0x22));
  progress_bar_->setPalette(palette);

  timer_ = new QTimer(this);
  timer_->setObjectName("Timer_intro");
  timer_->setInterval(50);
  connect(timer_, &QTimer::timeout, this, &SplashScreen::runBarAndClose);
}

void SplashScreen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  timer_->start();
}

void SplashScreen::runBarAndClose() {
  timer_->stop();
  // The bar runs on the GUI thread and is repainted by hand, as nothing else is
  // processed meanwhile; values above 100 leave it full for the last steps.
  for (int value = 0; value <= 110; ++value) {
    QThread::msleep(5);
    progress_bar_->setValue(std::min(value, progress_bar_->maximum()));
    progress_bar_->repaint();
  }
  accept();
}

}  // namespace zorvel
