// What a reading leaves in the trace for support: enough to tell the ways a
// reading ends apart (ports, reply, sizes, checksum, where the image went),
// and nothing of the recorder's memory: a real dump's passport read through
// the emulator must not appear in it, at the most detailed level either.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/finish_reading.h"
#include "acquisition/reader_session.h"
#include "base/cp1251.h"
#include "base/file_io.h"
#include "base/trace_log.h"
#include "base/utf8_path.h"
#include "emulated_reader.h"
#include "sample_dumps.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A bundled dump as the reader would send it: its recorder memory, sealed.
std::vector<std::uint8_t> ImageOfSample() {
  for (const std::filesystem::path& dump : test::SampleDumps()) {
    // Samples of other extensions are passed over, and so is a .pkd that does not load, so the
    // result is the first loadable .pkd in the order of SampleDumps.
    if (dump.extension() != ".pkd") continue;
    Result<std::vector<std::uint8_t>> image = LoadEmulatorImage(dump);
    if (!image) continue;
    // The sum is set here so that the image passes the reader's check as it stands. The Completed
    // case expects "совпадает", and ChecksumFailed has to ask for corrupt_checksum to get the
    // opposite.
    SealTransferChecksum(*image);
    return *image;
  }
  // ADD_FAILURE marks the test failed but does not leave the function, and an ASSERT cannot be
  // used in one that returns a value. A blank image of full size is therefore still returned to
  // the caller.
  ADD_FAILURE() << "no .pkd among the samples";
  return std::vector<std::uint8_t>(kDumpImageSize);
}

// The passport texts a reading of `image` shows, longer than a word of the
// trace's own could match by chance.
std::vector<std::string> PassportTexts(const std::vector<std::uint8_t>& image) {
  // The texts come from the same image the emulator will send, so what is searched for is what
  // this reading would really reveal.
  const FinishedReading finished = FinishReadingOf(image);
  std::vector<std::string> texts;
  for (std::size_t i = 1; i < 16; ++i) {
    // The length is in bytes of UTF-8: two Cyrillic letters already make 4 and are kept, while a
    // three-digit number is dropped.
    if (finished.fields[i].size() >= 4) texts.push_back(finished.fields[i]);
  }
  return texts;
}

// Whether `text` holds `field`. The trace's own numbers (process id, the
// test folder's random name, rates and times) may hold the digits of a
// passport number (a year, a serial) by chance: a number counts only where
// it stands alone, not inside a longer one.
bool Holds(const std::string& text, const std::string& field) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // A field with even one character that is not a digit counts wherever it is found, since such a
  // text hardly turns up by chance.
  if (!std::all_of(field.begin(), field.end(), digit)) return text.find(field) != std::string::npos;
  // The search goes on one byte after each rejected match. For "2023" in "120232 2023" the match
  // at 1 has digits on both sides and is skipped; the one at 7 has a space before it and the end
  // of the text after it, so the answer is true.
  for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + 1)) {
    const bool after_digit = at > 0 && digit(text[at - 1]);
    const bool before_digit = at + field.size() < text.size() && digit(text[at + field.size()]);
    if (!after_digit && !before_digit) return true;
  }
  return false;
}

// One way a reading can end: what to change in the emulator or the program folder, and what the
// trace must then say.
struct Ending {
  const char* name;
  // Called after the image is put into the settings, so it changes just what the ending is about
  // and may leave everything as it is.
  std::function<void(EmulatorSettings&)> make;
  bool store_nowhere;  // the program folder does not exist
  // Holds the level and the source as well as the words, so a failure logged as INFO would not
  // match.
  const char* final_line;
  std::vector<const char*> also;
};

class ReadingTrace : public ::testing::TestWithParam<Ending> {};

TEST_P(ReadingTrace, TellsHowTheReadingWentAndNothingOfThePassport) {
  const Ending& ending = GetParam();
  const std::vector<std::uint8_t> image = ImageOfSample();
  const std::vector<std::string> passport = PassportTexts(image);
  // With no texts to look for, the loop at the end would pass without checking anything.
  ASSERT_GE(passport.size(), 3u) << "the sample's passport should give texts to look for";

  TestFolder folder;
  EmulatorSettings settings;
  settings.image = image;
  ending.make(settings);
  EmulatedReader reader(settings);

  TraceFileOptions trace_options;
  trace_options.path = folder.path() / "trace" / kTraceFileName;
  // The most detailed level writes the most about the transfer, so it is the hardest test for the
  // passport's absence; the "DETAIL" lines of the Completed case need it too.
  trace_options.level = TraceLevel::kVerbose;
  TraceFile trace(trace_options);
  ReadingOptions options;
  // Only the place for the image goes missing. The trace has its own path under the existing
  // folder, so it can still be read when the image cannot be stored.
  options.program_folder = ending.store_nowhere ? folder.path() / "missing" : folder.path();
  // The absent port stands first, so the session has to note the failed opening and go on to the
  // emulator; both ports are looked for in the trace below.
  options.ports = {PathToUtf8(folder.path() / "no-such-port"), reader.device()};
  options.timing = FastTiming();
  options.trace = &trace;
  ReaderSession(options, {}).Run();

  // The trace object is still alive here, so the lines must already have reached the file without
  // waiting for it to be closed.
  ReadOutcome log = ReadWholeFile(trace_options.path);
  ASSERT_TRUE(log.ok);
  const std::string& text = log.bytes;
  EXPECT_THAT(text, HasSubstr(reader.device()));
  EXPECT_THAT(text, HasSubstr("no-such-port: не открыт (нет такого устройства)"));
  EXPECT_THAT(text, HasSubstr(ending.final_line));
  for (const char* line : ending.also) EXPECT_THAT(text, HasSubstr(line));
  for (const std::string& field : passport) {
    EXPECT_FALSE(Holds(text, field)) << "passport text \"" << field << "\" in the trace";
    // Recorder bytes copied raw into the trace would be in windows-1251, where a Cyrillic text
    // does not match its UTF-8 form, so both encodings are searched.
    EXPECT_FALSE(Holds(text, Utf8ToCp1251Lossy(field))) << "passport bytes of \"" << field << "\" in the trace";
  }
}

