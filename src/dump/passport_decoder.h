#pragma once
// Turning the passport bytes of each model into PassportFields entries. Pure
// functions over the file's bytes: they return the entries they set, so the
// browser, the CLI, the acquisition and the report share them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/local_time.h"
#include "dump/device_model.h"
#include "dump/dump_format.h"

namespace zorvel {

// The model's decoder (its row's decode_passport); `today` serves the ВИТ-3
// century rule.
PassportEntries DecodePassport(DeviceModel model, std::span<const std::uint8_t> file, const LocalDateTime& today);

// Trailer slots of .sai and .pkd files behind the image.
PassportEntries ReadDumpTrailer(std::span<const std::uint8_t> file, DeviceModel model);

// The length of a model's .sai or .pkd file: the image, then its trailer up
// to the end of its last slot.
std::size_t TrailerFileSize(DeviceModel model);

void ApplyEntries(const PassportEntries& entries, PassportFields& fields);

}  // namespace zorvel
