/*
 * Runs a reader session on the calling thread while a second thread serves an emulated device
 * holding the version's image, then turns the session's outcome into a result.
 */
#include "emulated_reading.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "acquisition/reader_session.h"
#include "dump/transfer_checksum.h"
#include "reader_emulator.h"

namespace zorvel {

DumpImage ImageOfVersion(int version) {
  // Version 0 fills with 0x30 and version 1 with 0x31.
  DumpImage image(kDumpImageSize, static_cast<std::uint8_t>(0x30 + version));
  SealTransferChecksum(image);
  return image;
}

Result<void> ReadWithEmulator(const std::filesystem::path& folder, int version) {
  EmulatorSettings settings;
  settings.image = ImageOfVersion(version);
  auto emulator = ReaderEmulator::Create(settings);
  if (!emulator.ok()) return emulator.error();
  std::atomic<bool> stop{false};
  std::thread serving([&] { (*emulator)->Serve(stop); });
  ReadingOptions options;
  options.program_folder = folder;
  options.ports = {(*emulator)->DevicePath()};
  options.timing.settle = options.timing.before_request = std::chrono::milliseconds(5);
  options.timing.transfer_silence = std::chrono::milliseconds(250);
  std::string last_status;
  bool stored = false;
  ReaderSession reading(options, [&](const ReadingReport& r) {
    last_status = r.status_text;
    // Sticky, unlike the status text: a later report without the flag does not clear it.
    stored = stored || r.image_stored;
  });
  ReadingEnd end = reading.Run();
  // The thread uses stop and emulator by reference, so it is joined before either goes out of
  // scope.
  stop = true;
  serving.join();
  if (end == ReadingEnd::kCompleted && stored) return Ok();
  // An image stored by a reading that did not complete is still an error, marked by this prefix.
  if (stored) return Error{"reported as stored: " + last_status};
  return Error{last_status};
}

}  // namespace zorvel
