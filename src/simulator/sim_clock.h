#pragma once
// Recorder clock arithmetic: a moment is whole seconds since 01.01.2000 00:00,
// local time without zones, as the recorder's clock keeps it.
#include <cstdint>

#include "base/local_time.h"

namespace zorvel::sim {

using Moment = std::int64_t;

inline constexpr Moment kMinute = 60;
inline constexpr Moment kHour = 3600;
inline constexpr Moment kDay = 86400;

Moment ToMoment(const LocalDateTime& t);
LocalDateTime FromMoment(Moment m);

}  // namespace zorvel::sim
