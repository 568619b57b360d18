// pipepuzzle-tools sound trace --script "TOKENS" [--store FILE] [--resources DIR] [--set-int KEY=N]...
// Runs sound requests through the game's sound facade in a fresh world (the --set-int values are
// stored first) and prints, after each token, one JSON object: the token, the time, the six
// settings, every channel, the clip of each music channel, the vibrations so far and the log
// lines of the token. Tokens: play:C once:C stop:C cap:C:N bgm:C[:CH] stopbgm[:CH] stopbgmall
// sfx:on|off music:on|off vol:master|sfx|bgm:V vibrate:MS w<seconds> (frames of 0.02 s).
// The store is saved at the end; a bad token, number or folder exits 2, named.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/tools/game_resources.h"
#include "app/tools/cli.h"
#include "app/tools/tools.h"
#include "foundation/runtime/debugger.h"
#include "engine/core/log.h"
#include "engine/core/json_write.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "presentation/services/omb_sound_helper.h"
#include "sdk/android/android_device.h"

namespace tools {

namespace {

constexpr float kFrame = 0.02f;
// At 0.02 s a frame, the longest single wait comes to 30000 ticks; a script may still chain
// several waits.
constexpr float kMaxWait = 600;
// Upper bound for both a music channel number and a clip's cap; 256 itself is accepted.
constexpr int kMaxChannels = 256;

// Splits at each separator and keeps empty fields, so that Parse can tell "stopbgm" from
// "stopbgm:". An empty string gives an empty vector.
std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, by)) out.push_back(part);
  // getline reports no field after a final separator, so it is added here: "play:" becomes
  // {"play", ""}, which Parse then refuses for its empty clip name.
  if (!s.empty() && s.back() == by) out.emplace_back();
  return out;
}

