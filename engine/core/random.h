#pragma once
// Seedable random numbers. RandomGenerator is a copyable value (a copy continues the same
// sequence); Random is the engine's shared generator, kept per world so each world starts fresh.
#include <cstdint>
#include <random>

namespace engine {

class RandomGenerator {
 public:
  RandomGenerator();  // seeded from the secure source
  explicit RandomGenerator(uint32_t seed) : engine_(seed) {}

  void Seed(uint32_t seed) { engine_.seed(seed); }
  // [min, max); min when max <= min.
  int Range(int min, int max);
  // [min, max] as floats; min when max <= min.
  float Range(float min, float max);
  // [0, 1).
  double NextDouble();
  float value() { return static_cast<float>(NextDouble()); }
  uint32_t NextUInt() { return engine_(); }

  friend bool operator==(const RandomGenerator& a, const RandomGenerator& b) { return a.engine_ == b.engine_; }

 private:
  std::mt19937 engine_;
};

// The engine's shared generator of the current world.
class Random {
 public:
  static void InitState(uint32_t seed);
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
  static RandomGenerator& Generator();
};

}  // namespace engine
