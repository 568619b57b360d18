// pipepuzzle-tools match: the real-time match module on its loop-back transport, or two worlds
// joined by the stand-in game-services client.
//   match [--pair] --script "STEP; ..." [--set int|float|string:KEY=VALUE]... [--resources DIR]
// World "a" runs MatchEditor101; with --pair worlds "a" and "b" run MatchGPGS101 over one broker
// ("a" joins first). Steps, for world a unless prefixed "b:": open N, ready USERDATA MESSAGE
// (JSON each), fin JSON, rematch yes|no, raw HEX (with --pair: those bytes arrive from the
// opponent), w<s>; each runs one frame (w<s> its seconds) at 60 frames a second and prints one
// line with each world's state, master flag and trace since the last line.
#include <memory>
#include <optional>

#include "app/tools/cli.h"
#include "app/tools/net_tool.h"
#include "app/tools/script_args.h"
#include "app/tools/step_tool.h"
#include "playerdata/match/match.h"
#include "sdk/games/real_time_client.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
using namespace Ombrix::MultiPlayer;

// One parsed step. Which fields are filled depends on the verb: first for fin, first and second
// for ready, variant for open, yes for rematch, raw for raw, seconds for w.
struct Step {
  std::string text, who = "a", verb;
  Json first, second;
  bool yes = false;
  int variant = 0;
  sdk::games::Bytes raw;
  double seconds = 0;
};

