#pragma once
// The window's mode is its state (window_state.h); the old name stays for
// code that only asks whether the window is browsing.
#include "gui/window_state.h"

namespace zorvel {

using WindowMode = WindowState;

}  // namespace zorvel
