#pragma once
// What the ПКД-8 reader's firmware fixes: line, command bytes, reply, limits and
// the waits of the exchange. The reader answers a probe byte and, on request,
// streams the recorder image with no framing; silence ends the stream.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "acquisition/serial_link.h"

namespace zorvel {

inline constexpr std::uint8_t kPresenceProbe = 0x08;  // computer to reader
inline constexpr std::uint8_t kPresenceReply = 0xA0;  // reader to computer
inline constexpr std::uint8_t kImageRequest = 0x02;   // computer to reader

// 115200 baud, 8 data bits, even parity, 2 stop bits, no flow control, DTR and RTS off.
inline constexpr LineSettings kReaderLine{115200, 8, Parity::kEven, 2, false, false};

struct ReaderTiming {
  std::chrono::milliseconds settle{300};            // after a port is set up, before the probe
  std::chrono::milliseconds before_request{200};    // after the transfer timeouts are set
  std::chrono::milliseconds search_read{100};       // a one-byte read gives up while searching
  std::chrono::milliseconds transfer_silence{400};  // this much silence ends the transfer
  std::chrono::milliseconds write{100};             // a one-byte write gives up
  // What the reader still sends of a stopped reading is read off before the
  // probe, until the line is quiet this long (the silence that ends a
  // transfer) or the limit passes (a whole image takes 28 s at the line rate).
  std::chrono::milliseconds drain_quiet{400};
  std::chrono::milliseconds drain_limit{40000};
};

}  // namespace zorvel
