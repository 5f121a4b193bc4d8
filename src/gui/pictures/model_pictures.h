#pragma once
// The 65 × 65 pictures of the four recorder models, drawn at
// start-up. Pairs of plain and selected pictures: ВИТ-3 0 and 1, ВИТ-5С 2 and 3,
// ВИТ-5Б 4 and 5, ВИТ-5М 6 and 7.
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
