// A small seeded generator whose sequence is the same on every platform and compiler, so a
// seed names the same board in the native tests and in the Windows program.
#pragma once

#include <cstdint>
#include <utility>

namespace lanxi::practice {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  // splitmix64
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, bound) for bound >= 1 (the tiny modulo bias does not matter here).
  int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

  template <typename It>
  void Shuffle(It first, It last) {
    for (auto n = last - first; n > 1; --n) {
      std::swap(first[n - 1], first[Below(static_cast<int>(n))]);
    }
  }

 private:
  std::uint64_t state_;
};

}  // namespace lanxi::practice
