#pragma once
// The four recorder models and the recognition of a dump's model.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zorvel {

enum class DeviceModel { kV5M = 0, kV5B = 1, kV5C = 2, kV3 = 3 };  // value = picture tag

inline constexpr DeviceModel kAllModels[] = {DeviceModel::kV5M, DeviceModel::kV5B, DeviceModel::kV5C, DeviceModel::kV3};

// "ВИТ-5М", "ВИТ-5Б", "ВИТ-5С" (Cyrillic last letters), "ВИТ-3"; UTF-8. What
// else there is to know about a model its descriptor row holds
// (dump/models/all_models.h: MapOf).
std::string_view Designation(DeviceModel model);
// Exact comparison with a designation; nullopt for anything else.
std::optional<DeviceModel> ModelFromDesignation(std::string_view text);

// Tests the models in the order ВИТ-5М, ВИТ-5Б, ВИТ-5С, ВИТ-3 over the file's
// bytes; bytes beyond the data count as zero.
std::optional<DeviceModel> RecogniseModel(std::span<const std::uint8_t> file);

}  // namespace zorvel