// The sizes lie one byte either side of the full image: 270335 bytes is too short, 270337 brings
// an extra byte, and both end in the same final line, so the "also" texts tell them apart.
// CannotStore still expects a matching checksum, which shows that the transfer itself went well.
// The last argument names each case after its Ending; gtest needs these names unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Endings, ReadingTrace,
                         ::testing::Values(Ending{"Completed",
                                                  [](EmulatorSettings&) {},
                                                  false,
                                                  "INFO reader: итог: Чтение данных завершено.",
                                                  {"ответ 0xA0", "это ПКД-8", "принято 270336 байт из 270336",
                                                   "DETAIL reader: блок: ", "совпадает", "образ записан в",
                                                   "DETAIL serial: "}},
                                           Ending{"ChecksumFailed",
                                                  [](EmulatorSettings& s) { s.corrupt_checksum = true; },
                                                  false,
                                                  "ERROR reader: итог: Ошибка контрольной суммы передачи.",
                                                  {"не совпадает", "образ записан в"}},
                                           Ending{"ShortTransfer",
                                                  [](EmulatorSettings& s) { s.transfer_length = kDumpImageSize - 1; },
                                                  false,
                                                  "ERROR reader: итог: Ошибка загрузки данных из ПКД-8.",
                                                  {"принято 270335 байт из 270336"}},
                                           Ending{"LongTransfer",
                                                  [](EmulatorSettings& s) { s.transfer_length = kDumpImageSize + 1; },
                                                  false,
                                                  "ERROR reader: итог: Ошибка загрузки данных из ПКД-8.",
                                                  {"после образа пришли лишние байты"}},
                                           Ending{"LineGone",
                                                  [](EmulatorSettings& s) { s.hang_up_at = 1000; },
                                                  false,
                                                  "ERROR reader: итог: Ошибка загрузки данных из ПКД-8.",
                                                  {"линия оборвана"}},
                                           Ending{"NotTheReader",
                                                  [](EmulatorSettings& s) { s.reply = 0x41; },
                                                  false,
                                                  "ERROR reader: итог: ПКД-8 не подключено.",
                                                  {"ответ 0x41", "не ПКД-8"}},
                                           Ending{"SilentDevice",
                                                  [](EmulatorSettings& s) {
                                                    // An empty reply means no answer at all, unlike
                                                    // NotTheReader, where a wrong byte comes back.
                                                    s.reply.reset();
                                                    // Bytes left over from an earlier transfer must be
                                                    // counted as removed and not taken for an answer.
                                                    s.stale_bytes = 300;
                                                  },
                                                  false,
                                                  "ERROR reader: итог: ПКД-8 не подключено.",
                                                  {"ответа нет за", "снято 300 байт прежней передачи"}},
                                           Ending{"CannotStore",
                                                  [](EmulatorSettings&) {},
                                                  true,
                                                  "ERROR reader: итог: Невозможно создать файл.",
                                                  {"совпадает"}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ReadingTrace, NormalLevelLeavesOutTheBlocksOfTheTransfer) {
  TestFolder folder;
  EmulatedReader reader({});
  TraceFileOptions trace_options;
  trace_options.path = folder.path() / kTraceFileName;
  // The level is left at its default, which is the one under test.
  TraceFile trace(trace_options);
  ReadingOptions options;
  options.program_folder = folder.path();
  options.ports = {reader.device()};
  options.timing = FastTiming();
  options.trace = &trace;
  // A reading that broke off early would also leave a short trace, so the checks below mean
  // something only after a completed one.
  ASSERT_EQ(ReaderSession(options, {}).Run(), ReadingEnd::kCompleted);

  ReadOutcome log = ReadWholeFile(trace_options.path);
  ASSERT_TRUE(log.ok);
  EXPECT_THAT(log.bytes, HasSubstr("принято 270336 байт"));
  EXPECT_THAT(log.bytes, Not(HasSubstr("DETAIL")));
  // A handful of lines, not one per block.
  EXPECT_LT(std::count(log.bytes.begin(), log.bytes.end(), '\n'), 12);
}

}  // namespace
}  // namespace zorvel