// None means the text doesn't parse. The JSON value null does parse and is returned as a value.
std::optional<Json> ParseJson(const std::string& s) {
  Json j = Json::parse(s, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// Returns none for whatever the run could not carry out, so RunMatch can use the fields unchecked.
// That covers steps for world b and raw bytes without --pair, where there is no second side.
std::optional<Step> ParseStep(const std::string& text, bool pair) {
  Step s;
  s.text = text;
  std::string rest = text;
  if (rest.starts_with("a:") || rest.starts_with("b:")) {
    s.who = rest.substr(0, 1);
    rest = rest.substr(2);
    if (s.who == "b" && !pair) return std::nullopt;
  }
  const size_t space = rest.find(' ');
  // Without a space, space is npos and the verb is the whole rest.
  s.verb = rest.substr(0, space);
  const std::string args = space == std::string::npos ? "" : rest.substr(space + 1);
  if (s.verb.size() > 1 && s.verb[0] == 'w' && args.empty()) {
    try {
      size_t used = 0;
      s.seconds = std::stod(s.verb.substr(1), &used);
      if (used != s.verb.size() - 1 || s.seconds < 0 || s.seconds > 3600) return std::nullopt;
      // "w2.5" becomes the verb "w" with 2.5 seconds, so the run compares one fixed verb.
      s.verb = "w";
      return s;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (s.verb == "open") {
    try {
      size_t used = 0;
      s.variant = std::stoi(args, &used);
      // stoi stops at the first character it can't use, so "3x" is caught by the count; empty
      // arguments make it throw and are refused below.
      return used == args.size() ? std::optional<Step>(s) : std::nullopt;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (s.verb == "fin") {
    auto j = ParseJson(args);
    if (!j) return std::nullopt;
    s.first = *j;
    return s;
  }
  if (s.verb == "ready") {
    // The split between the two JSON values.
    for (size_t at = args.find(' '); at != std::string::npos; at = args.find(' ', at + 1)) {
      auto a = ParseJson(args.substr(0, at)), b = ParseJson(args.substr(at + 1));
      if (a && b) {
        s.first = *a;
        s.second = *b;
        return s;
      }
    }
    return std::nullopt;
  }
  if (s.verb == "rematch" && (args == "yes" || args == "no")) {
    s.yes = args == "yes";
    return s;
  }
  if (s.verb == "raw" && pair && !args.empty() && args.size() % 2 == 0) {
    for (size_t i = 0; i < args.size(); i += 2) {
      const std::string byte = args.substr(i, 2);
      // Checked before stoi, which would also take a sign or a leading space. "0aff" gives the
      // bytes 10 and 255.
      if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
      s.raw.push_back(static_cast<uint8_t>(std::stoi(byte, nullptr, 16)));
    }
    return s;
  }
  return std::nullopt;
}

// One side: its world, transport and what it saw since the last line.
class Side {
 public:
  Side(const std::string& name, const std::filesystem::path& resources, std::shared_ptr<sdk::games::RealTimeBroker> broker,
       const std::vector<std::string>& sets) {
    engine::World::Options wo;
    wo.resourcesRoot = resources;
    world_ = std::make_unique<engine::World>(wo);
    for (const auto& entry : sets) ApplySet(world_->prefs(), entry);  // checked before the run
    std::shared_ptr<MatchImplBase> transport;
    // A null broker chooses the loop-back transport. With a broker the client is connected before
    // its transport is made.
    if (broker) {
      sdk::games::RealTimeClient::Current().Connect(broker, "p-" + name, "Player " + name);
      transport = std::make_shared<MatchGPGS101>();
    } else {
      transport = std::make_shared<MatchEditor101>();
    }
    // Set before the transport becomes active, so that packets sent on activation are traced too.
    transport->onWire = [this](bool sent, PACKET cmd, const Json& payload) {
      trace_.push_back({sent ? "send" : "recv", ToString(cmd), payload});
    };
    Match::SetActive(transport);
    const foundation::HandlerKey key{this, "match tool"};
    Match::OnSend().Add(key, [this](Json m) { trace_.push_back({"event", "OnSend", m}); });
    Match::OnRecv().Add(key, [this](Json m) { trace_.push_back({"event", "OnRecv", m}); });
    Match::OnFin().Add(key, [this](Json m) { trace_.push_back({"event", "OnFin", m}); });
    Match::OnClose().Add(key, [this](bool opponent) { trace_.push_back({"event", "OnClose", opponent}); });
  }
  ~Side() {
    // With two sides the current world may be the other one. The scope makes sure that this side's
    // own transport is taken off.
    engine::World::Scope scope(*world_);
    Match::SetActive(nullptr);
  }

  engine::World& world() { return *world_; }

  // Only starts the action. Callbacks add to the trace whenever they come, perhaps in the frames
  // of a later step. The verbs "w" and "raw" do nothing here; RunMatch handles them.
  void Apply(const Step& s) {
    engine::World::Scope scope(*world_);
    if (s.verb == "open") {
      Match::Open(s.variant, [this](bool ok) { trace_.push_back({"callback", "open", ok}); });
    } else if (s.verb == "ready") {
      Match::Ready(s.first, s.second, [this](const Match::User& opponent, const Json& message) {
        trace_.push_back({"callback", "ready", opponent.userData, message});
      });
    } else if (s.verb == "fin") {
      Match::Fin(s.first);
    } else if (s.verb == "rematch") {
      Match::ReMatch(s.yes, [this](bool both) { trace_.push_back({"callback", "rematch", both}); });
    }
  }

  // The opponent's client sends the bytes to this side.
  void SendRaw(const sdk::games::Bytes& bytes) {
    engine::World::Scope scope(*world_);
    sdk::games::RealTimeClient::Current().SendMessageToAll(true, bytes);
  }

  // The match state is read through statics, hence the scope on this side's world. The trace is
  // handed over and left as an empty array, so the next line starts afresh.
  json Report() {
    engine::World::Scope scope(*world_);
    return {{"state", MatchImplBase::ToString(MatchImplBase::state())},
            {"isMaster", Match::IsMaster()},
            {"trace", std::exchange(trace_, json::array())}};
  }

 private:
  std::unique_ptr<engine::World> world_;
  json trace_ = json::array();
};

}  // namespace

int RunMatch(const Args& args) {
  auto app = cli::Make("match", "The real-time match module: world a on the loop-back transport, or a and b paired.");
  std::optional<std::filesystem::path> resourcesGiven;
  bool pair = false;
  std::string script, resourcesText;
  std::vector<std::string> sets;
  app->add_flag("--pair", pair, "worlds a and b joined by the stand-in game-services client");
  app->add_option("--script", script, "steps [a:|b:]open N; ready JSON JSON; fin JSON; rematch yes|no; raw HEX; w<s>")
      ->required();
  app->add_option("--set", sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  app->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  if (auto code = cli::Parse(*app, args)) return *code;
  if (!resourcesText.empty()) resourcesGiven = resourcesText;
  for (const auto& v : sets) {
    // Each setting is tried on a throw-away store, so a bad one ends the run before a world
    // exists. The Side constructor applies them again without looking at the result.
    engine::PrefsStore probe;
    if (!ApplySet(probe, v)) return cli::Fail(*app, "--set takes int|float|string:KEY=VALUE, not '" + v + "'");
  }
  std::vector<Step> steps;
  for (auto& text : SplitTrimmed(script, ';')) {
    // The whole script is parsed first: a bad last step stops the run before the first has been
    // played.
    auto s = ParseStep(text, pair);
    if (!s) {
      std::fprintf(stderr, "match: bad step '%s'\n", text.c_str());
      return 2;
    }
    steps.push_back(*s);
  }
  const auto resources = ToolResources("match", resourcesGiven);
  if (!resources) return 2;
  // Declared outside the block below, so it is still there while the worlds close.
  LineLog log;
  {
    std::shared_ptr<sdk::games::RealTimeBroker> broker = pair ? std::make_shared<sdk::games::RealTimeBroker>() : nullptr;
    std::vector<std::unique_ptr<Side>> sides;
    sides.push_back(std::make_unique<Side>("a", *resources, broker, sets));
    if (pair) sides.push_back(std::make_unique<Side>("b", *resources, broker, sets));
    // Ticks all worlds by the same amount, a before b, so their clocks stay in step and a's time
    // can stand for both in the output.
    auto frame = [&] {
      for (auto& side : sides) side->world().Tick(1.0f / 60);
    };
    for (const auto& s : steps) {
      Side& target = *sides[s.who == "b" ? 1 : 0];
      if (s.verb == "w") {
        // Rounded to whole frames: 0.5 s gives 30. A wait of 0 runs no frame but still prints its
        // line.
        const int n = static_cast<int>(s.seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) frame();
      } else if (s.verb == "raw") {
        // The prefix names the receiver, so the other side sends: "raw 0a" for a goes out from b.
        // ParseStep allows raw only with --pair, so both sides exist.
        sides[s.who == "b" ? 0 : 1]->SendRaw(s.raw);
        frame();
      } else {
        target.Apply(s);
        frame();
      }
      json line;
      line["step"] = s.text;
      line["t"] = sides[0]->world().clock().timeAsDouble();
      line["a"] = sides[0]->Report();
      if (pair) line["b"] = sides[1]->Report();
      line["log"] = log.Take();
      PrintJson(line);
    }
    // Worlds end in the reverse order of their making.
    while (!sides.empty()) sides.pop_back();
  }
  return 0;
}

}  // namespace tools
