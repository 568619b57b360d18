/*
 * Derives a repeatable bucket number from an MD5 hash and draws normally distributed numbers. The
 * cached hash and the generator are services of the current world, so callers in one world share
 * them. NextClamped draws through Next and NextNormal, and each attempt advances the shared
 * generator by two uniform values.
 */
#include "foundation/util/random_helpers.h"

#include <openssl/evp.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/core/world.h"
#include "foundation/startup/profile.h"

namespace ZarnModule::Utility {

namespace {

struct HashedVidState {
  std::optional<std::array<uint8_t, 16>> hash;
};

struct GaussianState {
  engine::RandomGenerator rand;
};

}  // namespace

std::array<uint8_t, 16> UserUniqueIndex::Md5(const std::string& text) {
  std::array<uint8_t, 16> out{};
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), out.data(), &len, EVP_md5(), nullptr);
  return out;
}

const std::array<uint8_t, 16>& UserUniqueIndex::HashedVid() {
  auto& hash = engine::World::Current().Service<HashedVidState>().hash;
  if (!hash) hash = Md5(Ombrix::Profile::VID());
  return *hash;
}

int UserUniqueIndex::GetUniqueIndex(int max) { return IndexFromHash(HashedVid(), max); }

int UserUniqueIndex::IndexFromHash(const std::array<uint8_t, 16>& hash, int max) {
  if (max <= 0) return 0;
  // Bytes are widened to unsigned first, so shifting hash[3] by 24 cannot overflow a signed int.
  // Bytes 01 02 00 00 give 513.
  const auto v = static_cast<int32_t>(static_cast<uint32_t>(hash[0]) | static_cast<uint32_t>(hash[1]) << 8 |
                                      static_cast<uint32_t>(hash[2]) << 16 | static_cast<uint32_t>(hash[3]) << 24);
  // In 64 bits, so that the 32-bit minimum has an absolute value too.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(v));
  // A hash value of -7 with max 5 gives 7 % 5 = 2; the result lies in 0 to max - 1.
  return static_cast<int>(magnitude % max);
}

engine::RandomGenerator& GaussianRandom::Rand() { return engine::World::Current().Service<GaussianState>().rand; }

double GaussianRandom::NextNormal() {
  const double u1 = Rand().NextDouble();
  const double u2 = Rand().NextDouble();
  // For u1 in [0, 1), 1 - u1 lies in (0, 1], which keeps the logarithm finite.
  return std::sqrt(-2.0 * std::log(1.0 - u1)) * std::sin(6.283185307179586 * (1.0 - u2));
}

double GaussianRandom::Next(double mean, double stdDeviation) { return NextNormal() * stdDeviation + mean; }

double GaussianRandom::NextClamped(double mean, double stdDeviation, double min, double max) {
  for (int i = 0; i < RandomTryCount; ++i) {
    const double v = Next(mean, stdDeviation);
    if (v > min && v < max) return v;
  }
  return mean;
}

}  // namespace ZarnModule::Utility
