#include "dump/device_model.h"

#include "dump/check_block.h"
#include "dump/models/all_models.h"

namespace zorvel {
namespace {

bool Recognised(std::span<const std::uint8_t> file, DeviceModel model) {
  const CheckBlockTable table = CheckBlocksOf(model);
  int failures = 0;
  for (const CheckBlock& block : table.blocks) {
    if (!CheckBlockPasses(file, table.base + block.offset, block.length)) ++failures;
  }
  return failures <= table.max_failures;
}

}  // namespace

std::string_view Designation(DeviceModel model) {
  switch (model) {
    case DeviceModel::kV5M:
      return "ВИТ-5М";
    case DeviceModel::kV5B:
      return "ВИТ-5Б";
    case DeviceModel::kV5C:
      return "ВИТ-5С";
    case DeviceModel::kV3:
      return "ВИТ-3";
  }
  return {};
}

std::optional<DeviceModel> ModelFromDesignation(std::string_view text) {
  for (DeviceModel model : kAllModels) {
    if (text == Designation(model)) return model;
  }
  return std::nullopt;
}

std::optional<DeviceModel> RecogniseModel(std::span<const std::uint8_t> file) {
  // The order matters: a dump that passes both the ВИТ-5М and the ВИТ-5Б test
  // is a ВИТ-5М, and the later models are then not looked at.
  for (DeviceModel model : kAllModels) {
    if (Recognised(file, model)) return model;
  }
  return std::nullopt;
}

}  // namespace zorvel
