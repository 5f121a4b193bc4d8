#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/cp1251.h"
#include "dump/check_block.h"
#include "dump/device_model.h"
#include "dump/models/all_models.h"
#include "dump_fixture.h"

namespace zorvel {
namespace {

using test::Bytes;

// Noise over every passport area, so that no model passes by accident.
Bytes NoisyImage() {
  Bytes image = test::ZeroImage();
  test::FillNoise(image, 0, 400, 1);
  test::FillNoise(image, v5c::kPassportArea, 700, 2);
  test::FillNoise(image, v3::kPassportArea, 200, 3);
  return image;
}

// Breaks `count` blocks of the model, each through a byte that no other block
// of the model covers, so exactly `count` blocks fail.
void BreakBlocks(Bytes& image, DeviceModel model, int count) {
  const CheckBlockTable& table = MapOf(model).check_blocks;
  int broken = 0;
  for (std::size_t i = 0; i < table.blocks.size() && broken < count; ++i) {
    const CheckBlock& b = table.blocks[i];
    for (std::size_t at = b.offset; at < b.offset + b.length; ++at) {
      bool shared = false;
      for (std::size_t j = 0; j < table.blocks.size(); ++j) {
        const CheckBlock& o = table.blocks[j];
        shared |= j != i && at >= o.offset && at < o.offset + o.length;
      }
      if (!shared) {
        ++image[table.base + at];
        ++broken;
        break;
      }
    }
  }
  ASSERT_EQ(broken, count) << "not enough blocks with a byte of their own";
}

TEST(CheckBlock, SumOfAllBytesMustBeFF) {
  EXPECT_TRUE(CheckBlockPasses(Bytes{0x10, 0x20, 0xCF}, 0, 3));
  EXPECT_FALSE(CheckBlockPasses(Bytes{0x10, 0x20, 0xCE}, 0, 3));
  EXPECT_FALSE(CheckBlockPasses(Bytes(4, 0), 0, 4));
  EXPECT_FALSE(CheckBlockPasses(Bytes(4, 0xFF), 0, 4));
  // Wrap-around: 0xF0 + 0x20 + 0xEF = 0x1FF.
  EXPECT_TRUE(CheckBlockPasses(Bytes{0xF0, 0x20, 0xEF}, 0, 3));
  // The missing bytes of a block cut off by the end of the file count as zero.
  EXPECT_TRUE(CheckBlockPasses(Bytes{0x7F, 0x80}, 0, 4));
  EXPECT_FALSE(CheckBlockPasses(Bytes{0x7F}, 5, 4));
}

TEST(RecogniseModel, EachSealedModelIsItself) {
  for (DeviceModel model : kAllModels) {
    Bytes image = NoisyImage();
    SealCheckBlocks(image, model);
    EXPECT_EQ(FailedCheckBlocks(image, model), 0) << Designation(model);
    EXPECT_EQ(RecogniseModel(image), model) << Designation(model);
  }
}

TEST(RecogniseModel, NothingRecognisableGivesNoModel) {
  const std::vector<Bytes> files = {
      Bytes{}, Bytes(100, 0), test::ZeroImage(), Bytes(kRpkFileSize, 0xFF), NoisyImage(),
  };
  for (const Bytes& file : files) EXPECT_EQ(RecogniseModel(file), std::nullopt) << file.size();
}

TEST(RecogniseModel, AModelIsRecognisedUpToItsFailureLimit) {
  struct Case {
    DeviceModel model;
    int broken;
    std::optional<DeviceModel> next;  // sealed too: shows the test goes on
    std::optional<DeviceModel> expected;
  };
  const Case cases[] = {
      {DeviceModel::kV5M, 6, DeviceModel::kV5C, DeviceModel::kV5M},
      {DeviceModel::kV5M, 7, DeviceModel::kV5C, DeviceModel::kV5C},
      {DeviceModel::kV5B, 5, DeviceModel::kV5C, DeviceModel::kV5B},
      {DeviceModel::kV5B, 6, DeviceModel::kV5C, DeviceModel::kV5C},
      {DeviceModel::kV5C, 6, DeviceModel::kV3, DeviceModel::kV5C},
      {DeviceModel::kV5C, 7, DeviceModel::kV3, DeviceModel::kV3},
      {DeviceModel::kV3, 1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Bytes image = NoisyImage();
    if (c.next) SealCheckBlocks(image, *c.next);
    SealCheckBlocks(image, c.model);
    BreakBlocks(image, c.model, c.broken);
    ASSERT_EQ(FailedCheckBlocks(image, c.model), c.broken);
    EXPECT_EQ(RecogniseModel(image), c.expected) << Designation(c.model) << " with " << c.broken << " failing";
  }
}

TEST(RecogniseModel, V5MWinsOverV5B) {
  // Both models keep their passport at offset 0. (222, 46) of ВИТ-5М ends on
  // the same byte as (225, 43) of ВИТ-5Б, so it is left failing: one failure
  // is well within ВИТ-5М's limit.
  std::vector<CheckBlock> both;
  for (const CheckBlock& b : v5m::kCheckBlocks) {
    if (b.offset != 222) both.push_back(b);
  }
  both.insert(both.end(), std::begin(v5b::kCheckBlocks), std::end(v5b::kCheckBlocks));
  Bytes image = NoisyImage();
  SealCheckBlocks(image, 0, both);
  ASSERT_EQ(FailedCheckBlocks(image, DeviceModel::kV5B), 0);
  ASSERT_LE(FailedCheckBlocks(image, DeviceModel::kV5M), v5m::kMaxFailures);
  EXPECT_EQ(RecogniseModel(image), DeviceModel::kV5M);
}

TEST(DeviceModel, DesignationsUseCyrillicLettersAndCompareExactly) {
  EXPECT_EQ(Utf8ToCp1251(Designation(DeviceModel::kV5M)).value(), "\xC2\xC8\xD2-5\xCC");
  EXPECT_EQ(Utf8ToCp1251(Designation(DeviceModel::kV5B)).value(), "\xC2\xC8\xD2-5\xC1");
  EXPECT_EQ(Utf8ToCp1251(Designation(DeviceModel::kV5C)).value(), "\xC2\xC8\xD2-5\xD1");
  EXPECT_EQ(Utf8ToCp1251(Designation(DeviceModel::kV3)).value(), "\xC2\xC8\xD2-3");
  for (DeviceModel model : kAllModels) EXPECT_EQ(ModelFromDesignation(Designation(model)), model);
  EXPECT_EQ(ModelFromDesignation("ВИТ-5C"), std::nullopt);  // Latin C
  EXPECT_EQ(ModelFromDesignation("ВИТ-5М "), std::nullopt);
  EXPECT_EQ(ModelFromDesignation("нет"), std::nullopt);
}

}  // namespace
}  // namespace zorvel
