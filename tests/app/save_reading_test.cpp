// Saving a reading: what each answer and each refusal leaves on disk and hands
// to the register.
#include "app/save_reading.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/utf8_path.h"
#include "dump/rpk_file.h"
#include "recording_register.h"
#include "simulator/simulator.h"
#include "test_folder.h"
#include "workspace/working_copy.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps Windows from translating line ends, so the size can be compared with
// kRpkFileSize. A file that cannot be opened reads as an empty string, which fails the checks
// below without throwing.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the content the file had. The temporary stream closes at the end of the statement, so
// the bytes are on disk before the next line runs.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The reading starts out valid and undamaged, and each test spoils one thing about it. The working
// copy lies in program_ and the output goes to work_, so what a save leaves behind can be told
// from its source.
class SaveReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const SimulatedDump dump = Simulate(DeviceModel::kV5M, 3, DumpKind::kOther);
    // The image has to be on disk first, because the reading carries the path of its bytes and not
    // the bytes.
    Write(WorkingCopyPath(program_.path()), std::string(dump.image.begin(), dump.image.end()));
    reading_.working_copy = WorkingCopyPath(program_.path());
    reading_.folder = work_.path();
    reading_.name = "Кран №1";
    reading_.fields[kModelEntry] = "ВИТ-5М";
  }
  TestFolder program_;
  TestFolder work_;
  ReadingToSave reading_;
  test::RecordingRegister register_;
};

TEST_F(SaveReadingTest, ASavedReadingIsAnRpkFileAndGoesToTheRegister) {
  // No answers are supplied: the reading is undamaged and its name is free, so there is nothing to
  // ask.
  const SaveOutcome saved = SaveReading(reading_, {}, &register_);
  ASSERT_EQ(saved.end, SaveEnd::kSaved) << saved.message;
  EXPECT_EQ(saved.file_name, "Кран №1.rpk");
  // PathFromUtf8 is needed on Windows, where a narrow string given to a path would be read in the
  // system's code page.
  EXPECT_EQ(Bytes(work_.path() / PathFromUtf8("Кран №1.rpk")).size(), kRpkFileSize);
  EXPECT_EQ(register_.handed_in, std::vector<fs::path>{work_.path() / PathFromUtf8("Кран №1.rpk")});
}

TEST_F(SaveReadingTest, WhatIsRefusedOrDeclinedWritesNothingAndReachesNoRegister) {
  // This file is both the one the third case must not replace and the witness that no case wrote
  // over it.
  Write(work_.path() / PathFromUtf8("Кран №1.rpk"), "прежний");
  struct Case {
    const char* what;
    std::string name;
    bool damaged;
    bool save_damaged;
    bool replace;
    SaveEnd end;
    const char* message_start;
  };
  // Each case has just one reason to stop. The other answers are yes, so a pass cannot come from
  // the wrong refusal.
  const Case cases[] = {
      {"a name that leaves the folder", "../Кран", false, true, true, SaveEnd::kFailed, "Имя файла не может"},
      {"a damaged reading declined", "Новый", true, false, true, SaveEnd::kDeclined,
       "Чтение с ошибкой контрольной суммы"},
      {"a file not to be replaced", "Кран №1", false, true, false, SaveEnd::kDeclined, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadingToSave reading = reading_;
    reading.name = c.name;
    reading.damaged = c.damaged;
    SaveQuestions questions;
    questions.save_damaged = [&] { return c.save_damaged; };
    questions.replace_existing = [&](const std::string&) { return c.replace; };
    const SaveOutcome outcome = SaveReading(reading, questions, &register_);
    EXPECT_EQ(outcome.end, c.end);
    // rfind from position 0 tests for a prefix. The empty start in the third case matches whatever
    // the message is.
    EXPECT_EQ(outcome.message.rfind(c.message_start, 0), 0u) << outcome.message;
  }
  EXPECT_EQ(Bytes(work_.path() / PathFromUtf8("Кран №1.rpk")), "прежний");
  EXPECT_FALSE(fs::exists(work_.path() / PathFromUtf8("Новый.rpk")));
  // Checked once after the loop, as the register gathers what all three cases hand in.
  EXPECT_TRUE(register_.handed_in.empty());
}

TEST_F(SaveReadingTest, TheProgramsOwnFilesAreNeverWrittenOver) {
  reading_.folder = program_.path();
  reading_.name = "default.tmp";
  const std::string before = Bytes(reading_.working_copy);
  reading_.untouchable.Add(reading_.working_copy, "рабочая копия");
  // ".rpk" is added to the name, so the working copy itself is reached only
  // through another name of it (a hard link, which both systems make).
  fs::create_hard_link(reading_.working_copy, program_.path() / "default.tmp.rpk");
  const SaveOutcome outcome = SaveReading(reading_, {}, &register_);
  // The end is kFailed and not kDeclined: a protected file is an error, not a question the user
  // could answer with yes.
  EXPECT_EQ(outcome.end, SaveEnd::kFailed);
  EXPECT_NE(outcome.message.find("рабочая копия"), std::string::npos) << outcome.message;
  EXPECT_EQ(Bytes(reading_.working_copy), before);
  EXPECT_TRUE(register_.handed_in.empty());
}

TEST_F(SaveReadingTest, ADamagedReadingIsSavedApartAndStaysOutOfTheRegister) {
  // Takes the first name a damaged reading would get, so FreeDamagedDumpName has to move on to
  // "(2)".
  Write(work_.path() / PathFromUtf8("Кран №1 (ошибка контрольной суммы).rpk"), "прежний");
  reading_.damaged = true;
  reading_.name = FreeDamagedDumpName(work_.path(), reading_.name);
  EXPECT_EQ(reading_.name, "Кран №1 (ошибка контрольной суммы) (2).rpk");
  // The damaged reading is saved although no save_damaged answer is given; only the answer false
  // declined it in the test above.
  const SaveOutcome saved = SaveReading(reading_, {}, &register_);
  ASSERT_EQ(saved.end, SaveEnd::kSaved) << saved.message;
  EXPECT_EQ(Bytes(saved.path).size(), kRpkFileSize);
  EXPECT_EQ(Bytes(work_.path() / PathFromUtf8("Кран №1 (ошибка контрольной суммы).rpk")), "прежний");
  EXPECT_TRUE(register_.handed_in.empty());
}

TEST_F(SaveReadingTest, AWorkingCopyThatIsGoneIsSaidAndNothingIsAsked) {
  fs::remove(reading_.working_copy);
  bool asked = false;
  SaveQuestions questions;
  // The assignment records the call and also answers yes. With a file already under the target
  // name the question would be due, so asked staying false shows that the missing working copy is
  // found first.
  questions.replace_existing = [&](const std::string&) { return asked = true; };
  Write(work_.path() / PathFromUtf8("Кран №1.rpk"), "прежний");
  const SaveOutcome outcome = SaveReading(reading_, questions, &register_);
  EXPECT_EQ(outcome.end, SaveEnd::kFailed);
  EXPECT_NE(outcome.message.find("default.tmp"), std::string::npos) << outcome.message;
  EXPECT_FALSE(asked);
  EXPECT_EQ(Bytes(work_.path() / PathFromUtf8("Кран №1.rpk")), "прежний");
}

}  // namespace
}  // namespace zorvel
