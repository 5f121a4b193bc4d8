/*
 * Paints two pictures of each recorder model, plain and selected, from one drawing routine. A
 * model's row supplies the stripe colour, the number of keys and the plain picture's index. The
 * index functions and DrawModelPictures share one numbering, so the returned vector is to be read
 * through them, not by the model's own value.
 */
#include "gui/pictures/model_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "dump/models/all_models.h"
#include "gui/pictures/canvas.h"

namespace zorvel {
namespace {

const ModelPicture& LookOf(DeviceModel model) { return MapOf(model).picture; }

QPixmap DrawModel(DeviceModel model, bool selected) {
  const ModelPicture& look = LookOf(model);
  return PaintPicture(QSize(kModelPictureSize, kModelPictureSize), [&](QPainter& p) {
    p.fillRect(QRect(0, 0, kModelPictureSize, kModelPictureSize),
               selected ? QColor(0xfd, 0xf1, 0xc9) : QColor(Qt::white));

    // The limiter's display unit: a rounded case with a stripe in the model's colour.
    QRectF body(8.5, 5.5, 48, 42);
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, QColor(0x5d, 0x66, 0x70));
    shade.setColorAt(1, QColor(0x33, 0x3a, 0x42));
    p.setPen(QPen(QColor(0x22, 0x26, 0x2b), 1));
    p.setBrush(shade);
    p.drawRoundedRect(body, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(look.stripe_rgb));
    p.drawRect(QRectF(9, 8, 47, 4));

    // Display with a small load curve.
    QRectF screen(14.5, 15.5, 36, 15);
    p.setPen(QPen(QColor(0x14, 0x2b, 0x14), 1));
    p.setBrush(QColor(0x9c, 0xd8, 0x8a));
    p.drawRect(screen);
    QPainterPath curve;
    curve.moveTo(17, 27);
    curve.cubicTo(24, 18, 30, 29, 36, 21);
    curve.lineTo(48, 19);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1d, 0x4a, 0x1d), 1.4));
    p.drawPath(curve);

    // Keys.
    p.setPen(Qt::NoPen);
    // Each key is centred in an equal slot of the display's 36 units: 4 keys give slots of 9, with
    // keys starting at 15.5, 24.5, 33.5 and 42.5. Above 5 keys the slots get narrower than the
    // 7-unit key and the keys overlap.
    const double span = 36.0 / look.keys;
    for (int i = 0; i < look.keys; ++i) {
      p.setBrush(i == 0 ? QColor(0xd9, 0x3b, 0x2b) : QColor(0xd8, 0xdc, 0xe0));
      p.drawRoundedRect(QRectF(14.5 + i * span + span / 2 - 3.5, 35, 7, 7), 1.5, 1.5);
    }

    // Model name under the case.
    QFont font = p.font();
    // Pixels, not points, keep the name inside its 15-pixel strip whatever the screen's
    // resolution.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(selected ? QColor(0x80, 0x2a, 0x00) : QColor(0x22, 0x26, 0x2b));
    const std::string_view label = Designation(model);
    p.drawText(QRectF(0, 49, kModelPictureSize, 15), Qt::AlignCenter,
               QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));

    // Painted last, to lie over the background and name. The 3-pixel pen straddles the rectangle's
    // line, so an inset of 1 puts the frame on pixels 0 to 2 and 62 to 64.
    if (selected) {
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(QColor(0xe0, 0x7b, 0x00), 3));
      p.drawRect(QRect(1, 1, kModelPictureSize - 3, kModelPictureSize - 3));
    }
  });
}

}  // namespace

int PlainPictureIndex(DeviceModel model) { return LookOf(model).plain_image; }

// A row with plain_image 4 also occupies 5, so no other row may use either.
int SelectedPictureIndex(DeviceModel model) { return PlainPictureIndex(model) + 1; }

// Indexing is unchecked: the rows' pairs must fill 0 to twice the model count minus one, without
// gaps, or a picture stays null.
std::vector<QPixmap> DrawModelPictures() {
  std::vector<QPixmap> pictures(2 * std::size(kAllModels));
  for (DeviceModel model : kAllModels) {
    pictures[static_cast<size_t>(PlainPictureIndex(model))] = DrawModel(model, false);
    pictures[static_cast<size_t>(SelectedPictureIndex(model))] = DrawModel(model, true);
  }
  return pictures;
}

}  // namespace zorvel
