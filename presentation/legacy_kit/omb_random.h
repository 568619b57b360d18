#pragma once
// The kit's seeded random numbers (the C runtime's linear congruential step), its device bucket
// index and the per-device staggered activation of features; OmbTool's mesh family is in omb_mesh.h.
#include <cstdint>
#include <functional>
#include <string>

#include "presentation/legacy_kit/omb_mesh.h"
#include "presentation/widgets/ombtool.h"

namespace OmbCommon {

// The texture family (CreateDummyTexture, GetScreenPixelSize, MergeTexture2D,
// ConvertToNonTransparent, UIntToColor, ColorToUInt) is the core module's, under this name too.
class OmbTool : public OmbToolMeshes, public ZarnModule::Core::OmbTool {
 public:
  static bool UseSeed();
  static void SetUseSeed(bool use);  // the state is left as it is
  static int32_t Seed();
  static void SetSeed(int32_t seed);  // also turns seeding on
  // [min, max): seeded when seeding is on, else the engine's random; max when min equals max.
  static int32_t Rand(int32_t min, int32_t max);
  static int32_t MS_Rand(int32_t& seed);
  // Calls action for every index of [beginIndex, endIndex] in random order until it returns false.
  static void ExecuteForEachRandomIndex(int32_t beginIndex, int32_t endIndex, const std::function<bool(int32_t)>& action);
  // The sum of the vendor id's ASCII codes, modulo max (the sum itself when max is 0).
  static int32_t GetUniqueIndex(int32_t max);
};

}  // namespace OmbCommon

namespace Ombrix {

class MSRandom {
 public:
  MSRandom();  // seeded with the current Unix time in whole seconds
  explicit MSRandom(int64_t seed) : seed(seed) {}
  int32_t Next();
  int32_t Next(int32_t max);
  int32_t Next(int32_t min, int32_t max);
  int64_t RandomTable();

  int64_t seed;
};

}  // namespace Ombrix

// Staggers a feature's activation per device: a fresh install sees it at once, an existing
// device 0 to days - 1 days after its first ask. Dates are kept as "yyyy-MM-dd HH:mm:ss" in the
// invariant culture, the form the platform context writes "installed" in.
class IncrementalUpdate {
 public:
  static bool IsActive(const std::string& id, int32_t days);
  static int32_t GetSeedIdx(int32_t index);
};
