#pragma once
// The 65 × 65 pictures of the recorder models, drawn at start-up as each
// model's row describes them (ModelPicture): a plain and a selected picture per
// model, at the indices its row gives.
#include <QIcon>
#include <QPixmap>
#include <vector>

#include "dump/device_model.h"

namespace zorvel {

inline constexpr int kModelPictureSize = 65;

std::vector<QPixmap> DrawModelPictures();

int PlainPictureIndex(DeviceModel model);
int SelectedPictureIndex(DeviceModel model);

}  // namespace zorvel
