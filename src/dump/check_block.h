#pragma once
// The check blocks of the recorders' passport areas: runs of bytes under the
// record sum rule of dump/bytes.h. Which blocks each model has is part of its
// memory map (dump/models/).
#include <cstddef>
#include <cstdint>
#include <span>

#include "dump/device_model.h"
#include "dump/models/model_map.h"

namespace zorvel {

// The 8-bit wrap-around sum of the block's bytes is 0xFF; bytes beyond the end
// of `file` count as zero.
bool CheckBlockPasses(std::span<const std::uint8_t> file, std::size_t offset, std::size_t length);
// How many of the model's check blocks fail over `file`: recognition accepts
// the model while this stays within the row's max_failures.
int FailedCheckBlocks(std::span<const std::uint8_t> file, DeviceModel model);

// For writers of dumps (simulator, tests): sets the check byte of every block
// (base + offset) so that all of them pass. Overlapping blocks are sealed in
// order of their last byte, so a later check byte never breaks an earlier
// block; two blocks ending on the same byte can only both pass if the data
// allows it. `file` must cover every block.
void SealCheckBlocks(std::span<std::uint8_t> file, std::size_t base, std::span<const CheckBlock> blocks);
void SealCheckBlocks(std::span<std::uint8_t> file, DeviceModel model);

}  // namespace zorvel
