// zorvel-reader-emulator: a ПКД-8 reader on a pseudo-terminal. Prints the
// device to give to "zorvel-cli read --port" (or to the "Порт" setting) and
// serves readings until interrupted.
#include <signal.h>

#include <atomic>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dump/dump_format.h"
#include "reader_emulator.h"

namespace {

std::atomic<bool> g_stop{false};  // set by SIGINT/SIGTERM; the only thing a handler may touch

// Storing a flag is all that is done here; the cleanup waits until Serve sees the flag and returns
// to main.
void OnSignal(int) { g_stop.store(true); }

// The three %zu fields are filled in the order they appear in the text. The other defaults shown
// (0xA0, 0x55, 100, 600) are typed into the text and must be kept in step with EmulatorSettings
// and ApplyFault.
void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "Использование: zorvel-reader-emulator ДАМП [ПАРАМЕТРЫ]\n"
               "Эмулятор считывателя ПКД-8 на псевдотерминале: на запрос отдает первые %zu байт файла ДАМП.\n\n"
               "  --link ПУТЬ       создать символьную ссылку ПУТЬ на устройство\n"
               "  --pace            передавать со скоростью линии (115200 бод, 12 бит на байт)\n"
               "  --fault РЕЖИМ     неисправность: none, no-answer, wrong-reply, stale, short, long,\n"
               "                    bad-checksum, pause, hang-up\n"
               "  --reply-byte N    ответ на опрос (по умолчанию 0xA0; для wrong-reply 0x55)\n"
               "  --stale N         посторонние байты до опроса (для stale 100)\n"
               "  --length N        длина передачи (для short %zu, для long %zu)\n"
               "  --pause-at N      пауза перед байтом N (для pause и hang-up середина образа)\n"
               "  --pause-ms N      длительность паузы, мс (по умолчанию 600)\n"
               "  --hang-up-at N    обрыв линии перед байтом N\n",
               zorvel::kDumpImageSize, zorvel::kDumpImageSize - 1, zorvel::kDumpImageSize + 1);
}

// Accepts decimal or 0x-prefixed hexadecimal: "0xA0" gives 160. A sign, a space, a bare "0x" or a
// value too large for size_t is refused.
bool ParseNumber(std::string_view text, std::size_t& out) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  // The end check makes the whole text count: "12k" parses as 12 but stops before the "k" and is
  // refused.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Turns a fault name into changes of single settings; an unknown name returns false and changes
// nothing. Options apply in command-line order, so "--fault short --length 10" sends 10 bytes
// while the reverse order ends with the length of the short fault. "none" does not undo an earlier
// fault.
bool ApplyFault(std::string_view fault, zorvel::EmulatorSettings& s) {
  constexpr std::size_t kMiddle = zorvel::kDumpImageSize / 2;
  if (fault == "none") return true;
  if (fault == "no-answer")
    s.reply.reset();
  else if (fault == "wrong-reply")
    s.reply = 0x55;
  else if (fault == "stale")
    s.stale_bytes = 100;
  else if (fault == "short")
    s.transfer_length = zorvel::kDumpImageSize - 1;
  else if (fault == "long")
    s.transfer_length = zorvel::kDumpImageSize + 1;
  else if (fault == "bad-checksum")
    s.corrupt_checksum = true;
  else if (fault == "pause")
    s.pause_at = kMiddle;
  else if (fault == "hang-up")
    s.hang_up_at = kMiddle;
  else
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the user's locale so that system error texts can come in the user's language.
  std::setlocale(LC_ALL, "");
  // The views point into argv, which lasts as long as the process, so nothing is copied.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintUsage(stderr);
    return 2;
  }
  zorvel::EmulatorSettings settings;
  std::string dump, link;
  // A string_view need not end in a zero byte, hence the explicit length in %.*s. The returned 2
  // is the exit code for a bad command line; failures after parsing exit with 1.
  auto fail = [](const char* what, std::string_view value) {
    std::fprintf(stderr, "zorvel-reader-emulator: %s: \"%.*s\"\n", what, static_cast<int>(value.size()), value.data());
    return 2;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    // Must be handled before the value is fetched below, because this option takes none.
    if (a == "--pace") {
      settings.pace = true;
      continue;
    }
    // Whatever does not begin with two dashes is the dump path, and only one is accepted.
    if (!a.starts_with("--")) {
      if (!dump.empty()) return fail("лишний параметр", a);
      dump = a;
      continue;
    }
    if (i + 1 >= args.size()) return fail("нет значения параметра", a);
    // Takes the next argument whatever it looks like and moves i past it.
    std::string_view v = args[++i];
    // Filled by the ParseNumber condition in the chain below, so the branches after that condition
    // can rely on it. --link and --fault come before it because their values are no numbers.
    std::size_t n = 0;
    if (a == "--link")
      link = v;
    else if (a == "--fault") {
      if (!ApplyFault(v, settings)) return fail("неизвестный режим", v);
    } else if (!ParseNumber(v, n))
      return fail("не число", v);
    else if (a == "--reply-byte") {
      if (n > 0xFF) return fail("не байт", v);
      // Also brings back a reply that an earlier "--fault no-answer" removed.
      settings.reply = static_cast<std::uint8_t>(n);
    } else if (a == "--stale")
      settings.stale_bytes = n;
    else if (a == "--length")
      settings.transfer_length = n;
    else if (a == "--pause-at")
      settings.pause_at = n;
    else if (a == "--pause-ms")
      settings.pause = std::chrono::milliseconds(n);
    else if (a == "--hang-up-at")
      settings.hang_up_at = n;
    else
      return fail("неизвестный параметр", a);
  }
  if (dump.empty()) {
    PrintUsage(stderr);
    return 2;
  }

  auto image = zorvel::LoadEmulatorImage(dump);
  if (!image) {
    std::fprintf(stderr, "zorvel-reader-emulator: %s\n", image.error().message.c_str());
    return 1;
  }
  settings.image = std::move(*image);
  auto emulator = zorvel::ReaderEmulator::Create(std::move(settings));
  if (!emulator) {
    std::fprintf(stderr, "zorvel-reader-emulator: %s\n", emulator.error().message.c_str());
    return 1;
  }

  struct sigaction action {};
  action.sa_handler = OnSignal;
  // Installed before the link is created and the device is printed, so an interrupt from here on
  // still passes through the link removal at the end. If it comes before Serve, the flag is
  // already set and the serving loop does not start.
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  const std::string& device = (*emulator)->DevicePath();
  if (!link.empty()) {
    std::error_code ec;
    // Replaces a link left by an earlier run, even a dangling one, since is_symlink does not
    // follow it. An ordinary file of that name is kept, and create_symlink then reports the error.
    if (std::filesystem::is_symlink(link, ec)) std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(device, link, ec);
    if (ec) {
      std::fprintf(stderr, "zorvel-reader-emulator: не удалось создать ссылку \"%s\": %s\n", link.c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  // Printed only after the link exists, so a script waiting for this line can open either path.
  std::printf("%s\n", device.c_str());
  // Output to a pipe is buffered in full; without the flush a waiting program would not see the
  // path while Serve runs.
  std::fflush(stdout);

  (*emulator)->Serve(g_stop);

  // Reached after a signal and also after a simulated hang-up, as both make Serve return.
  if (!link.empty()) {
    std::error_code ec;
    std::filesystem::remove(link, ec);
  }
  return 0;
}
