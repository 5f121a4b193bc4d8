/*
 * Checks the .rpk format from both sides: BuildRpkBytes and WriteRpkFile lay out an image followed
 * by seventeen text slots, and ReadDumpImage and ReadPassportBlock take the two parts back out.
 * The byte offsets are written as plain numbers, so a shifted slot fails here even if writer and
 * reader shift together. Failure cases check that errors name the path and that an existing dump
 * survives. The last tests cover file names: the kind told by extension, the extension added on
 * saving, and the name proposed from passport fields.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/cp1251.h"
#include "base/file_io.h"
#include "dump/rpk_file.h"
#include "dump_fixture.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using test::Bytes;
using namespace std::string_literals;

// One value per slot, in slot order. The x's at index 10 are longer than their 150-byte slot, so
// whoever compares a read-back must shorten that entry first.
PassportFields SampleFields() {
  return {"ВИТ-5С",
          "31",
          "ВИТ-5C-07",
          "12345678",
          "15.03.2009",
          "КС-45717",
          "№ 1024",
          "РН-77",
          "2009",
          "A6",
          std::string(160, 'x'),
          "ООО \"Владелец\"",
          "Сервис",
          "Иванов Иван Иванович",
          "У-123",
          "01.01.2030",
          "05.03.2024 07:08"};
}

// The fixed seed makes every call return the same bytes, so separate calls can be compared. Noise
// also shows up a moved or zeroed stretch, which a uniform image would hide.
DumpImage PatternImage() {
  DumpImage image(kDumpImageSize);
  test::FillNoise(image, 0, image.size(), 42);
  return image;
}

TEST(RpkFile, LayoutIsImageGapAndSeventeenSlots) {
  DumpImage image = PatternImage();
  PassportFields fields = SampleFields();
  std::string rpk = BuildRpkBytes(image, fields);
  // The last slot starts at 271047 and is 20 bytes wide, which gives 271067.
  ASSERT_EQ(rpk.size(), 271067u);
  EXPECT_EQ(rpk.compare(0, kDumpImageSize, std::string(image.begin(), image.end())), 0);
  // A single zero byte separates the image from the first slot at 270337.
  EXPECT_EQ(rpk[270336], '\0');
  // The s suffix keeps the zero in the expected string; a plain literal would end before it. Six
  // characters take six cp1251 bytes, and the seventh is the terminator.
  EXPECT_EQ(rpk.substr(270337, 7), "\xC2\xC8\xD2-5\xD1\0"s);
  EXPECT_EQ(rpk.substr(270457, 7), "\xB9 1024\0"s);  // "№" is one byte
  EXPECT_EQ(rpk.substr(270497, 5), "2009\0"s);
  EXPECT_EQ(rpk.substr(270507, 150), std::string(150, 'x'));  // cut to the slot
  // Sixteen characters leave four bytes of the slot, all of which must be zero.
  EXPECT_EQ(rpk.substr(271047, 20), "05.03.2024 07:08\0\0\0\0"s);
}

TEST(RpkFile, WrittenFileReadsBack) {
  TestFolder folder;
  auto path = folder.path() / "dump.rpk";
  DumpImage image = PatternImage();
  PassportFields fields = SampleFields();
  ASSERT_TRUE(WriteRpkFile(path, image, fields));
  EXPECT_EQ(std::filesystem::file_size(path), kRpkFileSize);

  PassportFields all;
  // Both bounds are inclusive: 0 to 16 covers all seventeen entries.
  ASSERT_TRUE(ReadPassportBlock(path, all, 0, 16));
  PassportFields expected = fields;
  expected[10] = std::string(150, 'x');
  EXPECT_EQ(all, expected);

  // The take-over of a passport reads 1..15 and leaves the rest alone.
  PassportFields some;
  some.fill("keep");
  ASSERT_TRUE(ReadPassportBlock(path, some, 1, 15));
  EXPECT_EQ(some[0], "keep");
  EXPECT_EQ(some[1], "31");
  EXPECT_EQ(some[15], "01.01.2030");
  EXPECT_EQ(some[16], "keep");

  Result<DumpImage> read = ReadDumpImage(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, image);
}

TEST(RpkFile, ShortFilesReadAsZerosButMissingFilesAreErrors) {
  TestFolder folder;
  auto image_only = folder.path() / "image.sai";
  // The file ends before the first slot. Its bytes are the letter A, so image data mistaken for
  // text would show up, and the "old" filler below shows that entries are emptied, not skipped.
  Bytes bare(kDumpImageSize, 0x41);
  test::WriteFile(image_only, bare);
  PassportFields fields;
  fields.fill("old");
  ASSERT_TRUE(ReadPassportBlock(image_only, fields, 0, 16));
  for (const std::string& f : fields) EXPECT_EQ(f, "");

  auto tiny = folder.path() / "tiny.sai";
  test::WriteFile(tiny, Bytes(100, 0x41));
  Result<DumpImage> image = ReadDumpImage(tiny);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->size(), kDumpImageSize);
  // Index 99 is the last byte the file really has; from 100 on the image is zero padding.
  EXPECT_EQ((*image)[99], 0x41);
  EXPECT_EQ((*image)[100], 0);
  EXPECT_EQ(image->back(), 0);

  // A folder exists under its name but has no content to read, so it must count as an error and
  // not as a very short file.
  std::filesystem::create_directory(folder.path() / "x.sai");
  for (auto bad : {folder.path() / "missing.rpk", folder.path() / "x.sai"}) {
    Result<DumpImage> r = ReadDumpImage(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_NE(r.error().message.find(Quoted(bad)), std::string::npos) << r.error().message;
    Result<void> p = ReadPassportBlock(bad, fields, 0, 16);
    ASSERT_FALSE(p);
    EXPECT_NE(p.error().message.find(Quoted(bad)), std::string::npos) << p.error().message;
  }
}

TEST(RpkFile, AWriteThatCannotBeMadeNamesTheFileAndKeepsTheOld) {
  TestFolder folder;
  auto path = folder.path() / "dump.rpk";
  ASSERT_TRUE(WriteRpkFile(path, PatternImage(), SampleFields()));
  Bytes before = test::ReadFile(path);

  // The parent folder is missing, and the writer is expected to fail, not create it.
  auto nowhere = folder.path() / "no such folder" / "dump.rpk";
  Result<void> r = WriteRpkFile(nowhere, PatternImage(), SampleFields());
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find(Quoted(nowhere)), std::string::npos) << r.error().message;

  // The path is good this time and the 100-byte image is what gets refused. Reading pads a short
  // file with zeros; writing does not pad a short image.
  r = WriteRpkFile(path, DumpImage(100, 0), SampleFields());
  ASSERT_FALSE(r);
  EXPECT_EQ(test::ReadFile(path), before);
}

TEST(DumpNames, ExtensionIsFromTheLastDotAndCaseSensitive) {
  const struct {
    const char* name;
    DumpKind kind;
    const char* saved_as;
  } cases[] = {
      {"a.rpk", DumpKind::kRpk, "a.rpk"},
      {"a.RPK", DumpKind::kOther, "a.RPK.rpk"},
      {"a.Rpk", DumpKind::kOther, "a.Rpk.rpk"},
      {"a.sai", DumpKind::kSai, "a.sai.rpk"},
      {"a.pkd", DumpKind::kPkd, "a.pkd.rpk"},
      {"a.rpk.bak", DumpKind::kOther, "a.rpk.bak.rpk"},
      {"a.tar.sai", DumpKind::kSai, "a.tar.sai.rpk"},
      {"a", DumpKind::kOther, "a.rpk"},
      {"dir.rpk/a", DumpKind::kOther, "dir.rpk/a.rpk"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KindOfFile(c.name), c.kind) << c.name;
    // The extension is appended, not swapped, so a.sai becomes a.sai.rpk and keeps its origin
    // visible. Only an exact lower-case .rpk stays as it is. In dir.rpk/a the dot belongs to the
    // folder, so the file counts as having no extension.
    EXPECT_EQ(WithRpkExtension(c.name), c.saved_as) << c.name;
  }
}

TEST(DumpNames, ProposedNameForANewReading) {
  PassportFields fields;
  fields[kCraneModelEntry] = "КС-45717";
  fields[kCraneSerialEntry] = "123";
  std::string name = ProposedDumpName(fields, {2024, 3, 5, 7, 8});
  // Hour and minute are joined by a dash, since Windows allows no colon in file names.
  EXPECT_EQ(name, "КС-45717 №123 05.03.2024 07-08.rpk");
  EXPECT_EQ(Utf8ToCp1251(name).value(),
            "\xCA\xD1-45717 \xB9"
            "123 05.03.2024 07-08.rpk");

  // Passport texts must not turn the name into a path.
  fields[kCraneModelEntry] = "КС-3577/4";
  // The backslash and the control byte each become one underscore, as does the slash in the model.
  // The dots stay, being harmless once no separator is left.
  fields[kCraneSerialEntry] = "..\\1\x01";
  EXPECT_EQ(ProposedDumpName(fields, {2024, 3, 5, 17, 8}), "КС-3577_4 №.._1_ 05.03.2024 17-08.rpk");
}

TEST(DumpNames, ProposedNameLeavesOutWhatThePassportLacks) {
  struct Case {
    const char* model;
    const char* serial;
    const char* name;
  };
  // Texts are trimmed before they are judged, so blanks count as missing. The № sign goes away
  // together with the serial, and no stray space is left where a part is dropped.
  const Case cases[] = {
      {"", "123", "№123 05.03.2024 07-08.rpk"},
      {"КС-45717", "", "КС-45717 05.03.2024 07-08.rpk"},
      {"", "", "05.03.2024 07-08.rpk"},
      {"  ", " ", "05.03.2024 07-08.rpk"},
      {" КС-45717 ", " 123 ", "КС-45717 №123 05.03.2024 07-08.rpk"},
  };
  for (const Case& c : cases) {
    PassportFields fields;
    fields[kCraneModelEntry] = c.model;
    fields[kCraneSerialEntry] = c.serial;
    EXPECT_EQ(ProposedDumpName(fields, {2024, 3, 5, 7, 8}), c.name) << "[" << c.model << "][" << c.serial << "]";
  }
}

}  // namespace
}  // namespace zorvel
