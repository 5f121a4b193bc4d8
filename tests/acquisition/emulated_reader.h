#pragma once
// A reader emulator serving on its own thread for the length of a test, and
// the images and timings the protocol tests share.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/reader_protocol.h"
#include "dump/dump_format.h"
#include "dump/transfer_checksum.h"
#include "gtest/gtest.h"
#include "reader_emulator.h"

namespace zorvel {

// Every byte value many times over, with a correct transfer checksum.
inline std::vector<std::uint8_t> SealedTestImage() {
  std::vector<std::uint8_t> image(kDumpImageSize);
  std::uint32_t x = 12345;
  for (std::uint8_t& b : image) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  SealTransferChecksum(image);
  return image;
}

// Short fixed waits; the silence that ends a transfer stays long enough that a
// busy machine does not cut a stream short.
inline ReaderTiming FastTiming() {
  ReaderTiming t;
  t.settle = std::chrono::milliseconds(5);
  t.before_request = std::chrono::milliseconds(5);
  t.search_read = std::chrono::milliseconds(100);
  t.transfer_silence = std::chrono::milliseconds(250);
  return t;
}

class EmulatedReader {
 public:
  explicit EmulatedReader(EmulatorSettings settings) {
    if (settings.image.empty()) settings.image = SealedTestImage();
    auto created = ReaderEmulator::Create(std::move(settings));
    if (!created) {
      ADD_FAILURE() << created.error().message;
      return;
    }
    emulator_ = std::move(*created);
    thread_ = std::thread([this] { emulator_->Serve(stop_); });
  }
  ~EmulatedReader() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const std::string& device() const { return emulator_->DevicePath(); }
  const ReaderEmulator& emulator() const { return *emulator_; }

 private:
  std::unique_ptr<ReaderEmulator> emulator_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The output speed the line is set to now; B0 when it cannot be read.
inline speed_t LineSpeed(const std::string& device) {
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return B0;
  termios t{};
  speed_t speed = ::tcgetattr(fd, &t) == 0 ? ::cfgetospeed(&t) : B0;
  ::close(fd);
  return speed;
}

}  // namespace zorvel
