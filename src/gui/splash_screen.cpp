#include "gui/splash_screen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "gui/pictures/shell_pictures.h"
#include "base/version.h"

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

}  // namespace

QString VersionLabelText() {
  return QString::fromUtf8("Версия: ") + QString("%1.%2").arg(kVersionMajor).arg(kVersionMinor);
}

TForm_intro::TForm_intro(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("Form_intro");
  setFixedSize(387, 267);
  setModal(true);

  Image_Intro = new QLabel(this);
  Image_Intro->setObjectName("Image_Intro");
  Image_Intro->setGeometry(0, 0, 387, 266);
  Image_Intro->setPixmap(DrawSplashPicture());

  // The texts stand on the picture's dark lower band; a little wider than the
  // original's label boxes, which were measured for a narrower font.
  Label1 = WhiteLabel(this, "Label1", QString::fromUtf8("Обработка данных РП ВИТ-5М, ВИТ-5Б, ВИТ-5С, ВИТ-3"),
                      QRect(8, 230, 371, 15), Qt::AlignHCenter);
  Label_Version = WhiteLabel(this, "Label_Version", VersionLabelText(), QRect(8, 246, 371, 15), Qt::AlignHCenter);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(0, 263, 387, 4);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  // The error state of the bar: red.
  QPalette palette = ProgressBar1->palette();
  palette.setColor(QPalette::Highlight, QColor(0xd4, 0x1e, 0x1e));
  palette.setColor(QPalette::Base, QColor(0x05, 0x12, 0x22));
  ProgressBar1->setPalette(palette);

  Timer_intro = new QTimer(this);
  Timer_intro->setObjectName("Timer_intro");
  Timer_intro->setInterval(50);
  connect(Timer_intro, &QTimer::timeout, this, &TForm_intro::Timer_introTimer);
}

void TForm_intro::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  Timer_intro->start();
}

void TForm_intro::Timer_introTimer() {
  Timer_intro->stop();
  // The bar runs on the GUI thread and is repainted by hand, as nothing else is
  // processed meanwhile; values above 100 leave it full for the last steps.
  for (int value = 0; value <= 110; ++value) {
    QThread::msleep(5);
    ProgressBar1->setValue(std::min(value, ProgressBar1->maximum()));
    ProgressBar1->repaint();
  }
  accept();
}

}  // namespace zorvel
