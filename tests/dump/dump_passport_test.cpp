/*
 * Checks where LoadPassportForFile gets its fields from. A .sai or .pkd image is decoded once its
 * model is recognised, an .rpk file gives its stored fields, and another extension gives empty
 * ones. The builders below make sealed images and expected fields, which the first test writes to
 * a folder and loads back. An unrecognised image still counts as success with empty fields; a file
 * that cannot be opened is an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/file_io.h"
#include "dump/check_block.h"
#include "dump/dump_passport.h"
#include "dump/models/all_models.h"
#include "dump/rpk_file.h"
#include "dump_fixture.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using test::Bytes;

// Fixed so that the century chosen for a two-digit year does not depend on the clock: year 97 must
// give 1997, as 2097 would lie in the future.
const LocalDateTime kToday{2024, 6, 1, 9, 30};

Bytes V5CDump() {
  Bytes f = test::ZeroImage();
  test::PutRaw(f, 232320, "0042");
  test::Put(f, 232328, {12});
  test::Put(f, 232332, {3});
  // Numbers are stored low byte first: 0x3039 is serial 12345, 0x07DA is the year 2010, and 5
  // becomes load group A5.
  test::Put(f, 232414, {0x39, 0x30, 0xDA, 0x07, 5});
  test::PutRaw(f, 232419, "\xCA\xD1-45717");
  test::Put(f, 232434, {0x15, 0x03, 0x09});
  test::PutRaw(f, 232437, "\xC7\xE0\xE2\xEE\xE4");
  // Comes after the passport bytes, since changing a covered byte later would break its block's
  // sum.
  SealCheckBlocks(f, DeviceModel::kV5C);
  test::PutRaw(f, 270337, "\xC2\xEB\xE0\xE4\xE5\xEB\xE5\xF6");  // trailer: owner
  test::PutRaw(f, 270520, "05.03.2024 10:00");                  // date of reading
  return f;
}

Bytes V3Dump() {
  Bytes f = test::ZeroImage();
  test::Put(f, 264000, {0x03, 0x15, 0x97});
  // A single failing block is enough to leave a ВИТ-3 unrecognised, so the date has to be in place
  // first.
  SealCheckBlocks(f, DeviceModel::kV3);
  return f;
}

// Entries not listed stay empty. The index is not checked, so it must be a valid entry number.
PassportFields Fields(std::initializer_list<std::pair<int, std::string>> entries) {
  PassportFields fields;
  for (const auto& [i, text] : entries) fields[static_cast<std::size_t>(i)] = text;
  return fields;
}

TEST(LoadPassportForFile, FollowsTheKindOfFile) {
  TestFolder folder;
  const PassportFields v5c = Fields({{0, "ВИТ-5С"},
                                     {1, "3"},
                                     {2, "ВИТ-5\x43-12"},
                                     {3, "0042"},
                                     {4, "15.03.2009"},
                                     {5, "КС-45717"},
                                     {6, "12345"},
                                     {8, "2010"},
                                     {9, "A5"},
                                     {10, "Завод"},
                                     {11, "Владелец"},
                                     {16, "05.03.2024 10:00"}});
  // These values differ from what the image would decode to, so the test can tell which source was
  // used.
  PassportFields stored = Fields({{0, "нет"}, {5, "КС-3577"}, {7, "Р-1"}, {16, "01.01.2024 00:00"}});
  const Bytes v5c_dump = V5CDump();
  // Both iterators must come from the same vector, hence the named dump instead of two calls to
  // V5CDump.
  const DumpImage image(v5c_dump.begin(), v5c_dump.begin() + kDumpImageSize);
  ASSERT_TRUE(WriteRpkFile(folder.path() / "saved.rpk", image, stored));
  const PassportFields empty{};

  const struct {
    const char* name;
    Bytes bytes;  // empty: the file already exists
    PassportFields expected;
  } cases[] = {
      {"v5c.sai", V5CDump(), v5c},
      {"v5c.pkd", V5CDump(), v5c},
      {"v5c.SAI", V5CDump(), empty},  // not a dump by its extension
      {"v5c.txt", V5CDump(), empty},
      {"v3.pkd", V3Dump(), Fields({{0, "ВИТ-3"}, {1, "1.0"}, {2, "ВИТ-3-"}, {4, "15.03.1997"}})},
      {"saved.rpk", {}, stored},  // the block wins over whatever the image holds
      {"zero.sai", test::ZeroImage(), empty},
      {"empty.pkd", Bytes{}, empty},
      {"short.sai", Bytes(100, 0x5A), empty},
  };
  for (const auto& c : cases) {
    auto path = folder.path() / c.name;
    // Keeps saved.rpk, written above, from being overwritten with its empty bytes; empty.pkd does
    // not exist yet and is created with no content.
    if (!std::filesystem::exists(path)) test::WriteFile(path, c.bytes);
    Result<PassportFields> fields = LoadPassportForFile(path, kToday);
    ASSERT_TRUE(fields) << c.name << ": " << fields.error().message;
    EXPECT_EQ(*fields, c.expected) << c.name;
  }
}

TEST(LoadPassportForFile, AFileThatCannotBeOpenedIsAnErrorNamingIt) {
  TestFolder folder;
  // A folder with a dump's name exists but cannot be read as a file.
  std::filesystem::create_directory(folder.path() / "x.sai");
  // A missing .txt fails too, although an existing one would just give empty fields.
  for (const char* name : {"x.sai", "missing.rpk", "missing.pkd", "missing.txt"}) {
    auto path = folder.path() / name;
    Result<PassportFields> fields = LoadPassportForFile(path, kToday);
    ASSERT_FALSE(fields) << name;
    EXPECT_NE(fields.error().message.find(Quoted(path)), std::string::npos) << fields.error().message;
  }
}

}  // namespace
}  // namespace zorvel
