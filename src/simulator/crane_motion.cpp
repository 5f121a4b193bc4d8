#include "simulator/crane_motion.h"

#include <algorithm>
#include <cmath>

namespace zorvel::sim {
namespace {

// Boom angle in 0.1 degree from boom length and radius. Only the four basic
// operations and a square root, whose results IEEE fixes, so the same
// seed gives the same bytes with any maths library (atan approximated to
// within 0.3 degree).
int BoomAngle(int boom, int radius) {
  long long h2 = static_cast<long long>(boom) * boom - static_cast<long long>(radius) * radius;
  auto h = static_cast<long long>(std::sqrt(static_cast<double>(h2)));  // sqrt is exactly rounded
  while (h * h > h2) --h;
  while ((h + 1) * (h + 1) <= h2) ++h;
  const double z = static_cast<double>(h) / radius;  // tangent of the angle
  auto atan01 = [](double x) { return x * (0.785398163397448 + 0.273 * (1 - x)); };
  const double rad = z <= 1 ? atan01(z) : 1.5707963267949 - atan01(1 / z);
  return static_cast<int>(rad * 572.957795130823 + 0.5);
}

}  // namespace

Lift DrawLift(Prng& rng, int capacity_ct, bool overload) {
  Lift l{};
  l.boom_cm = rng.Int(970, 2170);
  l.radius_cm = rng.Int(300, l.boom_cm - 50);
  l.angle_dd = BoomAngle(l.boom_cm, l.radius_cm);
  // The load chart of a jib crane falls roughly as the inverse of the radius.
  l.rated_ct = std::min(capacity_ct, capacity_ct * 320 / l.radius_cm);
  l.percent = overload ? rng.Int(101, 135) : rng.Int(5, 98);
  l.load_ct = l.rated_ct * l.percent / 100;
  l.wind_dms = rng.Int(0, 150);
  return l;
}

}  // namespace zorvel::sim
