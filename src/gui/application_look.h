#pragma once
// The look the window was designed for: the Fusion style on every platform
// and an 11-pixel interface font, so labels fit their places.
namespace zorvel {

void SetUpApplicationLook();

}  // namespace zorvel
