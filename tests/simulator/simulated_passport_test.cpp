// Every simulated dump is recognised as its own model and shows, when
// selected, the passport it was made with.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "base/file_io.h"
#include "base/utf8_path.h"
#include "dump/check_block.h"
#include "dump/device_model.h"
#include "dump/dump_passport.h"
#include "dump/models/all_models.h"
#include "dump/passport_decoder.h"
#include "simulator/simulator.h"
#include "test_folder.h"

namespace zorvel {
namespace {

// The span borrows the string's storage, so it must not outlive `s`. Viewing the bytes as unsigned
// lets a byte be compared as 0 to 255 whether or not plain char is signed.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string ModelName(DeviceModel m) { return std::string(Designation(m)); }

class EveryModelAndKind : public ::testing::TestWithParam<std::tuple<DeviceModel, DumpKind>> {};

// Simulate yields a dump together with its passport; the file goes to disk under the dump's own
// name, and LoadPassportForFile gets just the path and the time. The whole passport has to come
// back equal, not a few entries of it.
TEST_P(EveryModelAndKind, SelectingTheFileShowsThePassportItWasMadeWith) {
  const auto [model, kind] = GetParam();
  TestFolder folder;
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const SimulatedDump dump = Simulate(model, seed, kind);
    EXPECT_EQ(dump.passport[kModelEntry], Designation(model));
    EXPECT_EQ(FileExtension(dump.file_name), kind == DumpKind::kRpk   ? ".rpk"
                                             : kind == DumpKind::kSai ? ".sai"
                                                                      : ".pkd");
    const auto path = folder.path() / PathFromUtf8(dump.file_name);
    // The write and the load are asserted rather than expected: without the file there is nothing
    // to load, and a failed result has no passport to compare below.
    ASSERT_TRUE(WriteFileAtomically(path, dump.file_bytes).ok());
    Result<PassportFields> shown = LoadPassportForFile(path, Now());
    ASSERT_TRUE(shown.ok()) << shown.error().message;
    EXPECT_EQ(*shown, dump.passport);
    if (kind == DumpKind::kRpk) {
      EXPECT_EQ(dump.file_bytes.size(), kRpkFileSize);
      // The count starts at 1, so entry 0 may be empty without failing the test.
      for (std::size_t i = 1; i < kPassportFieldCount; ++i) EXPECT_FALSE(dump.passport[i].empty()) << "entry " << i;
    } else {
      // The trailer's texts reach the passport: entry 16 is the date of reading.
      EXPECT_FALSE(dump.passport[kReadingDateEntry].empty());
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<DeviceModel, DumpKind>>& info) {
  // The enumerator's value is the index, so these texts must stand in the order of DumpKind's
  // enumerators. kOther has no text here and is not among the instantiated kinds.
  static const char* kKinds[] = {"rpk", "sai", "pkd"};
  return std::string(MapOf(std::get<0>(info.param)).code) + "_" + kKinds[static_cast<int>(std::get<1>(info.param))];
}

// Combine pairs each model with each of the three kinds. googletest needs distinct test names, so
// two models must not share a code.
INSTANTIATE_TEST_SUITE_P(Simulator, EveryModelAndKind,
                         ::testing::Combine(::testing::ValuesIn(kAllModels),
                                            ::testing::Values(DumpKind::kRpk, DumpKind::kSai, DumpKind::kPkd)),
                         CaseName);

// ВИТ-5М is tested first and shares offset 0 with ВИТ-5Б; the logs of ВИТ-5С
// and ВИТ-3 lie where the other models keep their passports. Over many seeds
// no dump may be taken for a model tested before its own.
TEST(SimulatorRecognition, EveryImagePassesAllItsOwnBlocksAndNoEarlierModel) {
  for (DeviceModel model : kAllModels) {
    for (std::uint64_t seed = 100; seed < 112; ++seed) {
      SCOPED_TRACE(ModelName(model) + " seed " + std::to_string(seed));
      const SimulatedDump dump = Simulate(model, seed, DumpKind::kOther);
      ASSERT_EQ(dump.image.size(), kDumpImageSize);
      const CheckBlockTable& table = MapOf(model).check_blocks;
      // Block offsets count from the table's base, not from the start of the image. No failed
      // block is accepted here, although a table also carries a max_failures.
      for (const CheckBlock& b : table.blocks) {
        EXPECT_TRUE(CheckBlockPasses(dump.image, table.base + b.offset, b.length)) << "block " << b.offset;
      }
      EXPECT_EQ(RecogniseModel(dump.image), model);
      // A bare image decodes as after a reading.
      PassportFields decoded;
      // The model entry is set by hand and the decoded entries are laid over it, so that the
      // comparison can cover the whole passport.
      decoded[kModelEntry] = ModelName(model);
      ApplyEntries(DecodePassport(model, dump.image, Now()), decoded);
      EXPECT_EQ(decoded, dump.passport);
    }
  }
}

// The comparison is strict: failing exactly max_failures blocks would not be enough to keep the
// image from the model that is tested first.
TEST(SimulatorRecognition, V5BPassportFailsMoreThanSixV5MBlocks) {
  for (std::uint64_t seed = 1; seed < 40; ++seed) {
    const SimulatedDump dump = Simulate(DeviceModel::kV5B, seed, DumpKind::kOther);
    EXPECT_GT(FailedCheckBlocks(dump.image, DeviceModel::kV5M), MapOf(DeviceModel::kV5M).check_blocks.max_failures)
        << "seed " << seed;
  }
}

TEST(SimulatorImage, CarriesTheTransferChecksumOfItsFirst264192Bytes) {
  for (DeviceModel model : kAllModels) {
    const SimulatedDump dump = Simulate(model, 5, DumpKind::kOther);
    std::uint32_t sum = 0;
    // Over 264192 bytes the sum is at most 264192 * 255 = 67368960, so 32 bits hold it without
    // wrapping.
    for (std::size_t i = 0; i < kChecksumOffset; ++i) sum += dump.image[i];
    // The checksum is stored lowest byte first: bytes 01 02 00 00 give 0x0201 = 513. The top byte
    // is widened before its shift, since a promoted int would carry a byte of 0x80 or more into
    // the sign bit.
    const std::uint32_t stored = dump.image[kChecksumOffset] | dump.image[kChecksumOffset + 1] << 8 |
                                 dump.image[kChecksumOffset + 2] << 16 |
                                 static_cast<std::uint32_t>(dump.image[kChecksumOffset + 3]) << 24;
    EXPECT_EQ(stored, sum) << ModelName(model);
  }
}

TEST(SimulatorImage, SameSeedSameBytesAndTheKindOnlyChangesTheContainer) {
  for (DeviceModel model : kAllModels) {
    SCOPED_TRACE(ModelName(model));
    const SimulatedDump rpk = Simulate(model, 42, DumpKind::kRpk);
    EXPECT_EQ(Simulate(model, 42, DumpKind::kRpk).file_bytes, rpk.file_bytes);
    EXPECT_NE(Simulate(model, 43, DumpKind::kRpk).image, rpk.image);

    const SimulatedDump sai = Simulate(model, 42, DumpKind::kSai);
    EXPECT_EQ(sai.image, rpk.image);
    // The containers are compared over the image's length only; what follows the image is where
    // .rpk and .sai may differ.
    EXPECT_EQ(sai.file_bytes.substr(0, kDumpImageSize), rpk.file_bytes.substr(0, kDumpImageSize));
    EXPECT_EQ(AsBytes(rpk.file_bytes)[kRpkGapOffset], 0);
    // .sai and .pkd differ in their name only.
    const SimulatedDump pkd = Simulate(model, 42, DumpKind::kPkd);
    EXPECT_EQ(pkd.file_bytes, sai.file_bytes);
    EXPECT_GT(sai.file_bytes.size(), kDumpImageSize);
  }
}

}  // namespace
}  // namespace zorvel
