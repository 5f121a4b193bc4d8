/*
 * Checks that the transfer checksum is the plain sum of the bytes before its four-byte field, how
 * that field is stored, and that sealing an image makes it match.
 */
#include "dump/transfer_checksum.h"

#include <vector>

#include "gtest/gtest.h"

namespace zorvel {
namespace {

std::vector<std::uint8_t> Zeros() { return std::vector<std::uint8_t>(kDumpImageSize, 0); }

void SetField(std::vector<std::uint8_t>& image, std::initializer_list<std::uint8_t> bytes) {
  std::size_t i = kChecksumOffset;
  for (std::uint8_t b : bytes) image[i++] = b;
}

TEST(TransferChecksum, AllZeroImageChecksWithAZeroFieldWhateverFollowsIt) {
  std::vector<std::uint8_t> image = Zeros();
  for (std::size_t i = kChecksumOffset + 4; i < image.size(); ++i) image[i] = 0xEE;
  EXPECT_TRUE(TransferChecksumMatches(image));
}

TEST(TransferChecksum, FieldIsLeastSignificantByteFirst) {
  std::vector<std::uint8_t> image = Zeros();
  image[0] = 1;
  image[1] = 255;  // sum 256
  SetField(image, {0, 1, 0, 0});
  EXPECT_TRUE(TransferChecksumMatches(image));
  // This is 256 written most significant byte first; read in the right order it is 65536, so it
  // must not match.
  SetField(image, {0, 0, 1, 0});
  EXPECT_FALSE(TransferChecksumMatches(image));
}

TEST(TransferChecksum, LastSummedByteCountsAndTheFieldItselfDoesNot) {
  std::vector<std::uint8_t> image = Zeros();
  image[kChecksumOffset - 1] = 7;
  EXPECT_FALSE(TransferChecksumMatches(image));
  SealTransferChecksum(image);
  EXPECT_EQ(StoredTransferChecksum(image), 7u);
  EXPECT_TRUE(TransferChecksumMatches(image));
}

TEST(TransferChecksum, BytesCountAsUnsignedAndTheSumNeverWraps) {
  std::vector<std::uint8_t> image(kDumpImageSize, 0xFF);
  SealTransferChecksum(image);
  // The sum is 67368960, or 0x0403F800, which needs all four bytes of the field. Bytes taken as
  // signed would count as -1 each.
  EXPECT_EQ(StoredTransferChecksum(image), 264192u * 255u);
  EXPECT_TRUE(TransferChecksumMatches(image));
}

}  // namespace
}  // namespace zorvel
