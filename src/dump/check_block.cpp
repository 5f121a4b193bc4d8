/*
 * Checks and seals the blocks of a model's table, whose offsets count from the table's base.
 */
#include "dump/check_block.h"

#include <algorithm>
#include <vector>

#include "dump/bytes.h"
#include "dump/models/all_models.h"

namespace zorvel {

bool CheckBlockPasses(std::span<const std::uint8_t> file, std::size_t offset, std::size_t length) {
  // Nothing is left to sum here; the empty sum is 0, not 0xFF, so the block fails.
  if (offset >= file.size()) return RecordSumIsValid({});
  // Cutting the block at the end of the file equals padding it with zeros, which add nothing to
  // the sum.
  return RecordSumIsValid(file.subspan(offset, std::min(length, file.size() - offset)));
}

int FailedCheckBlocks(std::span<const std::uint8_t> file, DeviceModel model) {
  const CheckBlockTable& table = MapOf(model).check_blocks;
  int failures = 0;
  for (const CheckBlock& block : table.blocks) {
    if (!CheckBlockPasses(file, table.base + block.offset, block.length)) ++failures;
  }
  return failures;
}

void SealCheckBlocks(std::span<std::uint8_t> file, std::size_t base, std::span<const CheckBlock> blocks) {
  std::vector<CheckBlock> order(blocks.begin(), blocks.end());
  std::stable_sort(order.begin(), order.end(),
                   [](const CheckBlock& a, const CheckBlock& b) { return a.offset + a.length < b.offset + b.length; });
  for (const CheckBlock& block : order) {
    // An empty block has no last byte to set, and its size minus one would wrap around.
    if (block.length == 0) continue;
    std::span<std::uint8_t> bytes = file.subspan(base + block.offset, block.length);
    // For 0x10 0x20 the sum is 0x30 and the check byte 0xCF, together 0xFF.
    bytes.back() = CheckByteFor(bytes.first(bytes.size() - 1));
  }
}

void SealCheckBlocks(std::span<std::uint8_t> file, DeviceModel model) {
  const CheckBlockTable& table = MapOf(model).check_blocks;
  SealCheckBlocks(file, table.base, table.blocks);
}

}  // namespace zorvel
