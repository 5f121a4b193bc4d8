// The finishing of a stored reading: date of reading, ВИТ-5С decoding, model
// detection and the proposed name, on images whose passport areas are made up
// here.
#include "acquisition/finish_reading.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/cp1251.h"
#include "base/file_io.h"
#include "dump/check_block.h"
#include "dump/models/all_models.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using ::testing::HasSubstr;

using Image = std::vector<std::uint8_t>;

// The day, month, hour and minute have one digit each, so the expected "05.03.2014 09:07" also
// checks the leading zeros.
const LocalDateTime kFifthOfMarch{2014, 3, 5, 9, 7};
LocalDateTime FixedNow() { return kFifthOfMarch; }

// Writes the full width of the slot: a longer text is cut and a shorter one filled up with zeros,
// so nothing of what lay there before shows through.
void PutText(Image& image, TextSlot slot, std::string_view utf8) {
  std::string bytes = Utf8ToCp1251Lossy(utf8);
  for (std::size_t i = 0; i < slot.width; ++i)
    image[slot.offset + i] = i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;
}

// Low byte first: 1234 is 0x04D2 and is stored as D2 04.
void PutInt16(Image& image, std::size_t offset, int value) {
  image[offset] = static_cast<std::uint8_t>(value & 0xFF);
  image[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A ВИТ-5С passport area that does not pass its checks: decodable, not recognised.
Image WithUncheckedV5CPassport() {
  Image image(kDumpImageSize, 0);
  PutText(image, v5c::kCraneModel, "КС-45717");
  PutInt16(image, v5c::kCraneSerial, 77);
  PutText(image, v5c::kManufacturer, "Машзавод");
  return image;
}

// Without a recognised model the passport texts are still decoded as ВИТ-5С and still make up the
// proposed name, in which the colon of the time becomes a hyphen.
TEST(FinishReading, UnrecognisedImageKeepsTheV5CPassportWithNoModel) {
  FinishedReading done = FinishReadingOf(WithUncheckedV5CPassport(), FixedNow);
  EXPECT_FALSE(done.model);
  EXPECT_EQ(done.fields[kModelEntry], "нет");
  EXPECT_EQ(done.fields[kCraneModelEntry], "КС-45717");
  EXPECT_EQ(done.fields[kCraneSerialEntry], "77");
  EXPECT_EQ(done.fields[kManufacturerEntry], "Машзавод");
  EXPECT_EQ(done.fields[kReadingDateEntry], "05.03.2014 09:07");
  EXPECT_EQ(done.proposed_name, "КС-45717 №77 05.03.2014 09-07.rpk");
}

TEST(FinishReading, RecognisedModelReplacesTheV5CTextsButNotTheDateOfReading) {
  Image image = WithUncheckedV5CPassport();
  std::uint32_t x = 99;
  // Fills the area with varied bytes that are the same in every run. This comes before the texts,
  // so that it cannot overwrite them, and the check blocks are sealed after both, over the final
  // content.
  for (std::size_t i = v5b::kPassportArea; i < v5b::kPassportArea + 352; ++i) {
    x = x * 1664525u + 1013904223u;
    image[i] = static_cast<std::uint8_t>(x >> 24);
  }
  PutText(image, v5b::kCraneModel, "КС-100");
  PutInt16(image, v5b::kCraneSerial, 1234);
  SealCheckBlocks(image, DeviceModel::kV5B);
  // Without this the checks below could fail merely because the prepared image was not taken for a
  // ВИТ-5Б.
  ASSERT_EQ(RecogniseModel(image), DeviceModel::kV5B);

  FinishedReading done = FinishReadingOf(image, FixedNow);
  EXPECT_EQ(done.model, DeviceModel::kV5B);
  EXPECT_EQ(done.fields[kModelEntry], "ВИТ-5Б");
  EXPECT_EQ(done.fields[kCraneModelEntry], "КС-100");
  EXPECT_EQ(done.fields[kCraneSerialEntry], "1234");
  EXPECT_EQ(done.fields[kManufacturerEntry], "");  // the ВИТ-5С manufacturer is not this recorder's
  EXPECT_EQ(done.fields[kReadingDateEntry], "05.03.2014 09:07");
  EXPECT_EQ(done.proposed_name, "КС-100 №1234 05.03.2014 09-07.rpk");
}

// The folder is new and holds no image; the error has to carry the full quoted path.
TEST(FinishReading, MissingWorkingCopyIsAnErrorNamingIt) {
  TestFolder folder;
  Result<FinishedReading> done = FinishStoredReading(folder.path(), FixedNow);
  ASSERT_FALSE(done);
  EXPECT_THAT(done.error().message, HasSubstr(Quoted(folder.path() / "default.tmp")));
}

}  // namespace
}  // namespace zorvel
