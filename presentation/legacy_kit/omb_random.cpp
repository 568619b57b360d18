/*
 * Produces repeatable pseudo-random numbers, reduces the device's vendor id to a small index and
 * uses that index to pick the day a feature turns on. OmbTool keeps its seed in a service of the
 * current world; a seeded draw overwrites it, so Seed returns the running state and SetSeed
 * restarts the sequence. An MSRandom carries its own state and leaves the shared one alone.
 * IncrementalUpdate writes a feature's start date to the preferences on the first ask and compares
 * the stored date with today.
 */
#include "presentation/legacy_kit/omb_random.h"

#include <chrono>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"

namespace OmbCommon {

namespace {
struct RandomState {
  int32_t seed = 0;
  bool useSeed = false;
};
RandomState& S() { return engine::World::Current().Service<RandomState>(); }

// Unsigned arithmetic lets the product wrap without signed overflow. The result is bits 16 to 30,
// so 0 to 32767: from state 0 the new state is 2531011 and the result 38.
int32_t Step(int32_t& state) {
  state = static_cast<int32_t>(static_cast<uint32_t>(state) * 214013u + 2531011u);
  return (state >> 16) & 0x7FFF;
}

int32_t Remainder(int32_t value, int32_t by) { return by == 0 ? value : value % by; }
}  // namespace

bool OmbTool::UseSeed() { return S().useSeed; }
void OmbTool::SetUseSeed(bool use) { S().useSeed = use; }
int32_t OmbTool::Seed() { return S().seed; }
void OmbTool::SetSeed(int32_t seed) {
  S().seed = seed;
  S().useSeed = true;
}

int32_t OmbTool::Rand(int32_t min, int32_t max) {
  auto& s = S();
  if (!s.useSeed) return engine::Random::Range(min, max);
  Ombrix::Diagnostics::Debugger::Assert(max >= min, "OmbTool.Rand - Min can not be larger than the Max.");
  // An empty range returns here without a step, so the sequence does not advance.
  if (max == min) return max;
  // In 64 bits, wrapped back to 32 as the kit's runtime does (max < min may step past INT32_MAX).
  const int64_t span = static_cast<int64_t>(max) - min;
  // The absolute span keeps reversed bounds usable: Rand(5, 2) gives 5 to 7. One step adds at most
  // 32767 to min, however wide the range.
  const int64_t value = min + Step(s.seed) % (span < 0 ? -span : span);
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

int32_t OmbTool::MS_Rand(int32_t& seed) { return Step(seed); }

// The order comes from engine::Random, so SetSeed does not make it repeatable. An index is removed
// before its action runs, so none comes up twice.
void OmbTool::ExecuteForEachRandomIndex(int32_t beginIndex, int32_t endIndex,
                                        const std::function<bool(int32_t)>& action) {
  Ombrix::Diagnostics::Debugger::Assert(
      endIndex >= beginIndex && beginIndex >= 0,
      "ExecuteOfEachRandomIndex - Index bigger than zero. Begin index bigger than end index.");
  std::vector<int32_t> left;
  for (int32_t i = beginIndex; i <= endIndex; ++i) left.push_back(i);
  while (!left.empty()) {
    const auto at = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(left.size())));
    const int32_t index = left[at];
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    if (!action(index)) return;
  }
}

int32_t OmbTool::GetUniqueIndex(int32_t max) {
  int32_t sum = 0;
  // A byte outside ASCII counts as '?', 63. The id "AB" sums to 65 + 66 = 131, which gives 1 for a
  // max of 10.
  for (unsigned char c : Ombrix::Profile::VID()) sum += c < 128 ? c : '?';
  return Remainder(sum, max);
}

}  // namespace OmbCommon

namespace Ombrix {

namespace {
// The result depends on the low 31 bits of the state alone, so a seed that fits 32 bits gives the
// same sequence as the 32-bit step.
int32_t Step(int64_t& state) {
  state = static_cast<int64_t>(static_cast<uint64_t>(state) * 214013u + 2531011u);
  return static_cast<int32_t>((state >> 16) & 0x7FFF);
}
}  // namespace

MSRandom::MSRandom()
    : seed(std::chrono::duration_cast<std::chrono::seconds>(
               engine::World::Current().clock().UtcNow().time_since_epoch())
               .count()) {}

int32_t MSRandom::Next() { return Step(seed); }

int32_t MSRandom::Next(int32_t max) {
  const int32_t out = Step(seed);
  return max == 0 ? out : out % max;
}

int32_t MSRandom::Next(int32_t min, int32_t max) {
  Diagnostics::Debugger::Assert(max >= min, "Ombrix.MSRandom - Min can not be larget than the Max.");
  if (max == min) return min;
  const int32_t span = max - min;
  return min + Step(seed) % (span < 0 ? -span : span);
}

int64_t MSRandom::RandomTable() { return Step(seed); }

}  // namespace Ombrix

namespace {
constexpr const char* kDateForm = "yyyy-MM-dd HH:mm:ss";
}

bool IncrementalUpdate::IsActive(const std::string& id, int32_t days) {
  using foundation::DateTime;
  auto& prefs = engine::World::Current().prefs();
  const DateTime today = DateTime::UtcNow().Date();
  if (!prefs.HasKey(id)) {
    bool fresh = true;
    if (prefs.HasKey("installed")) {
      const auto installed = foundation::ParseExactInvariant(prefs.GetString("installed"), kDateForm);
      // An "installed" value that can't be parsed counts as an existing install.
      fresh = installed && (installed->Date() - today).ticks / DateTime::kTicksPerDay == 0;
    }
    DateTime at = DateTime::Now();
    // With an index sum of 131 and days = 7 the wait is 131 % 7 = 5 days; with days = 0 it is the
    // whole 131.
    if (!fresh) at = at.AddDays(GetSeedIdx(days));
    prefs.SetString(id, foundation::FormatInvariant(at, kDateForm));
  }
  const auto stored = foundation::ParseExactInvariant(prefs.GetString(id), kDateForm);
  if (!stored) return false;  // not written by this routine
  // Both sides are whole dates, so the feature is active from the start of the stored day: due
  // today gives 0, due tomorrow gives 1.
  return (stored->Date() - today).ticks / DateTime::kTicksPerDay <= 0;
}

int32_t IncrementalUpdate::GetSeedIdx(int32_t index) { return OmbCommon::OmbTool::GetUniqueIndex(index); }
