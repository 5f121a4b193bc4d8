// zorvel-cli read as a user runs it, against the reader emulator. These run
// the program with the protocol's real waits (about a second a reading).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/cp1251.h"
#include "base/file_io.h"
#include "base/utf8_path.h"
#include "dump/models/v5c.h"
#include "dump/text_slot.h"
#include "emulated_reader.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "test_folder.h"
#include "text_matchers.h"
#include "workspace/working_copy.h"

// POSIX leaves this declaration to the program; the spawned zorvel-cli gets the test's own
// environment through it.
extern char** environ;

namespace zorvel {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Starts the program in the constructor and leaves it running, so a test can act on it meanwhile.
// ExitCode() waits for the end and reaps the process, so call it once, and read Out() and Err()
// only after it, when the output is complete. Two runs in one folder share the same two output
// files, and the later start truncates them.
class Cli {
 public:
  // The arguments come by value because the program path and the "read" command are put in front
  // of them here.
  Cli(const TestFolder& folder, std::vector<std::string> args)
      : out_(folder.path() / "stdout"), err_(folder.path() / "stderr") {
    args.insert(args.begin(), {ZORVEL_CLI, "read"});
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn. The closing null marks the end of the list for posix_spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are replaced in the child only. Files, unlike a pipe, cannot fill up and
    // block the child while the test sits in ExitCode() without reading.
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns the error number itself, so 0 means the process was started.
    EXPECT_EQ(posix_spawn(&pid_, ZORVEL_CLI, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  // The same signal as Ctrl-C in a terminal. It has to come before ExitCode(), since a reaped pid
  // no longer belongs to this child.
  void Interrupt() const { ::kill(pid_, SIGINT); }
  int ExitCode() const {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // A death by signal becomes 128 plus the signal number, as in a shell. SIGINT is 2 and gives
    // 130, so a test of an interrupt also has to look at the output to tell a handled signal from
    // a plain kill.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Out() const { return ReadWholeFile(out_).bytes; }
  std::string Err() const { return ReadWholeFile(err_).bytes; }

 private:
  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
};

// A reading with a ВИТ-5С passport area the model detection does not accept.
std::vector<std::uint8_t> ImageOfCrane() {
  std::vector<std::uint8_t> image(kDumpImageSize, 0);
  // The literal is UTF-8 but the image holds CP1251, one byte a letter: this model takes 8 bytes
  // there instead of 10.
  std::string model = Utf8ToCp1251Lossy("КС-45717");
  std::copy(model.begin(), model.end(), image.begin() + static_cast<std::ptrdiff_t>(v5c::kCraneModel.offset));
  // Only this byte of the serial is set; the proposed file name shows it as №77.
  image[v5c::kCraneSerial] = 77;
  // Sealing comes last, so that the checksum matches the bytes written above.
  SealTransferChecksum(image);
  return image;
}

// Lists one level only, in whatever order the system gives, so a caller has to check the count
// before relying on an index.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

// No --port is given, so the port can only come from the settings file in the program folder.
TEST(CliRead, ReadsThroughThePortSettingAndSavesTheDumpUnderTheProposedName) {
  TestFolder folder;
  EmulatorSettings settings;
  settings.image = ImageOfCrane();
  EmulatedReader reader(settings);
  // The setting is in CP1251 and lists two ports, the first of which does not exist, so the search
  // has to go on to the second. The stream is a temporary: it closes at the end of the statement,
  // and the file is complete before the program starts.
  std::ofstream(folder.path() / "ZorvelXL.ini", std::ios::binary)
      << Utf8ToCp1251Lossy("[Настройки]\r\nПорт=/dev/zorvel-no-such-port; " + reader.device() + "\r\n");
  // With -o naming an existing folder, the program has to make up the file name itself.
  std::filesystem::create_directory(folder.path() / "dumps");

  Cli cli(folder, {"--program-folder", PathToUtf8(folder.path()), "-o", PathToUtf8(folder.path() / "dumps")});
  ASSERT_EQ(cli.ExitCode(), 0) << cli.Err();

  EXPECT_THAT(cli.Out(), HasSubstr("Поиск ПКД-8 (" + reader.device() + ")...\n"));
  EXPECT_THAT(cli.Out(), HasSubstr("Чтение данных завершено.\n"));
  // The working copy is the image byte for byte, without the text slots that the saved dump adds.
  EXPECT_EQ(ReadWholeFile(WorkingCopyPath(folder.path())).bytes,
            std::string(settings.image.begin(), settings.image.end()));
  std::vector<std::filesystem::path> saved = FilesIn(folder.path() / "dumps");
  // Fatal on a mismatch, because saved[0] is used below.
  ASSERT_EQ(saved.size(), 1u);
  // The space after 77 ends the number, so a name with №770 would not pass.
  EXPECT_THAT(PathToUtf8(saved[0].filename()), StartsWith("КС-45717 №77 "));
  EXPECT_THAT(PathToUtf8(saved[0].filename()), EndsWith(".rpk"));
  std::string rpk = ReadWholeFile(saved[0]).bytes;
  // The slots are read at places inside the file, so a wrong size has to end the test first.
  ASSERT_EQ(rpk.size(), kRpkFileSize);
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(rpk.data()), rpk.size());
  EXPECT_EQ(ReadTextSlot(bytes, kPassportSlots[0]), "нет");
  // The model from the image, converted back from CP1251 to UTF-8.
  EXPECT_EQ(ReadTextSlot(bytes, kPassportSlots[5]), "КС-45717");
  // The time differs from run to run, so only its form is checked.
  EXPECT_THAT(ReadTextSlot(bytes, kPassportSlots[16]),
              test::MatchesPattern("[0-9][0-9]\\.[0-9][0-9]\\.20[0-9][0-9] [0-9][0-9]:[0-9][0-9]"));
  // Saved as a dump: nothing for the window to offer at its next start.
  EXPECT_FALSE(UnsavedReadingDate(folder.path()));
}

// A reading not saved as a dump is marked unsaved, as the window marks its
// own; the next reading does not overwrite it but keeps it beside.
TEST(CliRead, WithoutAFileTheReadingStaysUnsavedAndTheNextKeepsIt) {
  // There is no -o in either run, so the working copy is the only place the image goes.
  TestFolder folder;
  EmulatorSettings settings;
  settings.image = ImageOfCrane();
  EmulatedReader reader(settings);
  Cli first(folder, {"--port", reader.device(), "--program-folder", PathToUtf8(folder.path())});
  ASSERT_EQ(first.ExitCode(), 0) << first.Err();
  // Taken before the second run, because the name of the kept file is built from this date.
  const std::optional<std::string> date = UnsavedReadingDate(folder.path());
  ASSERT_TRUE(date.has_value());
  EXPECT_THAT(*date, test::MatchesPattern("[0-9][0-9]\\.[0-9][0-9]\\.20[0-9][0-9] [0-9][0-9]:[0-9][0-9]"));

  // Default settings serve a different image, so comparing the kept file with the first image
  // shows which reading was kept.
  EmulatedReader again({});
  Cli second(folder, {"--port", again.device(), "--program-folder", PathToUtf8(folder.path())});
  ASSERT_EQ(second.ExitCode(), 0) << second.Err();
  std::string kept_name = "default " + *date + ".tmp";
  // The date has one colon, in its time: "05.03.2014 09:07" gives "default 05.03.2014 09-07.tmp".
  kept_name[kept_name.find(':')] = '-';
  const std::filesystem::path kept = folder.path() / kept_name;
  EXPECT_EQ(ReadWholeFile(kept).bytes, std::string(settings.image.begin(), settings.image.end()));
  EXPECT_THAT(second.Out(), HasSubstr("Прежнее несохраненное считывание оставлено в файле " + Quoted(kept)));
  // The mark is there again, now for the second reading.
  EXPECT_TRUE(UnsavedReadingDate(folder.path()).has_value());
}

TEST(CliRead, ChecksumFailureKeepsTheDumpOfThatNameAndSavesTheImageBesideIt) {
  TestFolder folder;
  EmulatorSettings settings;
  settings.corrupt_checksum = true;
  EmulatedReader reader(settings);
  const std::filesystem::path good = folder.path() / "new dump.rpk";
  ASSERT_TRUE(WriteFileAtomically(good, "a good dump saved earlier").ok());
  // The name is given without its extension, yet it means the same file as the good dump already
  // there.
  Cli cli(folder, {"--port", reader.device(), "--program-folder", PathToUtf8(folder.path()), "-o",
                   PathToUtf8(folder.path() / "new dump")});
  // A failed checksum has its own exit code, apart from 3 for no reader and 130 for an interrupt.
  EXPECT_EQ(cli.ExitCode(), 6) << cli.Err();
  EXPECT_THAT(cli.Out(), HasSubstr("Ошибка контрольной суммы передачи.\n"));
  EXPECT_EQ(ReadWholeFile(good).bytes, "a good dump saved earlier");
  // The damaged image: kept in the working copy, saved beside under a name
  // that says so, and the message says where.
  const std::filesystem::path damaged = folder.path() / PathFromUtf8("new dump (ошибка контрольной суммы).rpk");
  EXPECT_EQ(ReadWholeFile(damaged).bytes.size(), kRpkFileSize);
  // The sizes differ because the working copy is the bare image, while the file beside the dump is
  // a whole .rpk.
  EXPECT_EQ(ReadWholeFile(WorkingCopyPath(folder.path())).bytes.size(), kDumpImageSize);
  EXPECT_THAT(cli.Out(), HasSubstr(PathToUtf8(damaged)));
  EXPECT_THAT(cli.Out(), HasSubstr(Quoted(WorkingCopyPath(folder.path()))));

  // A second damaged reading to the same name replaces neither.
  EmulatedReader again(settings);
  // This time -o carries the extension; the name for the damaged image comes out the same, so it
  // is taken and gets a number.
  Cli second(folder, {"--port", again.device(), "--program-folder", PathToUtf8(folder.path()), "-o", PathToUtf8(good)});
  EXPECT_EQ(second.ExitCode(), 6) << second.Err();
  EXPECT_EQ(ReadWholeFile(good).bytes, "a good dump saved earlier");
  EXPECT_EQ(ReadWholeFile(folder.path() / PathFromUtf8("new dump (ошибка контрольной суммы) (2).rpk")).bytes.size(),
            kRpkFileSize);
}

// Every port fails for a reason that can be told without a reader, and all the reasons have to
// stand in the one closing line.
TEST(CliRead, NoReaderExitsWithItsCodeAndSaysWhyEachNamedPortFailed) {
  TestFolder folder;
  const std::filesystem::path file = folder.path() / "file", fifo = folder.path() / "fifo";
  ASSERT_TRUE(WriteFileAtomically(file, "x").ok());
  // A FIFO is a special file, as a device is, but not a terminal, so it gets the same reason as
  // the plain file.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Port {
    std::string device;
    std::string reason;
  };
  const Port ports[] = {
      {"/dev/zorvel-no-such-port", "нет такого файла или папки"},
      {PathToUtf8(file), "это не последовательный порт"},
      {PathToUtf8(fifo), "это не последовательный порт"},
      {PathToUtf8(folder.path()), "это папка"},
  };
  std::vector<std::string> args = {"--program-folder", PathToUtf8(folder.path())};
  // --port may be repeated; each one adds a port to try.
  for (const Port& port : ports) args.insert(args.end(), {"--port", port.device});
  Cli cli(folder, args);
  EXPECT_EQ(cli.ExitCode(), 3);
  const std::string out = cli.Out();
  // The search starts at size - 2 to step over the final newline. For "a\nbc\n" it starts at 3,
  // finds the newline at 1 and takes "bc\n" from 2. With no earlier newline, npos + 1 wraps to 0
  // and the whole output is the last line.
  const std::string last_line = out.substr(out.rfind('\n', out.size() - 2) + 1);
  EXPECT_THAT(last_line, StartsWith("ПКД-8 не подключено. "));
  for (const Port& port : ports) {
    EXPECT_THAT(last_line, HasSubstr("порт " + Quoted(port.device) + ": " + port.reason + ".")) << port.device;
  }
}

TEST(CliRead, AnotherDeviceOnThePortIsNamedWithItsAnswer) {
  TestFolder folder;
  EmulatorSettings settings;
  // Any byte other than 0xA0 makes the emulator a different device.
  settings.reply = 0x55;
  EmulatedReader other(settings);
  Cli cli(folder, {"--program-folder", PathToUtf8(folder.path()), "--port", other.device()});
  EXPECT_EQ(cli.ExitCode(), 3);
  // The explanation goes to stderr, with both the byte that came and the one expected.
  EXPECT_THAT(cli.Err(), HasSubstr("Порт " + Quoted(other.device()) +
                                   " ответил на запрос 0x08 байтом 0x55, а ПКД-8 отвечает 0xA0: к нему подключено "
                                   "другое устройство.\n"));
  EXPECT_THAT(cli.Err(), HasSubstr("укажите порт ПКД-8 в --port"));
}

TEST(CliRead, InterruptStopsTheReadingAndLeavesTheFilesAlone) {
  TestFolder folder;
  EmulatorSettings settings;
  settings.pace = true;  // the image would take half a minute
  EmulatedReader reader(settings);
  // Read before the program opens the port, to compare with what it leaves behind.
  speed_t own_speed = LineSpeed(reader.device());
  Cli cli(folder, {"--port", reader.device(), "--program-folder", PathToUtf8(folder.path())});
  // A limit on the wait, so a program that never gets to the transfer fails the checks below
  // instead of hanging the test.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The first streamed byte shows that the search is over and the image is on its way, so the
  // signal lands in mid-transfer.
  while (reader.emulator().BytesStreamed() == 0 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  cli.Interrupt();
  EXPECT_EQ(cli.ExitCode(), 130) << cli.Err();
  EXPECT_THAT(cli.Out(), EndsWith("Чтение прервано.\n"));
  EXPECT_FALSE(std::filesystem::exists(WorkingCopyPath(folder.path())));
  // An interrupted program still has to put the line back as it found it.
  EXPECT_EQ(LineSpeed(reader.device()), own_speed);
}

}  // namespace
}  // namespace zorvel
