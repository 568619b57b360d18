/*
 * Draws integers and floats from a Mersenne Twister, seeded by OpenSSL unless the caller gives a
 * seed. The static Random methods forward to one generator held by the current world, so they
 * share one sequence and InitState restarts it for all of them.
 */
#include "engine/core/random.h"

#include <openssl/rand.h>

#include <chrono>

#include "engine/core/world.h"

namespace engine {

namespace {

uint32_t SecureSeed() {
  uint32_t seed = 0;
  // When OpenSSL cannot supply bytes, the clock provides the seed.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&seed), sizeof seed) != 1)
    seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return seed;
}

struct SharedRandom {
  RandomGenerator generator;
};

}  // namespace

RandomGenerator::RandomGenerator() : engine_(SecureSeed()) {}

int RandomGenerator::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence the -1: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(max) - 1);
  return static_cast<int>(dist(engine_));
}

float RandomGenerator::Range(float min, float max) {
  // Written as a negation so that a NaN bound also returns min.
  if (!(max > min)) return min;
  float v = min + static_cast<float>(NextDouble()) * (max - min);
  // Float rounding can carry the sum just past max.
  return v > max ? max : v;
}

// 53 random bits; never 1.0.
double RandomGenerator::NextDouble() {
  // Two draws, 27 and 26 bits, in this fixed order; changing it would change the sequence of a
  // given seed.
  const uint32_t a = engine_() >> 5, b = engine_() >> 6;
  return (a * 67108864.0 + b) / 9007199254740992.0;
}

void Random::InitState(uint32_t seed) { Generator().Seed(seed); }
int Random::Range(int min, int max) { return Generator().Range(min, max); }
float Random::Range(float min, float max) { return Generator().Range(min, max); }
float Random::value() { return Generator().value(); }
RandomGenerator& Random::Generator() { return World::Current().Service<SharedRandom>().generator; }

}  // namespace engine
