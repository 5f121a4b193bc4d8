#pragma once
// Recorder clocks are binary-coded decimal, each byte shown as dump/bytes.h
// shows one (AppendBcdText); here they are joined into dates and times.
#include <cstdint>
#include <span>
#include <string>

#include "records/record_fields.h"

namespace zorvel {

// Bytes 0, 1, 2 joined by ".": day, month, two-digit year ("07.11.15").
std::string BcdDateText(std::span<const std::uint8_t, 3> bytes);
// Bytes 2, 1, 0 joined by ":": hours, minutes, seconds ("15:11:07").
std::string BcdTimeText(std::span<const std::uint8_t, 3> bytes);
// Date of bytes 0..2, a space, time of bytes 3..5 ("07.11.15 08:45:30").
std::string BcdDateTimeText(std::span<const std::uint8_t, 6> bytes);

// The same of a record's clock fields: "07.11.15", "15:11:07", "07.11.15 08:45:30".
std::string BcdDateText(const BcdDate& date);
std::string BcdTimeText(const BcdTime& time);
std::string BcdDateTimeText(const BcdDateTime& stamp);

}  // namespace zorvel
