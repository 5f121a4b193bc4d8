#pragma once
// How a long task tells its caller where it is.
#include <functional>
#include <string_view>

namespace zorvel {

// Called for every status or progress change: status text, progress 0..100.
using ProgressCallback = std::function<void(std::string_view status, int progress)>;

}  // namespace zorvel