// True only when the entire string is a number that fits an int: "12x", "+3" and an overflowing
// value fail. After a failure out may already have been written ("12x" leaves 12), so it counts
// only on true.
bool Int(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool Float(const std::string& s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also reads "inf" and "nan"; isfinite keeps them out of the waits and volumes.
  return !s.empty() && ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool OnOff(const std::string& s, bool& out) {
  if (s != "on" && s != "off") return false;
  out = s == "on";
  return true;
}

// The action of one token, or none when the token is bad.
std::function<void(engine::World&)> Parse(const std::string& token) {
  using ZarnModule::OmbSound::OmbSoundHelper;
  // Never empty here, since RunSound reads tokens with >>, which yields no empty words; p[0]
  // depends on that.
  const auto p = Split(token, ':');
  const std::string& op = p[0];
  int n = 0;
  float v = 0;
  bool on = false;
  if (op.size() > 1 && op[0] == 'w' && p.size() == 1 && Float(op.substr(1), v) && v >= 0 && v <= kMaxWait)
    return [v](engine::World& w) {
      // Adding 0.5 before the cast rounds to the nearest frame: w0.5 gives 25 ticks and w0.025
      // gives 1 (1.25 + 0.5, cut). A bare cast could lose a frame when the float quotient lands
      // just under a whole number. w0.005 is valid and ticks nothing.
      for (int i = 0; i < static_cast<int>(v / kFrame + 0.5f); ++i) w.Tick(kFrame);
    };
  if (p.size() == 2 && !p[1].empty()) {
    // The actions run after the whole script is parsed, when p is gone, so each lambda captures
    // its own copies.
    const std::string c = p[1];
    if (op == "play") return [c](engine::World&) { OmbSoundHelper::Play(c); };
    if (op == "once") return [c](engine::World&) { OmbSoundHelper::PlayOnce(c); };
    if (op == "stop") return [c](engine::World&) { OmbSoundHelper::Stop(c); };
    if (op == "bgm") return [c](engine::World&) { OmbSoundHelper::PlayBGM(c); };
    if (op == "stopbgm" && Int(c, n) && n >= 0 && n <= kMaxChannels) return [n](engine::World&) { OmbSoundHelper::StopBGM(n); };
    if (op == "sfx" && OnOff(c, on)) return [on](engine::World&) { OmbSoundHelper::SetEnableSFX(on); };
    if (op == "music" && OnOff(c, on)) return [on](engine::World&) { OmbSoundHelper::SetEnableBGM(on); };
    if (op == "vibrate" && Int(c, n) && n >= 0) return [n](engine::World&) { OmbSoundHelper::Vibrate(n); };
  }
  if (p.size() == 3 && !p[1].empty()) {
    const std::string c = p[1];
    // A cap may be -1, unlike a music channel number, which starts at 0.
    if (op == "cap" && Int(p[2], n) && n >= -1 && n <= kMaxChannels) return [c, n](engine::World&) { OmbSoundHelper::SetMaxChannelForClip(c, n); };
    if (op == "bgm" && Int(p[2], n) && n >= 0 && n <= kMaxChannels) return [c, n](engine::World&) { OmbSoundHelper::PlayBGM(c, n); };
    // Any finite volume is handed on unchanged, negative or above 1 included, so a trace shows
    // what the facade itself makes of it. An unknown bus name falls through to the end and is
    // refused.
    if (op == "vol" && Float(p[2], v)) {
      if (c == "master") return [v](engine::World&) { OmbSoundHelper::SetVolumeMaster(v); };
      if (c == "sfx") return [v](engine::World&) { OmbSoundHelper::SetVolumeSFX(v); };
      if (c == "bgm") return [v](engine::World&) { OmbSoundHelper::SetVolumeBGM(v); };
    }
  }
  // Compares the whole token, so only the bare word means channel 0; "stopbgm:" has a second,
  // empty field and stays a bad token.
  if (token == "stopbgm") return [](engine::World&) { OmbSoundHelper::StopBGM(0); };
  if (token == "stopbgmall") return [](engine::World&) { OmbSoundHelper::StopBGMAll(); };
  // Becomes an empty std::function, which tests false in RunSound.
  return nullptr;
}

// Reads the state through the facade and the scene objects after an action has run. The keys keep
// this insertion order in the output line.
nlohmann::ordered_json State(engine::World& world) {
  using ZarnModule::OmbSound::OmbSound;
  using ZarnModule::OmbSound::OmbSoundHelper;
  nlohmann::ordered_json j;
  j["settings"] = {{"sfx", OmbSoundHelper::EnableSFX()},       {"bgm", OmbSoundHelper::EnableBGM()},
                   {"haptic", OmbSoundHelper::EnableHaptic()}, {"master", OmbSoundHelper::VolumeMaster()},
                   {"volumeSFX", OmbSoundHelper::VolumeSFX()}, {"volumeBGM", OmbSoundHelper::VolumeBGM()}};
  // Set before the holder is looked up, so the key is there as [] even when no holder exists.
  j["channels"] = nlohmann::json::array();
  if (auto* holder = OmbSound::soundParent())
    for (int i = 0; i < holder->transform().childCount(); ++i) {
      auto* go = holder->transform().GetChild(i)->gameObject();
      auto* s = go->GetComponent<engine::AudioSource>();
      j["channels"].push_back({{"name", go->name()},
                               {"clip", s->clip ? nlohmann::ordered_json(s->clip->name) : nlohmann::ordered_json()},
                               {"playing", s->isPlaying()},
                               {"volume", s->volume},
                               {"loop", s->loop},
                               {"pitch", s->pitch}});
    }
  j["music"] = nlohmann::json::array();
  // An empty slot prints as null instead of being skipped, so a position in the array stays the
  // index in clipsForBGM.
  for (const auto& m : OmbSound::Instance().clipsForBGM)
    j["music"].push_back(m ? nlohmann::ordered_json(m->clip->name) : nlohmann::ordered_json());
  j["vibrations"] = sdk::android::AndroidDevice::Current().vibrations;
  (void)world;
  return j;
}

}  // namespace

// Options, preferences and script are all checked before the world is built, so a bad token late
// in the script stops the run before any action has played or the store is saved.
int RunSound(const Args& args) {
  auto app = cli::Make("sound", "Sound requests through the game's sound facade.");
  app->require_subcommand(1);
  auto* trace = app->add_subcommand("trace", "one JSON object a token with the time, settings, channels, music, vibrations and log");
  std::string script, store, resources;
  std::vector<std::string> setInts;
  trace->add_option("--script", script, "play:C once:C stop:C cap:C:N bgm:C[:CH] stopbgm[:CH] stopbgmall sfx:on|off "
                                        "music:on|off vol:master|sfx|bgm:V vibrate:MS w<seconds>")->required();
  trace->add_option("--store", store, "the preference store (saved at the end)")->check(cli::OutputFile);
  trace->add_option("--resources", resources, "the resources folder (else the game's)")->check(cli::Directory);
  trace->add_option("--set-int", setInts, "an int preference set first")->type_name("KEY=N");
  if (auto code = cli::Parse(*app, args)) return *code;
  std::vector<std::pair<std::string, int>> ints;
  for (const auto& kv : setInts) {
    // Splits at the last '=', so a key may contain one: "a=b=3" stores 3 under "a=b". An empty key
    // is refused.
    const auto eq = kv.rfind('=');
    int n = 0;
    if (eq == std::string::npos || eq == 0 || !Int(kv.substr(eq + 1), n))
      return cli::Fail(*trace, "--set-int: bad " + kv + " (KEY=N)");
    ints.emplace_back(kv.substr(0, eq), n);
  }
  std::vector<std::string> tokens;
  std::vector<std::function<void(engine::World&)>> actions;
  std::istringstream in(script);
  for (std::string t; in >> t;) {
    auto action = Parse(t);
    if (!action) return cli::Fail(*trace, "--script: bad token '" + t + "'");
    tokens.push_back(t);
    actions.push_back(std::move(action));
  }

  // Declared before the sink guard and the world. Destruction runs in reverse: the world goes
  // first, then the sink is reset, then this vector dies, so a line logged during the world's
  // teardown still has somewhere to go.
  std::vector<std::string> log;
  engine::Log::SetSink([&log](engine::LogType, const std::string& text) { log.push_back(text); });
  struct SinkReset {
    ~SinkReset() { engine::Log::SetSink(nullptr); }
  } sinkReset;
  engine::World::Options options;
  options.resourcesRoot = resources.empty() ? GameResourcesOr(options.resourcesRoot) : std::filesystem::path(resources);
  options.prefsPath = store;
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  // Applied in the order given, so a repeated key ends with its last value. They are part of what
  // Save writes at the end.
  for (auto& [k, n] : ints) world.prefs().SetInt(k, n);
  // The log is not cleared before the loop, so lines from building the world appear with the first
  // token.
  for (size_t i = 0; i < tokens.size(); ++i) {
    actions[i](world);
    nlohmann::ordered_json j;
    j["token"] = tokens[i];
    j["t"] = world.clock().unscaledTime();
    // Held in a named variable because items() refers to the object; calling it on the temporary
    // would leave the loop reading a destroyed one.
    const auto state = State(world);
    for (const auto& [k, v] : state.items()) j[k] = v;
    j["log"] = log;
    log.clear();
    std::printf("%s\n", engine::JsonDump(j).c_str());
  }
  // Exits 1, apart from the 2 of bad input; by now the trace lines have already been printed.
  if (!world.prefs().Save()) {
    std::fprintf(stderr, "sound: the store cannot be saved: %s\n", world.prefs().error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace tools
