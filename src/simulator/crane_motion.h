#pragma once
// One lift of the crane as its limiter sees it, in the recorder's units.
#include "simulator/prng.h"

namespace zorvel::sim {

struct Lift {
  int boom_cm;    // boom length
  int radius_cm;  // working radius, never above the boom length
  int angle_dd;   // boom angle, 0.1 degree
  int rated_ct;   // rated load at this radius, 0.01 t
  int load_ct;    // load on the hook, 0.01 t
  int percent;    // load as per cent of rated
  int wind_dms;   // wind speed, 0.1 m/s
};

// A lift of a crane rated `capacity_ct` at short radius; `overload` draws a
// load above the rated one (101..135 %).
Lift DrawLift(Prng& rng, int capacity_ct, bool overload);

}  // namespace zorvel::sim
