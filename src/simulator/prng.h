#pragma once
// The simulator's only source of chance. Its output is fixed by the algorithm
// (splitmix64), not by a library, so a seed gives the same dump everywhere.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorvel::sim {

class Prng {
 public:
  explicit Prng(std::uint64_t seed) : state_(seed) {}

  // An independent stream for one part of the dump, so that the parts do not
  // shift each other when one of them draws more numbers.
  Prng Fork(std::string_view part) const {
    std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
    for (char c : part) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return Prng(state_ ^ h);
  }

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // Uniform in [lo, hi], both included. The slight modulo bias is irrelevant here.
  std::int64_t Range(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  int Int(int lo, int hi) { return static_cast<int>(Range(lo, hi)); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Next() >> 56); }
  // True with a probability of per_mille / 1000.
  bool Chance(int per_mille) { return Range(0, 999) < per_mille; }

  template <class T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<std::size_t>(Range(0, static_cast<std::int64_t>(N) - 1))];
  }

 private:
  std::uint64_t state_;
};

}  // namespace zorvel::sim
