// pipepuzzle-tools random: the kit's seeded numbers, one JSON object a line.
//   random rand SEED MIN MAX COUNT  {"values": [...], "seed": state after}
//   random ms SEED COUNT            {"values": [...], "seed": state after}
//   random unique VID MAX           {"index": N}
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/tools/cli.h"
#include "app/tools/tools.h"
#include "engine/core/world.h"
#include "foundation/runtime/native_interface.h"
#include "presentation/legacy_kit/omb_random.h"

namespace tools {

namespace {

// Upper bound the parser puts on COUNT for both rand and ms; 0 is allowed as well.
constexpr int32_t kMaxCount = 1000000;

class Vendor : public NativeInterfaceBase {
 public:
  explicit Vendor(std::string id) : id_(std::move(id)) {}
  std::string VendorIdentifier() override { return id_; }

 private:
  std::string id_;
};

}  // namespace

int RunRandom(const Args& args) {
  auto app = cli::Make("random", "The kit's seeded numbers and the device bucket, as JSON.");
  app->require_subcommand(1);
  // count and max are each bound to options of two subcommands; exactly one subcommand is
  // accepted, so only one of them fills the variable in a run.
  int32_t seed = 0, min = 0, max = 0, count = 0;
  int64_t msSeed = 0;
  std::string vid;
  const auto i32 = cli::Between(INT32_MIN, INT32_MAX);
  const auto counts = cli::Between(0, kMaxCount);
  auto* rand = app->add_subcommand("rand", "COUNT numbers in MIN..MAX from SEED: {\"values\", \"seed\"}");
  rand->add_option("SEED", seed)->required()->check(i32);
  rand->add_option("MIN", min)->required()->check(i32);
  rand->add_option("MAX", max)->required()->check(i32);
  rand->add_option("COUNT", count)->required()->check(counts);
  auto* ms = app->add_subcommand("ms", "COUNT numbers of the MS generator from SEED: {\"values\", \"seed\"}");
  ms->add_option("SEED", msSeed)->required()->check(cli::Between(INT64_MIN, INT64_MAX));
  ms->add_option("COUNT", count)->required()->check(counts);
  auto* unique = app->add_subcommand("unique", "the device bucket of VID among MAX: {\"index\"}");
  unique->add_option("VID", vid)->required();
  unique->add_option("MAX", max)->required()->check(i32);
  if (auto code = cli::Parse(*app, args)) return *code;

  engine::World world;
  nlohmann::ordered_json out;
  if (rand->parsed()) {
    // Widened before subtracting, because INT32_MAX - INT32_MIN is 4294967295 and would overflow
    // 32 bits.
    const int64_t span = static_cast<int64_t>(max) - min;
    // Both signs are tested because MIN may be above MAX. MIN -1 with MAX 2147483647 gives a span
    // of 2147483648 and is refused; MIN 0 with the same MAX passes.
    if (span > INT32_MAX || -span > INT32_MAX) return cli::Fail(*rand, "MIN and MAX lie more than 2147483647 apart");
    OmbCommon::OmbTool::SetSeed(seed);
    // Made an array up front, so COUNT 0 prints [] instead of null.
    out["values"] = nlohmann::json::array();
    for (int i = 0; i < count; ++i) out["values"].push_back(OmbCommon::OmbTool::Rand(min, max));
    // Read after the loop, so it is the state the draws leave behind and not the SEED given.
    out["seed"] = OmbCommon::OmbTool::Seed();
  } else if (ms->parsed()) {
    Ombrix::MSRandom r(msSeed);
    out["values"] = nlohmann::json::array();
    for (int i = 0; i < count; ++i) out["values"].push_back(r.Next());
    out["seed"] = r.seed;
  } else {
    // Must be in place before GetUniqueIndex, so that the vendor identifier the kit can ask for is
    // VID.
    NativeInterface::SetImpl(std::make_shared<Vendor>(vid));
    out["index"] = OmbCommon::OmbTool::GetUniqueIndex(max);
  }
  // ordered_json keeps insertion order, so "values" is printed before "seed".
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

}  // namespace tools
