#include "devtools/generator/generator_random.h"

#include <random>

GeneratorRandom::GeneratorRandom() {
  std::random_device device;
  state_ = (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::uint64_t GeneratorRandom::NextU64() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int GeneratorRandom::Next(int under) {
  if (under <= 0) return 0;
  const auto n = static_cast<std::uint64_t>(under);
  // Draws at or above the largest multiple of n are redrawn, so every value is equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
  std::uint64_t x;
  do x = NextU64();
  while (x >= limit);
  return static_cast<int>(x % n);
}
