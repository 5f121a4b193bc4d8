/*
 * Plays the device end of a serial line on a pseudo-terminal. Create opens both ends and must
 * succeed before Serve, which sends the stale bytes once and then polls the master for one-byte
 * commands. A probe is answered with the reply byte; a request runs Stream to its end on the same
 * thread, so later commands wait until it returns. Outgoing bytes pass through WriteAll, which
 * watches the stop flag. HangUp sets both descriptors to -1, which is how the loops learn that the
 * line is gone, and the atomic counters let another thread follow the progress.
 */
#include "reader_emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "base/file_io.h"
#include "dump/dump_format.h"

namespace zorvel {
namespace {

constexpr std::uint8_t kProbe = 0x08;
constexpr std::uint8_t kRequest = 0x02;
constexpr std::size_t kChunk = 4096;
constexpr std::size_t kPacedChunk = 96;  // 10 ms of the real line

// Reads errno, so it has to be called before anything else can overwrite it.
std::string SystemError() { return std::strerror(errno); }

}  // namespace

Result<std::vector<std::uint8_t>> LoadEmulatorImage(const std::filesystem::path& dump) {
  // Asks for one image length only, so a longer dump is cut to its beginning.
  Result<std::string> bytes = ReadFileRange(dump, 0, kDumpImageSize);
  if (!bytes) return bytes.error();
  if (bytes->size() < kDumpImageSize) {
    return Error{"Файл " + Quoted(dump) + " короче образа регистратора (" + std::to_string(bytes->size()) + " из " +
                 std::to_string(kDumpImageSize) + " байт)"};
  }
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

Result<std::unique_ptr<ReaderEmulator>> ReaderEmulator::Create(EmulatorSettings settings) {
  // The constructor is private, so make_unique cannot be used. From here the object owns the
  // descriptors, and each early return closes what was opened through the destructor.
  std::unique_ptr<ReaderEmulator> emulator(new ReaderEmulator(std::move(settings)));
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return Error{"Не удалось создать псевдотерминал: " + SystemError()};
  emulator->master_ = master;
  char name[128];
  // The slave can be opened only after grantpt and unlockpt; the path is fetched here for that
  // open.
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
    return Error{"Не удалось подготовить псевдотерминал: " + SystemError()};
  }
  emulator->device_ = name;
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of this process.
  emulator->slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (emulator->slave_ < 0) return Error{"Не удалось открыть " + Quoted(name) + ": " + SystemError()};
  // Raw from the start: a cooked line would echo the stale bytes back to us and
  // mangle the image before the client sets its own line.
  termios t{};
  ::tcgetattr(emulator->slave_, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(emulator->slave_, TCSANOW, &t);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  return emulator;
}

ReaderEmulator::~ReaderEmulator() { HangUp(); }

void ReaderEmulator::HangUp() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  // The -1 makes a second call do nothing, so the destructor can follow a simulated hang-up
  // without closing the descriptors twice.
  slave_ = master_ = -1;
}

// Sends everything or returns false on stop, on a closed line or on a write error; part of the
// data may have gone out by then.
bool ReaderEmulator::WriteAll(const std::uint8_t* data, std::size_t size, const std::atomic<bool>& stop) {
  while (size > 0) {
    if (stop.load() || master_ < 0) return false;
    // The master is non-blocking, so a full terminal buffer gives EAGAIN or a short count instead
    // of blocking past the stop flag.
    ssize_t n = ::write(master_, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    // The client is not reading (yet); wait, but keep an ear on the stop flag.
    pollfd p{master_, POLLOUT, 0};
    ::poll(&p, 1, 50);
  }
  return true;
}

void ReaderEmulator::Stream(const std::atomic<bool>& stop) {
  const std::vector<std::uint8_t>& image = settings_.image;
  const std::size_t length = settings_.transfer_length.value_or(image.size());
  const auto start = std::chrono::steady_clock::now();
  // Time spent in the pause, added to the schedule below; otherwise a paced transfer would rush
  // afterwards to catch up.
  auto pause_debt = std::chrono::steady_clock::duration::zero();
  std::vector<std::uint8_t> chunk;
  std::size_t sent = 0;
  while (sent < length) {
    // Equality is enough because the chunk ends below are cut at this offset. An offset at or past
    // the length is never reached, and at a shared offset the hang-up wins over the pause.
    if (sent == settings_.hang_up_at) {
      HangUp();
      return;
    }
    if (sent == settings_.pause_at) {
      auto pause_start = std::chrono::steady_clock::now();
      while (!stop.load() && std::chrono::steady_clock::now() - pause_start < settings_.pause) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      pause_debt += std::chrono::steady_clock::now() - pause_start;
    }
    std::size_t end = std::min(length, sent + (settings_.pace ? kPacedChunk : kChunk));
    // With pause_at 5000 and sent 4096, the chunk ends at 5000 instead of 8192 and the next round
    // pauses. Once sent equals the offset it no longer limits the chunk, so the transfer moves on.
    if (settings_.pause_at > sent) end = std::min(end, settings_.pause_at);
    if (settings_.hang_up_at > sent) end = std::min(end, settings_.hang_up_at);
    // Zero-filled first, so bytes past the end of the image go out as 0x00 when transfer_length is
    // longer.
    chunk.assign(end - sent, 0);
    for (std::size_t i = sent; i < end && i < image.size(); ++i) chunk[i - sent] = image[i];
    // Alters byte 100 of the transfer in whichever chunk holds it: index 100 in a first chunk of
    // 4096, or index 4 in the paced chunk 96 to 191.
    if (settings_.corrupt_checksum && sent <= 100 && 100 < end) chunk[100 - sent] ^= 0xFF;
    // The due time is counted from the start, not from the last chunk, so small delays do not add
    // up: at 9600 bytes a second, the chunk at offset 960 is due after 100 ms plus any pause.
    if (settings_.pace) {
      auto due = start + pause_debt +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(static_cast<double>(sent) / settings_.paced_bytes_per_second));
      while (!stop.load() && std::chrono::steady_clock::now() < due) {
        // Sleeps at most 50 ms at a time so that the stop flag is noticed soon.
        std::this_thread::sleep_until(std::min(due, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
      }
    }
    if (!WriteAll(chunk.data(), chunk.size(), stop)) return;
    sent = end;
    // Counts the current transfer only; a new request starts again from its first chunk.
    streamed_.store(sent);
  }
}

void ReaderEmulator::Serve(const std::atomic<bool>& stop) {
  if (settings_.stale_bytes > 0) {
    std::vector<std::uint8_t> stale(settings_.stale_bytes);
    // Bytes a line picks up as noise; none of them is a reply the client waits for.
    for (std::size_t i = 0; i < stale.size(); ++i) stale[i] = static_cast<std::uint8_t>(0x30 + i % 10);
    if (!WriteAll(stale.data(), stale.size(), stop)) return;
  }
  std::uint8_t buffer[256];
  while (!stop.load() && master_ >= 0) {
    pollfd p{master_, POLLIN, 0};
    // The timeout lets the loop look at the stop flag while the client is silent.
    if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN)) continue;
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) continue;
    // One read may hold several commands. master_ is tested again because Stream can hang up in
    // the middle of the buffer.
    for (ssize_t i = 0; i < n && master_ >= 0; ++i) {
      // Without a reply, requests are ignored as well as probes, and neither is counted.
      if (!settings_.reply) continue;  // a dead device
      if (buffer[i] == kProbe) {
        // Counted before the answer is sent, so a client that has received the reply already finds
        // the probe in the count.
        ++probes_;
        WriteAll(&*settings_.reply, 1, stop);
      } else if (buffer[i] == kRequest) {
        ++requests_;
        Stream(stop);
      }
    }
  }
}

}  // namespace zorvel
