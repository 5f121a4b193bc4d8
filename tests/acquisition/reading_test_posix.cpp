// The reading protocol end to end: the real link over a pseudo-terminal against
// the reader emulator, for every way a reading can end.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/posix_serial_link.h"
#include "acquisition/reader_session.h"
#include "base/file_io.h"
#include "child_process.h"
#include "emulated_reader.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "test_folder.h"
#include "workspace/working_copy.h"

namespace zorvel {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// What a reading returned and every report it made, in order. last() needs at least one report.
struct Outcome {
  ReadingEnd end;
  std::vector<ReadingReport> reports;
  const ReadingReport& last() const { return reports.back(); }
};

// Runs one reading to its end with the short test waits and keeps its reports. The extra callback
// sees each report after it is recorded, which is where tests raise the stop flag. The flag and
// the opener stay the caller's and have to outlive the call.
Outcome Read(const std::filesystem::path& folder, std::vector<std::string> ports,
             std::function<void(const ReadingReport&)> also = {}, const std::atomic<bool>* stop = nullptr,
             SerialPortOpener* opener = nullptr) {
  ReadingOptions options;
  options.program_folder = folder;
  options.ports = std::move(ports);
  options.timing = FastTiming();
  options.stop = stop;
  options.opener = opener;
  // Declared before the session because the session's callback holds a reference to it.
  Outcome run;
  ReaderSession reading(options, [&](const ReadingReport& r) {
    run.reports.push_back(r);
    if (also) also(r);
  });
  run.end = reading.Run();
  return run;
}

// As a string, to compare directly with what ReadWholeFile gives.
std::string Bytes(const std::vector<std::uint8_t>& image) { return std::string(image.begin(), image.end()); }

// An unreadable or missing file gives "(none)", so it cannot be mistaken for an empty one.
std::string WorkingCopy(const TestFolder& folder) {
  ReadOutcome file = ReadWholeFile(WorkingCopyPath(folder.path()));
  return file.ok ? file.bytes : "(none)";
}

// Picks the progress values reported under exactly this status text, in order, so a repeated,
// skipped or backward step shows up in the comparison.
std::vector<int> ProgressWhile(const Outcome& run, const std::string& status) {
  std::vector<int> values;
  for (const ReadingReport& r : run.reports) {
    if (r.status_text == status) values.push_back(r.progress);
  }
  return values;
}

TEST(Reading, CompleteReadingStoresTheImageWithProgressThroughEveryPhase) {
  TestFolder folder;
  // Empty settings make the emulator serve SealedTestImage(), which the working copy is compared
  // with below.
  EmulatedReader reader({});
  Outcome run = Read(folder.path(), {reader.device()});

  EXPECT_EQ(run.end, ReadingEnd::kCompleted);
  EXPECT_EQ(run.last().status_text, "Чтение данных завершено.");
  // The bar goes back to 0 in the last report, however the reading ends.
  EXPECT_EQ(run.last().progress, 0);
  EXPECT_TRUE(run.last().image_stored);
  EXPECT_FALSE(run.last().release_controls);
  EXPECT_EQ(WorkingCopy(folder), Bytes(SealedTestImage()));
  EXPECT_EQ(run.last().reader_port, reader.device());

  EXPECT_EQ(run.reports.front().status_text, "Поиск ПКД-8 (" + reader.device() + ")...");
  std::vector<int> expected_transfer, expected_check;
  // Each percent is reported once: 101 values for the transfer, but 100 for the check, which stops
  // at 99 because the closing report follows with 0.
  for (int p = 0; p <= 100; ++p) expected_transfer.push_back(p);
  for (int p = 0; p <= 99; ++p) expected_check.push_back(p);
  EXPECT_EQ(ProgressWhile(run, "Загрузка данных из ПКД-8..."), expected_transfer);
  EXPECT_EQ(ProgressWhile(run, "Проверка контрольной суммы..."), expected_check);
  // Only the last report may announce a result, so it is left out. Writing i + 1 < size keeps the
  // unsigned count from wrapping when there are no reports.
  for (std::size_t i = 0; i + 1 < run.reports.size(); ++i) {
    EXPECT_FALSE(run.reports[i].image_stored || run.reports[i].release_controls) << "report " << i;
  }
}

// Each way a transfer can go wrong on the line, against a folder holding the
// image of an earlier reading.
struct TransferFault {
  // Becomes part of the test name, so it may hold only letters, digits and underscores.
  const char* name;
  // Changes default settings in place, so each case differs from a good reader in its one fault.
  std::function<void(EmulatorSettings&)> make;
};

class TransferFaults : public ::testing::TestWithParam<TransferFault> {};

TEST_P(TransferFaults, FailedTransferKeepsThePreviousWorkingCopy) {
  TestFolder folder;
  // A recognisable text in place of an image: any write to the working copy, even a partial one,
  // would show.
  ASSERT_TRUE(WriteFileAtomically(WorkingCopyPath(folder.path()), "earlier reading"));
  EmulatorSettings settings;
  GetParam().make(settings);
  EmulatedReader reader(settings);
  Outcome run = Read(folder.path(), {reader.device()});

  EXPECT_EQ(run.end, ReadingEnd::kIncompleteTransfer);
  EXPECT_EQ(run.last().status_text, "Ошибка загрузки данных из ПКД-8.");
  EXPECT_EQ(run.last().progress, 0);
  // After a failure the controls are given back and no image is announced; a completed reading
  // reports the opposite.
  EXPECT_TRUE(run.last().release_controls);
  EXPECT_FALSE(run.last().image_stored);
  EXPECT_EQ(WorkingCopy(folder), "earlier reading");
}

// The two length cases lie one byte either side of the right size, so a surplus byte fails a
// transfer just as a missing one does.
INSTANTIATE_TEST_SUITE_P(
    Line, TransferFaults,
    ::testing::Values(TransferFault{"OneByteShort",
                                    [](EmulatorSettings& s) { s.transfer_length = kDumpImageSize - 1; }},
                      TransferFault{"OneByteLong", [](EmulatorSettings& s) { s.transfer_length = kDumpImageSize + 1; }},
                      TransferFault{"NothingSent", [](EmulatorSettings& s) { s.transfer_length = 0; }},
                      TransferFault{"PauseLongerThanTheSilence",
                                    [](EmulatorSettings& s) {
                                      s.pause_at = kDumpImageSize / 2;
                                      // FastTiming() takes 250 ms of silence as the end of a
                                      // transfer, so a 700 ms pause ends it at half the image,
                                      // although the reader goes on later.
                                      s.pause = std::chrono::milliseconds(700);
                                    }},
                      TransferFault{"HangUpMidway", [](EmulatorSettings& s) { s.hang_up_at = kDumpImageSize / 2; }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Unlike a broken transfer, a full-length image with a wrong checksum does replace the working
// copy, and image_stored and release_controls are both set.
TEST(Reading, ChecksumFailureStillStoresTheImageAndGivesTheButtonsBack) {
  TestFolder folder;
  EmulatorSettings settings;
  settings.corrupt_checksum = true;
  EmulatedReader reader(settings);
  Outcome run = Read(folder.path(), {reader.device()});

  EXPECT_EQ(run.end, ReadingEnd::kChecksumFailed);
  EXPECT_EQ(run.last().status_text, "Ошибка контрольной суммы передачи.");
  EXPECT_EQ(run.last().progress, 0);
  EXPECT_TRUE(run.last().image_stored);
  EXPECT_TRUE(run.last().release_controls);
  std::string stored = WorkingCopy(folder);
  ASSERT_EQ(stored.size(), kDumpImageSize);
  EXPECT_NE(stored, Bytes(SealedTestImage()));  // what arrived, altered byte included
}

TEST(Reading, NoReaderAmongThePortsTriesEachInTurn) {
  TestFolder folder;
  EmulatorSettings dead;
  // Without a reply the port opens and takes the probe but never answers.
  dead.reply.reset();
  EmulatedReader silent(dead);
  Outcome run = Read(folder.path(), {"/dev/zorvel-no-such-port", silent.device()});

  EXPECT_EQ(run.end, ReadingEnd::kNoReader);
  // One report for each port tried and one for the result.
  ASSERT_EQ(run.reports.size(), 3u);
  EXPECT_EQ(run.reports[0].status_text, "Поиск ПКД-8 (/dev/zorvel-no-such-port)...");
  EXPECT_EQ(run.reports[0].progress, 0);
  EXPECT_EQ(run.reports[1].status_text, "Поиск ПКД-8 (" + silent.device() + ")...");
  // The search moves the bar as it goes from port to port: 0 for the first, 5 for the second.
  EXPECT_EQ(run.reports[1].progress, 5);
  EXPECT_EQ(run.last().status_text, "ПКД-8 не подключено.");
  EXPECT_EQ(run.last().progress, 0);
  EXPECT_TRUE(run.last().release_controls);
  EXPECT_FALSE(run.last().image_stored);
  EXPECT_FALSE(std::filesystem::exists(WorkingCopyPath(folder.path())));
  // What the window explains "not connected" with.
  EXPECT_EQ(run.last().tried_ports, (std::vector<std::string>{"/dev/zorvel-no-such-port", silent.device()}));
  EXPECT_TRUE(run.last().reader_port.empty());
  // A port that does not exist is not counted as one the user lacks rights to.
  EXPECT_FALSE(run.last().access_denied);
}

// A new reading over one never saved keeps the earlier image beside it and
// says where; the mark goes only once the new image is stored. When the new
// image cannot be stored (the disk is full), everything stays as it was,
// mark included, and the status says the disk is full.
TEST(Reading, ANewReadingKeepsAnUnsavedEarlierOneAndItsMarkUntilStored) {
  TestFolder folder;
  ASSERT_TRUE(MarkReadingUnsaved(folder.path(), "05.03.2014 09:07"));
  // No working copy beside the mark: nothing to offer.
  EXPECT_FALSE(UnsavedReadingDate(folder.path()));
  ASSERT_TRUE(WriteFileAtomically(WorkingCopyPath(folder.path()), "old image"));
  EXPECT_EQ(UnsavedReadingDate(folder.path()), "05.03.2014 09:07");

  // The file size limit applies to a whole process, so it is set in a child to leave this one free
  // to write. The emulator is created there as well, because its serving thread has to live in the
  // process that reads. The result comes back as text, the end code and the status joined by a
  // bar.
  ChildAnswer full = RunInChild([] { return LimitFileSize(64 * 1024); },
                                [&] {
                                  EmulatedReader reader({});
                                  Outcome run = Read(folder.path(), {reader.device()});
                                  return std::to_string(static_cast<int>(run.end)) + "|" + run.last().status_text;
                                });
  ASSERT_FALSE(full.not_made) << full.text;
  EXPECT_THAT(full.text, StartsWith(std::to_string(static_cast<int>(ReadingEnd::kCannotStore)) +
                                    "|Невозможно создать файл. Нет места на диске. "));
  // The failed reading must be undone completely: the old image is still the working copy, it is
  // still marked, and no copy of it is left beside.
  EXPECT_EQ(WorkingCopy(folder), "old image");
  EXPECT_EQ(UnsavedReadingDate(folder.path()), "05.03.2014 09:07");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "default 05.03.2014 09-07.tmp"));

  // The same reading again without the limit, now with room for the image.
  EmulatedReader reader({});
  Outcome run = Read(folder.path(), {reader.device()});
  ASSERT_EQ(run.end, ReadingEnd::kCompleted);
  // The name carries the marked date with the colon of its time turned into a dash.
  const std::filesystem::path kept = folder.path() / "default 05.03.2014 09-07.tmp";
  EXPECT_EQ(run.last().status_text,
            "Чтение данных завершено. Прежнее несохраненное считывание оставлено в файле " + Quoted(kept) + ".");
  EXPECT_EQ(ReadWholeFile(kept).bytes, "old image");
  EXPECT_EQ(WorkingCopy(folder), Bytes(SealedTestImage()));
  // The old mark is gone and the session sets none for the new image, so the next reading finds
  // nothing it has to keep.
  EXPECT_FALSE(std::filesystem::exists(UnsavedMarkerPath(folder.path())));

  // A reading over a saved one replaces it without keeping anything.
  EmulatedReader next({});
  Outcome again = Read(folder.path(), {next.device()});
  ASSERT_EQ(again.end, ReadingEnd::kCompleted);
  EXPECT_EQ(again.last().status_text, "Чтение данных завершено.");
}

TEST(Reading, PortAnsweringAnotherByteGetsItsLineBackAndTheSearchGoesOn) {
  TestFolder folder;
  EmulatorSettings other;
  other.reply = 0x55;
  EmulatedReader stranger(other);
  EmulatedReader reader({});
  speed_t own_speed = LineSpeed(stranger.device());
  // The speed check at the end proves a restored line only if the line did not start at 115200.
  ASSERT_NE(own_speed, B115200);

  Outcome run = Read(folder.path(), {stranger.device(), reader.device()});

  EXPECT_EQ(run.end, ReadingEnd::kCompleted);
  // The stranger was probed once and never asked for an image, so nothing more was sent to a
  // device that is not a reader.
  EXPECT_EQ(stranger.emulator().ProbesSeen(), 1);
  EXPECT_EQ(stranger.emulator().RequestsSeen(), 0);
  EXPECT_EQ(LineSpeed(stranger.device()), own_speed);
  EXPECT_EQ(reader.emulator().RequestsSeen(), 1);
}

TEST(Reading, StaleBytesOnTheLineAreDrainedBeforeTheProbe) {
  TestFolder folder;
  EmulatorSettings noisy;
  // These bytes are waiting before the probe; one of them taken as the answer would make the
  // reader look like another device.
  noisy.stale_bytes = 300;
  EmulatedReader reader(noisy);
  Outcome run = Read(folder.path(), {reader.device()});
  EXPECT_EQ(run.end, ReadingEnd::kCompleted);
  EXPECT_EQ(WorkingCopy(folder), Bytes(SealedTestImage()));
}

// A stopped reading leaves the reader sending the rest of its image; a reading
// started at once waits for the line to fall quiet, saying so, and then gets
// the whole image. A stop while it waits ends it as any stop does.
TEST(Reading, AReadingRightAfterAStopWaitsForTheRestOfTheStoppedImage) {
  TestFolder folder;
  EmulatorSettings settings;
  settings.pace = true;
  settings.paced_bytes_per_second = 200000;  // the image in 1.4 s
  EmulatedReader reader(settings);
  // True from 10 percent on, which leaves the emulator about nine tenths of its image still to
  // send when the stop comes.
  auto mid_transfer = [](const ReadingReport& r) { return r.status_text == kStatusLoading && r.progress >= 10; };
  std::atomic<bool> stop{false};
  Outcome first = Read(
      folder.path(), {reader.device()},
      [&](const ReadingReport& r) {
        if (mid_transfer(r)) stop = true;
      },
      &stop);
  ASSERT_EQ(first.end, ReadingEnd::kStopped);

  Outcome again = Read(folder.path(), {reader.device()});
  ASSERT_EQ(again.end, ReadingEnd::kCompleted) << again.last().status_text;
  EXPECT_EQ(WorkingCopy(folder), Bytes(SealedTestImage()));
  // One request from the stopped reading and one from this one: the wait for silence sends none of
  // its own.
  EXPECT_EQ(reader.emulator().RequestsSeen(), 2);
  const std::vector<int> waiting = ProgressWhile(again, DrainStatus(reader.device()));
  ASSERT_FALSE(waiting.empty());
  // The bar may stand still while waiting but must not go back or reach 100.
  EXPECT_TRUE(std::is_sorted(waiting.begin(), waiting.end()));
  EXPECT_LT(waiting.back(), 100);

  // The flag is still set from the first reading and would stop the next one too.
  stop = false;
  // Stopped in mid-transfer once more, so that the line is busy again for the reading after it.
  Outcome stopping_first = Read(
      folder.path(), {reader.device()},
      [&](const ReadingReport& r) {
        if (mid_transfer(r)) stop = true;
      },
      &stop);
  ASSERT_EQ(stopping_first.end, ReadingEnd::kStopped);
  stop = false;
  Outcome stopped_while_waiting = Read(
      folder.path(), {reader.device()},
      [&](const ReadingReport& r) {
        // The stop is raised by the waiting report itself, so it arrives before the line is quiet.
        if (r.status_text == DrainStatus(reader.device())) stop = true;
      },
      &stop);
  EXPECT_EQ(stopped_while_waiting.end, ReadingEnd::kStopped);
  // Three requests for four readings: the one stopped while waiting never asked for an image.
  EXPECT_EQ(reader.emulator().RequestsSeen(), 3);
}

TEST(Reading, WorkingCopyThatCannotBeCreatedIsReportedWithTheFile) {
  TestFolder folder;
  // The program folder itself does not exist, so the working copy has nowhere to go, while the
  // reader is in order.
  std::filesystem::path missing = folder.path() / "gone";
  EmulatedReader reader({});
  Outcome run = Read(missing, {reader.device()});

  EXPECT_EQ(run.end, ReadingEnd::kCannotStore);
  EXPECT_THAT(run.last().status_text, StartsWith("Невозможно создать файл. Доступ к диску запрещен."));
  // The message names the full path, so the user can see which folder is at fault.
  EXPECT_THAT(run.last().status_text, HasSubstr(Quoted(WorkingCopyPath(missing))));
  EXPECT_EQ(run.last().progress, 0);
  EXPECT_TRUE(run.last().release_controls);
  EXPECT_FALSE(run.last().image_stored);
}

// Where the user presses stop: while the port is being tried, or in the middle
// of the image. Either way the port gets its own line back and nothing is stored.
struct StopPoint {
  const char* name;
  // Asked about every report; the first one it accepts raises the stop flag.
  std::function<bool(const ReadingReport&)> when;
};

class Stopping : public ::testing::TestWithParam<StopPoint> {};

TEST_P(Stopping, StoppedReadingRestoresThePortAndStoresNothing) {
  TestFolder folder;
  EmulatedReader reader({});
  // Taken before the reading opens the port, for the comparison at the end.
  speed_t own_speed = LineSpeed(reader.device());
  std::atomic<bool> stop{false};
  Outcome run = Read(
      folder.path(), {reader.device()},
      [&](const ReadingReport& r) {
        if (GetParam().when(r)) stop = true;
      },
      &stop);

  EXPECT_EQ(run.end, ReadingEnd::kStopped);
  EXPECT_EQ(run.last().status_text, "Чтение прервано.");
  EXPECT_EQ(run.last().progress, 0);
  EXPECT_TRUE(run.last().release_controls);
  EXPECT_FALSE(run.last().image_stored);
  // The folder was empty at the start, so a file here could only come from the stopped reading.
  EXPECT_FALSE(std::filesystem::exists(WorkingCopyPath(folder.path())));
  EXPECT_EQ(LineSpeed(reader.device()), own_speed);
}

INSTANTIATE_TEST_SUITE_P(
    Points, Stopping,
    ::testing::Values(StopPoint{"WhileSearching",
                                [](const ReadingReport& r) { return r.status_text.starts_with("Поиск"); }},
                      StopPoint{"MidTransfer",
                                [](const ReadingReport& r) {
                                  // Each percent is reported once, so this matches a single
                                  // report, well inside the image.
                                  return r.status_text == "Загрузка данных из ПКД-8..." && r.progress == 40;
                                }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Reading, PortsThatCouldNotBeOpenedAreNamedAfterNotConnected) {
  TestFolder folder;
  EmulatedReader denied({});
  EmulatedReader held({});
  int holder = ::open(held.device().c_str(), O_RDWR | O_NOCTTY);
  // A flock belongs to the open file, not to the process, so the session's own open of the same
  // device meets this lock even within one process.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  TtyControl control;
  // Refuses one path and passes the others to the real open. A refusal by file mode would not work
  // for a test run as root.
  control.open_device = [&](const std::string& path, int flags) {
    if (path != denied.device()) return ::open(path.c_str(), flags);
    // Set as open() does it, errno first and then -1, since the reason is taken from errno.
    errno = EACCES;
    return -1;
  };
  PosixPortOpener opener(control);
  Outcome run = Read(folder.path(), {denied.device(), held.device()}, {}, nullptr, &opener);
  ::close(holder);

  EXPECT_EQ(run.end, ReadingEnd::kNoReader);
  // The reasons follow the plain "not connected" text, each naming its own port.
  EXPECT_THAT(run.last().status_text,
              StartsWith("ПКД-8 не подключено. Нет доступа к порту " + Quoted(denied.device())));
  EXPECT_THAT(run.last().status_text, HasSubstr("Порт " + Quoted(held.device()) + " занят другой программой"));
  EXPECT_TRUE(run.last().release_controls);
  // One refused port is enough to set this, even though the other failed for another reason.
  EXPECT_TRUE(run.last().access_denied);
}

}  // namespace
}  // namespace zorvel
