#include "dump/device_model.h"

#include "dump/check_block.h"
#include "dump/models/all_models.h"

namespace zorvel {
namespace {

bool Recognised(std::span<const std::uint8_t> file, DeviceModel model) {
  return FailedCheckBlocks(file, model) <= MapOf(model).check_blocks.max_failures;
}

}  // namespace

std::string_view Designation(DeviceModel model) { return MapOf(model).designation; }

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
