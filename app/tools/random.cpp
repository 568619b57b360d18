// pipepuzzle-tools random: the kit's seeded numbers, one JSON object a line.
//   random rand SEED MIN MAX COUNT  {"values": [...], "seed": state after}
//   random ms SEED COUNT            {"values": [...], "seed": state after}
//   random unique VID MAX           {"index": N}
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/tools/tools.h"
#include "engine/core/world.h"
#include "foundation/runtime/native_interface.h"
#include "presentation/legacy_kit/omb_random.h"

namespace tools {

namespace {

constexpr const char* kUsage = "usage: random rand SEED MIN MAX COUNT | random ms SEED COUNT | random unique VID MAX\n";

template <class T>
bool Number(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

class Vendor : public NativeInterfaceBase {
 public:
  explicit Vendor(std::string id) : id_(std::move(id)) {}
  std::string VendorIdentifier() override { return id_; }

 private:
  std::string id_;
};

int Bad(const std::string& what) {
  std::fprintf(stderr, "random: bad number %s\n%s", what.c_str(), kUsage);
  return 2;
}

}  // namespace

int RunRandom(const Args& args) {
  engine::World world;
  nlohmann::ordered_json out;
  if (args.size() == 5 && args[0] == "rand") {
    int32_t seed = 0, min = 0, max = 0, count = 0;
    for (int i = 1; i < 5; ++i)
      if (!Number(args[static_cast<size_t>(i)], i == 1 ? seed : i == 2 ? min : i == 3 ? max : count) || count < 0)
        return Bad(args[static_cast<size_t>(i)]);
    OmbCommon::OmbTool::SetSeed(seed);
    out["values"] = nlohmann::json::array();
    for (int i = 0; i < count; ++i) out["values"].push_back(OmbCommon::OmbTool::Rand(min, max));
    out["seed"] = OmbCommon::OmbTool::Seed();
  } else if (args.size() == 3 && args[0] == "ms") {
    int64_t seed = 0;
    int32_t count = 0;
    if (!Number(args[1], seed)) return Bad(args[1]);
    if (!Number(args[2], count) || count < 0) return Bad(args[2]);
    Ombrix::MSRandom r(seed);
    out["values"] = nlohmann::json::array();
    for (int i = 0; i < count; ++i) out["values"].push_back(r.Next());
    out["seed"] = r.seed;
  } else if (args.size() == 3 && args[0] == "unique") {
    int32_t max = 0;
    if (!Number(args[2], max)) return Bad(args[2]);
    NativeInterface::SetImpl(std::make_shared<Vendor>(args[1]));
    out["index"] = OmbCommon::OmbTool::GetUniqueIndex(max);
  } else {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

}  // namespace tools
