#pragma once

#include <cstdint>

namespace bldosrt::bench {

// The generator's one source of variety: SplitMix64 from a fixed seed, so that a scale always
// gives the same bytes on every machine (the standard library's distributions differ between
// implementations; these draws do not).
class BenchRandom {
 public:
  explicit BenchRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number from 0 to `count` - 1.
  int Below(int count) { return count <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(count)); }
  // A whole number from `low` to `high`, both included.
  int Between(int low, int high) { return low + Below(high - low + 1); }
  // A real number from 0 up to 1, on a grid of 2^-53.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }
  bool Chance(double probability) { return Unit() < probability; }

 private:
  std::uint64_t state_;
};

}  // namespace bldosrt::bench
