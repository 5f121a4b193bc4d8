#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "dump/check_block.h"
#include "dump/models/all_models.h"
#include "dump/passport_decoder.h"
#include "dump_fixture.h"

namespace zorvel {
namespace {

using test::Bytes;

std::map<int, std::string> Decode(DeviceModel model, const Bytes& file, LocalDateTime today = {2024, 6, 1, 12, 0}) {
  std::map<int, std::string> out;
  for (const PassportEntry& e : DecodePassport(model, file, today)) out[e.index] = e.text;
  return out;
}

TEST(DecodePassport, EachDecoderSetsItsEntriesAndNoOthers) {
  const std::map<DeviceModel, std::set<int>> expected = {
      {DeviceModel::kV5M, {1, 2, 3, 4, 6, 8, 9}},
      {DeviceModel::kV5B, {1, 2, 3, 4, 5, 6, 8, 9}},
      {DeviceModel::kV5C, {1, 2, 3, 4, 5, 6, 8, 9, 10}},
      {DeviceModel::kV3, {1, 2, 4}},
  };
  for (const auto& [model, indexes] : expected) {
    std::set<int> got;
    for (const auto& [index, text] : Decode(model, test::ZeroImage())) got.insert(index);
    EXPECT_EQ(got, indexes) << Designation(model);
  }
}

TEST(DecodePassport, V5M) {
  Bytes f = test::ZeroImage();
  test::Put(f, 0, {0x78, 0x56, 0x34, 0x12});   // crane serial, BCD, low byte first
  test::Put(f, 6, {0x09, 0x20});               // crane year
  test::Put(f, 8, {5});                        // load group
  test::Put(f, 14, {0x21, 0x43, 0x65, 0x1A});  // device serial; 0x1A is no BCD pair
  test::Put(f, 18, {0x03, 0x15, 0x09});        // month, day, year
  test::Put(f, 24, {212});                     // version
  auto e = Decode(DeviceModel::kV5M, f);
  EXPECT_EQ(e[1], "212");
  EXPECT_EQ(e[2], "ВИТ-5М");
  EXPECT_EQ(e[3], "1A654321");
  EXPECT_EQ(e[4], "15.03.2009");
  EXPECT_EQ(e[6], "12345678");
  EXPECT_EQ(e[8], "2009");
  EXPECT_EQ(e[9], "A5");
  EXPECT_EQ(e[9][0], 'A');  // Latin
}

TEST(DecodePassport, V5B) {
  Bytes f = test::ZeroImage();
  test::Put(f, 2, {0xD9, 0x07});  // 2009
  test::Put(f, 4, {7});
  test::Put(f, 6, {0xA0});  // outside the crane model: a number, not a letter
  test::PutRaw(f, 20,
               "\xA0"
               "0012");
  test::Put(f, 31, {0x15, 0x03, 0x09});
  auto e = Decode(DeviceModel::kV5B, f);
  EXPECT_EQ(e[1], "7");
  EXPECT_EQ(e[2], "ВИТ-5Б");
  EXPECT_EQ(e[3], "\u00A00012");  // 0xA0 is only translated inside the crane model
  EXPECT_EQ(e[4], "15.03.2009");
  EXPECT_EQ(e[8], "2009");
  EXPECT_EQ(e[9], "A160");
}

TEST(DecodePassport, V5BCraneSerialIsSigned16Bit) {
  const struct {
    std::uint8_t low, high;
    const char* text;
  } cases[] = {{0xFF, 0xFF, "-1"}, {0x39, 0x30, "12345"}, {0x00, 0x80, "-32768"}, {0, 0, "0"}};
  for (const auto& c : cases) {
    Bytes f = test::ZeroImage();
    test::Put(f, 0, {c.low, c.high});
    EXPECT_EQ(Decode(DeviceModel::kV5B, f)[6], c.text);
  }
}

TEST(DecodePassport, V5BCraneModelTranslatesBeAndPeWithinItsThirteenBytes) {
  const struct {
    std::string raw;  // the 13 bytes from offset 7 on
    const char* text;
  } cases[] = {
      {"\xCA\xD1-\xA0\xA8", "КС-БП"},
      // No zero byte: all 13 are read, the 13th translated too, the 14th (the
      // device serial's first byte) neither read nor translated.
      {"\xCA\xD1-45717\xA0\xA0\xA0\xA0\xA8\xA0", "КС-45717ББББП"},
      {"\xB9\xA9", "№©"},  // other bytes are left alone
  };
  for (const auto& c : cases) {
    Bytes f = test::ZeroImage();
    test::PutRaw(f, 7, c.raw);
    EXPECT_EQ(Decode(DeviceModel::kV5B, f)[5], c.text);
  }
  Bytes f = test::ZeroImage();
  test::PutRaw(f, 7, "\xCA\xD1-\xA0\xA8");
  Bytes before = f;
  (void)DecodePassport(DeviceModel::kV5B, f, {});
  EXPECT_EQ(f, before);  // the image itself is not changed
}

TEST(DecodePassport, V5C) {
  Bytes f = test::ZeroImage();
  test::PutRaw(f, 232320, "12345678");  // no zero byte: the whole 8-byte slot
  test::Put(f, 232328, {7});
  test::Put(f, 232332, {31});
  test::Put(f, 232414, {0x39, 0x30, 0xDA, 0x07, 6});
  test::PutRaw(f, 232419, "\xCA\xD1-45717");
  test::Put(f, 232434, {0x15, 0x03, 0x09});
  test::PutRaw(f, 232437, "\xC3\xE0\xEB\xE8\xF7\xF1\xEA\xE8\xE9 \xE7\xE0\xE2\xEE\xE4");
  auto e = Decode(DeviceModel::kV5C, f);
  EXPECT_EQ(e[1], "31");
  EXPECT_EQ(e[2], "ВИТ-5\x43-07");  // Latin C
  EXPECT_EQ(e[3], "12345678");
  EXPECT_EQ(e[4], "15.03.2009");
  EXPECT_EQ(e[5], "КС-45717");
  EXPECT_EQ(e[6], "12345");
  EXPECT_EQ(e[8], "2010");
  EXPECT_EQ(e[9], "A6");
  EXPECT_EQ(e[10], "Галичский завод");
}

TEST(DecodePassport, V5CDeviceDesignationHasTwoDigitsAtLeast) {
  const struct {
    std::uint8_t number;
    const char* text;
  } cases[] = {{0, "ВИТ-5\x43-00"},  {7, "ВИТ-5\x43-07"},  {9, "ВИТ-5\x43-09"},
               {10, "ВИТ-5\x43-10"}, {12, "ВИТ-5\x43-12"}, {200, "ВИТ-5\x43-200"}};
  for (const auto& c : cases) {
    Bytes f = test::ZeroImage();
    test::Put(f, 232328, {c.number});
    EXPECT_EQ(Decode(DeviceModel::kV5C, f)[2], c.text) << int{c.number};
  }
}

TEST(DecodePassport, V3CenturyRule) {
  const LocalDateTime today{2024, 6, 1, 23, 59};
  const struct {
    std::uint8_t month, day, year;
    const char* text;
  } cases[] = {
      {0x03, 0x15, 0x97, "15.03.1997"},                                    // would lie in the future
      {0x03, 0x15, 0x09, "15.03.2009"}, {0x06, 0x01, 0x24, "01.06.2024"},  // today is not later than today
      {0x06, 0x02, 0x24, "02.06.1924"},                                    // tomorrow is
      {0x00, 0x15, 0x97, "15.00.2097"},                                    // month byte 0: the rule does not apply
      {0x13, 0x15, 0x97, "15.13.2097"},                                    // month byte above 0x12
      {0x03, 0x32, 0x97, "32.03.2097"},                                    // day byte above 0x31
      {0x03, 0x1A, 0x97, "1A.03.2097"},                                    // passes the range test, no date: stays
      {0x02, 0x31, 0x97, "31.02.2097"},                                    // 31 February: stays
      {0x02, 0x29, 0x96, "29.02.1996"},                                    // 2096 is a leap year: a real date
      {0x03, 0x15, 0x9A, "15.03.209A"},                                    // year byte no BCD: stays
  };
  for (const auto& c : cases) {
    Bytes f = test::ZeroImage();
    test::Put(f, 264000, {c.month, c.day, c.year});
    auto e = Decode(DeviceModel::kV3, f, today);
    EXPECT_EQ(e[4], c.text);
    EXPECT_EQ(e[1], "1.0");
    EXPECT_EQ(e[2], "ВИТ-3-");
  }
}

TEST(DecodePassport, ShortFileReadsAsZeros) {
  auto e = Decode(DeviceModel::kV5C, Bytes(100, 0x55));
  EXPECT_EQ(e[2], "ВИТ-5\x43-00");
  EXPECT_EQ(e[3], "");
  EXPECT_EQ(e[4], "00.00.2000");
  EXPECT_EQ(Decode(DeviceModel::kV5M, Bytes{})[6], "00000000");
}

TEST(ReadDumpTrailer, SlotsOfEachModelAreReadOneByOne) {
  // Text at 270337, cut by each slot's width; V3's slots are narrow and overlap
  // nothing, ВИТ-5С's 15 and 16 overlap by seven bytes.
  Bytes f = test::ZeroImage();
  test::PutRaw(f, 270337, "\xCE\xCE\xCE \xD1\xE5\xF0\xE2\xE8\xF1");  // ООО Сервис
  test::PutRaw(f, 270387, "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.");    // Иванов И.И.
  test::PutRaw(f, 270437, "12345678901234567890");                   // no zero for 20 bytes
  test::PutRaw(f, 270487, "01.02.2030");
  test::PutRaw(f, 270507, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  test::PutRaw(f, 270559, "\xC2\xEB\xE0\xE4\xE5\xEB\xE5\xF6");  // Владелец
  using M = std::map<int, std::string>;
  const std::map<DeviceModel, M> expected = {
      {DeviceModel::kV5M, {{12, "12345678901234567890"}, {13, "ООО Сервис"}, {14, "Иванов И.И."}, {16, "01.02.2030"}}},
      {DeviceModel::kV5C,
       {{11, "ООО Сервис"},
        {12, "Иванов И.И."},
        {13, "12345678901234567890"},
        {14, "01.02.2030"},
        {15, "ABCDEFGHIJKLMNOPQRST"},
        {16, "NOPQRSTUVWXYZ"}}},
      {DeviceModel::kV3,
       {{11, "Владелец"}, {12, "ООО Сервис"}, {13, "Иванов И.И."}, {14, "12345678901"}, {15, "234567890"}, {16, ""}}},
  };
  for (const auto& [model, want] : expected) {
    M got;
    for (const PassportEntry& e : ReadDumpTrailer(f, model)) got[e.index] = e.text;
    EXPECT_EQ(got, want) << Designation(model);
  }
  for (const PassportEntry& e : ReadDumpTrailer(test::ZeroImage(), DeviceModel::kV5B)) EXPECT_EQ(e.text, "");
}

TEST(ApplyEntries, SetsListedEntriesOnly) {
  PassportFields fields;
  fields.fill("old");
  ApplyEntries({{1, "a"}, {16, "b"}, {17, "ignored"}, {-1, "ignored"}}, fields);
  EXPECT_EQ(fields[kModelEntry], "old");
  EXPECT_EQ(fields[kRecorderVersionEntry], "a");
  EXPECT_EQ(fields[kCertificateValidEntry], "old");
  EXPECT_EQ(fields[kReadingDateEntry], "b");
}

}  // namespace
}  // namespace zorvel
