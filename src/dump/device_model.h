#pragma once
// The recorder models and the recognition of a dump's model. Each model is
// described by its row (dump/models/all_models.h), at its value's index.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zorvel {

// The value is the index of the model's rows and its picture's tag.
enum class DeviceModel { kV5M = 0, kV5B = 1, kV5C = 2, kV3 = 3 };

inline constexpr DeviceModel kAllModels[] = {DeviceModel::kV5M, DeviceModel::kV5B, DeviceModel::kV5C, DeviceModel::kV3};

// The row's designation, as entry 0 of a passport holds it ("ВИТ-5М", with a
// Cyrillic last letter); UTF-8. What else there is to know about a model its
// row holds (dump/models/all_models.h: MapOf).
std::string_view Designation(DeviceModel model);
// Exact comparison with a designation; nullopt for anything else.
std::optional<DeviceModel> ModelFromDesignation(std::string_view text);

// Tests the models in the order of kAllModels over the file's bytes and gives
// the first whose check blocks pass; bytes beyond the data count as zero.
std::optional<DeviceModel> RecogniseModel(std::span<const std::uint8_t> file);

}  // namespace zorvel
