#pragma once
// Per-device bucket numbers, normally distributed random numbers and copies of random generators.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/random.h"

namespace ZarnModule::Utility {

class UserUniqueIndex {
 public:
  // MD5 of the player's vendor id, computed once (per world).
  static const std::array<uint8_t, 16>& HashedVid();
  // The first four hash bytes as a little-endian int, made non-negative, modulo max (0 for a
  // max of 0 or below). The same on every run of one installation.
  static int GetUniqueIndex(int max);
  static int IndexFromHash(const std::array<uint8_t, 16>& hash, int max);
  static std::array<uint8_t, 16> Md5(const std::string& text);
};

class GaussianRandom {
 public:
  static constexpr int RandomTryCount = 500;
  // The generator of this class (one per world).
  static engine::RandomGenerator& Rand();
  // One standard normal value (Box-Muller, sine branch).
  static double NextNormal();
  static double Next(double mean, double stdDeviation);
  // The first of up to 500 draws strictly between min and max; mean when none is.
  static double NextClamped(double mean, double stdDeviation, double min, double max);
};

class RandomExtension {
 public:
  // An independent generator in the same state: both produce the same sequence from now on.
  static engine::RandomGenerator DeepClone(const engine::RandomGenerator& random) { return random; }
};

}  // namespace ZarnModule::Utility
