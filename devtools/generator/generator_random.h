#pragma once
// The generator's pseudo-random source: SplitMix64, drawn without any standard-library
// distribution, so a seed gives the same levels with every compiler and library. Unseeded it
// starts from the system's entropy source (every run differs).
#include <cstdint>

class GeneratorRandom {
 public:
  GeneratorRandom();
  explicit GeneratorRandom(std::uint64_t seed) : state_(seed) {}

  void Seed(std::uint64_t seed) { state_ = seed; }
  // Uniform in 0 .. under - 1; 0 for a bound of 0 or less.
  int Next(int under);
  std::uint64_t NextU64();

 private:
  std::uint64_t state_;
};
