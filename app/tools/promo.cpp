// pipepuzzle-tools promo --tiles A,B,... [--repo NAME] [--store FILE] [--set ...]... [--remote KEY=TEXT]...
//   [--cloud ok|fail] [--fetch success|pending|failure] [--ads running|stopped] [--amazon] [--area W,H]
//   [--aspect A] --script "TOKENS"
// The cross-promotion strip in a world of its own: a hub camera with the rolling frame and the
// strip over an area of W x H (1000 x 400) on a screen of the aspect A (0.5625) seen through the
// strip camera, one tile per name (creative NAME + "-promo", ids "com.ombrix.<name>" and
// "amzn.<name>" in lower case), the repository "vonderil"; the ad manager on the game's ad
// configuration, run or not; the remote values published for the fetch; the cloud check done
// in frame 1. Local time UTC on a manual clock, 60 frames a second.
// Tokens: show:ZONE:rolling|lineup, hide, refresh, tap:N|r (down on lineup frame N or the
// rolling one, up the next frame), press:N|r, up, scroll:DX (the pointer DX pixels across in
// five frames, pressed at the area's middle first and let go after unless a press is held),
// w<s> (round(s x 60) frames), clock:YYYY-MM-DDTHH:MM:SS (no frame), restart (saves, a new world
// on the store). One JSON line a token; "reports", "stores" and "log" since the last line.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/composition/game_scenes.h"
#include "app/tools/cli.h"
#include "app/tools/log_tap.h"
#include "app/tools/promo_strip.h"
#include "app/tools/script_args.h"
#include "app/tools/tools.h"
#include "economy/ads/ad_manager.h"
#include "economy/ads/admob_adapters.h"
#include "economy/ads/admob_mediation_helper.h"
#include "engine/core/json_write.h"
#include "engine/core/log.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "foundation/config/configuration.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform_context.h"
#include "foundation/util/date_time.h"
#include "live/promotion/cross_promotion.h"
#include "live/promotion/cross_promotion_frame.h"
#include "live/promotion/cross_promotion_manager.h"
#include "live/promotion/promotion_types.h"
#include "sdk/ads/mobile_ads.h"
#include "sdk/cloud/cloud_services.h"

namespace tools {

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using engine::InputEvent;
using engine::TouchPhase;
using engine::Vector2;
using Mode = CrossPromotionManager::CP_Mode;

// World time that one Tick advances. The w token turns seconds into frames at a rate of 60 of its
// own, so the two must change together.
constexpr float kFrame = 1.0f / 60;
constexpr const char* kTimeFormat = "yyyy-MM-dd'T'HH:mm:ss";
constexpr const char* kStartTime = "2026-01-01 00:00:00";
// Also bounds the frame count: 3600 s x 60 = 216000 frames, well within an int.
constexpr double kMaxWait = 3600;  // seconds a token may wait
constexpr size_t kMaxTiles = 64;

int Bad(const std::string& why) {
  std::fprintf(stderr, "promo: %s\n", why.c_str());
  return 2;
}

// Takes the place of the native interface, so a click that would leave for a store page is
// recorded by id instead; Line reports the ids and clears the list.
class StorePages : public NativeInterfaceBase {
 public:
  void OpenStore(const std::string& id) override { opened.push_back(id); }
  std::vector<std::string> opened;
};

// The checked form of the command line. Promo keeps a reference to it and reads it again on a
// restart, so it must outlive Promo and stay unchanged.
struct Options {
  std::vector<std::string> tiles;
  std::string repo = "vonderil", script;
  fs::path store;
  std::vector<std::string> sets;
  std::vector<std::pair<std::string, std::string>> remote;
  bool cloud = true, ads = true, amazon = false;
  sdk::cloud::RemoteConfig::Outcome fetch = sdk::cloud::RemoteConfig::Outcome::Success;
  float W = 1000, H = 400, aspect = 0.5625f;
  foundation::DateTime now;
};

// Runs one world at a time on the store: Open builds it, the token actions drive it through Frame,
// Line reports what happened since the last token, and Close saves it. A restart is Close followed
// by Open(false), with the clock and the store file carrying over.
class Promo {
 public:
  Promo(const Options& o, fs::path resources) : o_(o), resources_(std::move(resources)), clock_(o.now) {}

  // The order matters: the clock and the preferences are set before the ad manager starts, the
  // remote values and the fetch outcome before the scene is built, and the cloud result comes
  // after the first frame.
  void Open(bool first) {
    engine::World::Options wo;
    wo.resourcesRoot = resources_;
    wo.prefsPath = o_.store;
    world_ = std::make_unique<engine::World>(wo);
    world_->clock().SetUtcNow(clock_.ToWallTime());
    // A restarted world reads what the store saved; applying the sets again would overwrite values
    // changed by earlier tokens.
    if (first)
      for (const auto& s : o_.sets) ApplySet(world_->prefs(), s);
    using ZarnPlatform::Diagnostics::Debugger;
    Debugger::OnRuntimeMethodLoad();
    Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    engine::Screen::SetResolution(static_cast<int>(std::lround(1920 * o_.aspect)), 1920);
    stores_ = std::make_shared<StorePages>();
    NativeInterface::SetImpl(stores_);
    auto& sdkAds = sdk::ads::MobileAds::Current();
    sdkAds.scripted = true;
    Ombrix::Promotion::RegisterAdMobAdapters();
    Ombrix::Promotion::AdMobMediationHelper::BeforeSceneLoad();
    ads_ = std::make_shared<AdManager>();
    ads_->Initialize();
    Drain();
    if (o_.ads) {
      ads_->Run(273);
      Drain();
    }
    for (const auto& [k, v] : o_.remote) sdk::cloud::RemoteConfig::Published()[k] = v;
    sdk::cloud::RemoteConfig::NextOutcome() = o_.fetch;
    live::RegisterPromotionTypes();
    std::string error;
    auto scene = engine::SceneDescription::Parse("promo", PromoStripScene(o_.tiles, o_.repo, o_.W, o_.H, o_.aspect), &error);
    if (scene) scene->Build(*world_);
    else engine::Log::Error(error);
    Frame();
    // The cloud check ends in frame 1.
    if (o_.cloud) ZarnPlatform::FirebaseInitializer::OnSuccessInitialize();
    else ZarnPlatform::FirebaseInitializer::OnFailInitialize();
  }

  // Saves the store and ends the world.
  bool Close() {
    if (!world_) return true;
    // Read before the world goes away: the next Open starts its clock here, so a time set by a
    // clock token survives a restart.
    clock_ = foundation::DateTime::FromWallTime(world_->clock().UtcNow(), foundation::DateTimeKind::Utc);
    const bool saved = world_->prefs().Save();
    if (!saved) engine::Log::Error("promo: the store cannot be saved: " + world_->prefs().error());
    world_->SendApplicationQuit();
    ads_.reset();
    world_.reset();
    return saved;
  }

  // One frame, with what the ad SDK's thread handed over.
  void Frame() {
    world_->Tick(kFrame);
    Drain();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void SetClock(const foundation::DateTime& utc) { world_->clock().SetUtcNow(utc.ToWallTime()); }

  CrossPromotionManager* Manager() const { return CrossPromotionManager::Instance(); }

  // The screen point of lineup frame `index`, or of the rolling frame for -1.
  Vector2 FramePoint(int index) const {
    auto* m = Manager();
    if (!m) return {};
    engine::Vector3 p;
    // The rolling frame hangs in the hub's view and the lineup in the strip's, so each is
    // projected through its own camera; the other one would give a point far off the frame.
    if (index < 0) {
      if (!m->cam_rolling || !m->frame_rolling_object) return {};
      p = m->cam_rolling->WorldToScreenPoint(m->frame_rolling_object->transform().position());
    } else {
      // Parse bounds the index by the number of tiles, but the lineup may hold fewer frames at
      // this moment, so the live list is checked again.
      if (!m->cam_lineup || static_cast<size_t>(index) >= m->frame_lineupList.size()) return {};
      p = m->cam_lineup->WorldToScreenPoint(m->frame_lineupList[static_cast<size_t>(index)]->transform().position());
    }
    return {p.x, p.y};
  }
  Vector2 AreaMiddle() const {
    auto* m = Manager();
    if (!m || !m->cam_lineup || !m->canvas) return {};
    const auto p = m->cam_lineup->WorldToScreenPoint(m->canvas->transform().position());
    return {p.x, p.y};
  }
  // Feeds one event and runs the frame that reads it, so a pointer step costs one frame and a tap
  // two. held_ follows a pressed pointer; a move without a press does not set it.
  void Pointer(TouchPhase phase, Vector2 at) {
    engine::Input::Feed({{InputEvent::MouseAt(phase, at)}});
    if (phase == TouchPhase::Began) held_ = at;
    if (phase == TouchPhase::Ended) held_.reset();
    if (phase == TouchPhase::Moved && held_) held_ = at;
    Frame();
  }
  void Press(int index) { Pointer(TouchPhase::Began, FramePoint(index)); }
  // Lets go where the pointer last was: after a press and scroll:100, that is 100 pixels from the
  // press. Without a press the end event is still sent, at the default point.
  void Up() { Pointer(TouchPhase::Ended, held_.value_or(Vector2{})); }
  void Scroll(float dx) {
    // Decided before the press below, which fills held_. With its own press a scroll takes 1 + 5 +
    // 1 = 7 frames, inside a held press 5.
    const bool own = !held_;
    if (own) Pointer(TouchPhase::Began, AreaMiddle());
    // A copy, as the moves change held_: measured from the start, the steps for DX 100 are 20, 40,
    // 60, 80 and 100, and do not pile up on each other.
    const Vector2 from = *held_;
    for (int i = 1; i <= 5; ++i) Pointer(TouchPhase::Moved, {from.x + dx * static_cast<float>(i) / 5, from.y});
    if (own) Up();
  }

  // A report line of the tile whose log line names its app: read when the line is written, once
  // the reporter has filled the map.
  void Logged(const std::string& line) {
    // The prefix may stand anywhere in the line, but the text after it, to the line's end, must
    // equal the app id. Tiles that share an id, such as those named A and a, are each queued.
    for (const auto& [prefix, kind] : {std::pair<const char*, const char*>{"Impress ", "impression"}, {"OnClick ", "click"}}) {
      const auto at = line.find(prefix);
      if (at == std::string::npos) continue;
      const std::string app = line.substr(at + std::string(prefix).size());
      if (auto* m = Manager())
        for (const auto& tile : m->animatorList)
          if (tile && tile->App_id() == app) pending_.emplace_back(kind, tile);
    }
  }

  // Runs once after a token's action. It empties the reports, store ids and log it prints, so an
  // entry appears on one line; the state fields are read as they stand now.
  ordered_json Line(const std::string& token, LogTap& log) {
    ordered_json j;
    j["token"] = token;
    j["t"] = std::round(world_->clock().timeAsDouble() * 1000) / 1000;
    auto* m = Manager();
    // Without a manager, or for a key its report lacks, the value is null, so the lines keep the
    // same keys for whoever parses them.
    const ordered_json r = m ? m->Report() : ordered_json::object();
    for (const char* key : {"state", "zone", "mode", "order", "visible", "cur", "next", "camera", "remote", "row"})
      j[key] = r.contains(key) ? r[key] : ordered_json();
    ordered_json reports = ordered_json::array();
    // The tile's map is read here and not when the line was logged, so two reports of one tile
    // within a token show the same entries. A Ref that no longer points to a tile is skipped.
    for (const auto& [kind, tile] : pending_) {
      if (!tile) continue;
      ordered_json entries = ordered_json::array();
      for (const auto& [k, v] : tile->info.entries()) entries.push_back({k, v});
      reports.push_back({kind, entries});
    }
    pending_.clear();
    j["reports"] = reports;
    j["stores"] = stores_->opened;
    stores_->opened.clear();
    j["skipOnce"] = ads_ ? ordered_json(ads_->skipInterstitial) : ordered_json();
    j["banner"] = ads_ && ads_->BannerInst ? ordered_json(ads_->BannerInst->IsVisible()) : ordered_json();
    j["log"] = log.Take();
    return j;
  }

 private:
  // Waits first and runs the posted work second: the other way round, callbacks from the SDK's
  // thread would be left for the next frame. This keeps thread timing out of the output.
  void Drain() {
    auto& sdkAds = sdk::ads::MobileAds::Current();
    sdkAds.WaitIdle();
    world_->RunPosted();
  }

  const Options& o_;
  fs::path resources_;
  // The start time of the next world. It lags while a world runs, as SetClock moves the world's
  // clock; Close brings it up to date.
  foundation::DateTime clock_;
  std::unique_ptr<engine::World> world_;
  std::shared_ptr<AdManager> ads_;
  std::shared_ptr<StorePages> stores_;
  std::optional<Vector2> held_;
  std::vector<std::pair<std::string, engine::Ref<CrossPromotion>>> pending_;
};

using Action = std::function<void(Promo&)>;

// The frame a token names: a lineup frame's index below `tiles`, or "r" for the rolling one.
std::optional<int> FrameIndex(const std::string& s, size_t tiles) {
  // FramePoint takes -1 as the rolling frame. A typed negative is refused, so -1 cannot be asked
  // for as a number; with 3 tiles, 0 to 2 pass and 3 does not.
  if (s == "r") return -1;
  const auto n = Integer(s);
  if (!n || *n < 0 || static_cast<size_t>(*n) >= tiles) return std::nullopt;
  return static_cast<int>(*n);
}

// Turns a token into an action without touching a world, so the whole script can be checked before
// any of it runs. An empty Action marks a bad token.
Action Parse(const std::string& token, size_t tiles) {
  // Split at the first colon: clock:2026-01-02T03:04:05 leaves the later colons in arg.
  const size_t colon = token.find(':');
  const std::string op = token.substr(0, colon), arg = colon == std::string::npos ? "" : token.substr(colon + 1);
  if (colon == std::string::npos) {
    if (token == "hide") return [](Promo& p) {
      if (auto* m = p.Manager()) m->Hide();
    };
    if (token == "refresh") return [](Promo& p) {
      if (auto* m = p.Manager()) m->Refresh();
    };
    if (token == "up") return [](Promo& p) { p.Up(); };
    // A failed save is logged by Close and does not stop the script.
    if (token == "restart") return [](Promo& p) {
      p.Close();
      p.Open(false);
    };
    // w0.5 gives 30 frames, w0.01 rounds 0.6 up to 1, and w0.008 rounds 0.48 down to none. stod
    // stops at the first character it cannot read and accepts inf and nan, hence the length and
    // isfinite tests.
    if (token.size() > 1 && token[0] == 'w') {
      try {
        size_t used = 0;
        const double s = std::stod(token.substr(1), &used);
        if (used == token.size() - 1 && std::isfinite(s) && s >= 0 && s <= kMaxWait)
          return [frames = static_cast<int>(std::lround(s * 60))](Promo& p) { p.Frames(frames); };
      } catch (const std::exception&) {
      }
    }
    return nullptr;
  }
  if (op == "show") {
    // Split at the last colon, so a zone may itself hold colons: show:a:b:lineup means zone a:b.
    // An empty zone is refused.
    const size_t last = arg.rfind(':');
    if (last == std::string::npos || last == 0) return nullptr;
    const std::string zone = arg.substr(0, last), kind = arg.substr(last + 1);
    if (kind != "rolling" && kind != "lineup") return nullptr;
    const Mode mode = kind == "rolling" ? Mode::ROLLING : Mode::LINEUP;
    return [zone, mode](Promo& p) {
      if (auto* m = p.Manager()) m->Show(zone, mode);
    };
  }
  if (op == "tap" || op == "press") {
    const auto index = FrameIndex(arg, tiles);
    if (!index) return nullptr;
    if (op == "press") return [i = *index](Promo& p) { p.Press(i); };
    return [i = *index](Promo& p) {
      p.Press(i);
      p.Up();
    };
  }
  if (op == "scroll") {
    try {
      size_t used = 0;
      const double dx = std::stod(arg, &used);
      if (used == arg.size() && std::isfinite(dx) && std::abs(dx) <= 100000)
        return [d = static_cast<float>(dx)](Promo& p) { p.Scroll(d); };
    } catch (const std::exception&) {
    }
    return nullptr;
  }
  if (op == "clock")
    if (auto at = ClockTime(arg, kTimeFormat, foundation::DateTimeKind::Utc)) return [t = *at](Promo& p) { p.SetClock(t); };
  return nullptr;
}

// The settings the strip's world reads, from the game's resources: the platform's (its store
// Amazon with `amazon`), the ad configuration of that store and the interstitial zones.
bool StripResources(const fs::path& from, const fs::path& to, bool amazon) {
  std::error_code ec;
  std::ifstream in(from / "zarnplatform.configuration");
  std::stringstream text;
  text << in.rdbuf();
  // Parsed without exceptions: a missing file reads as empty text, which like broken JSON gives no
  // object and so false.
  auto table = nlohmann::json::parse(text.str(), nullptr, false);
  if (!table.is_object()) return false;
  if (amazon) table["storeType"] = "AmazonStore";
  std::ofstream(to / "zarnplatform.configuration") << table.dump();
  fs::copy_file(from / "adconfig.android", to / (amazon ? "adconfig.amazon" : "adconfig.android"), ec);
  if (ec) return false;
  for (const char* name : {"InterstitialZone.json", "zarnmodule.configuration"})
    if (fs::exists(from / name, ec)) fs::copy_file(from / name, to / name, ec);
  return true;
}

// "W,H", both positive and finite.
std::optional<std::pair<float, float>> Area(const std::string& text) {
  const auto parts = SplitTrimmed(text, ',');
  if (parts.size() != 2) return std::nullopt;
  try {
    size_t a = 0, b = 0;
    const float w = std::stof(parts[0], &a), h = std::stof(parts[1], &b);
    // The lengths must match, so 400px is refused, and both sides must lie in 1..100000, which
    // also refuses a positive 0.5.
    if (a != parts[0].size() || b != parts[1].size() || !std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 ||
        w > 100000 || h > 100000)
      return std::nullopt;
    return std::pair{w, h};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Checks the options, the script and the resources before it opens a world, so bad input prints no
// JSON line. Bad gives 2; after a run the code is 0, or 1 when the final save failed.
int RunPromo(const Args& args) {
  auto app = cli::Make("promo", "The cross-promotion strip in a world of its own: a JSON line a token.");
  Options o;
  std::string tiles, storeText, cloud = "ok", fetch = "success", ads = "running", area = "1000,400";
  std::vector<std::string> remote;
  double aspect = 0.5625;
  app->add_option("--tiles", tiles, "the promoted apps' names")->required()->type_name("A,B,...");
  app->add_option("--repo", o.repo, "this game's repository name")->capture_default_str();
  app->add_option("--store", storeText, "the preference store (else a temporary one; saved at the end)")
      ->check(cli::OutputFile);
  app->add_option("--set", o.sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  app->add_option("--remote", remote, "a remote value published for the fetch")->type_name("KEY=TEXT");
  app->add_option("--cloud", cloud, "the cloud SDK's check")->capture_default_str()->check(CLI::IsMember({"ok", "fail"}));
  app->add_option("--fetch", fetch, "the remote fetch's status")->capture_default_str()->check(CLI::IsMember({"success", "pending", "failure"}));
  app->add_option("--ads", ads, "the ad manager")->capture_default_str()->check(CLI::IsMember({"running", "stopped"}));
  app->add_flag("--amazon", o.amazon, "the Amazon store");
  app->add_option("--area", area, "the strip's area")->capture_default_str()->type_name("W,H");
  app->add_option("--aspect", aspect, "the screen's width over its height")->capture_default_str()->check(cli::Finite(0.25, 2));
  app->add_option("--script", o.script, "the tokens")->required();
  if (auto code = cli::Parse(*app, args)) return *code;
  o.tiles = SplitTrimmed(tiles, ',');
  if (o.tiles.empty() || o.tiles.size() > kMaxTiles)
    return cli::Fail(*app, "--tiles takes 1.." + std::to_string(kMaxTiles) + " names, not " + std::to_string(o.tiles.size()));
  for (const auto& t : o.tiles)
    for (char c : t)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
        return cli::Fail(*app, "--tiles takes letters, digits and '_', not '" + t + "'");
  for (const auto& r : remote) {
    // The first = splits, so a=b=c gives the key a and the text b=c. The text may be empty, the
    // key may not.
    const size_t eq = r.find('=');
    if (eq == std::string::npos || eq == 0) return cli::Fail(*app, "--remote takes KEY=TEXT, not '" + r + "'");
    o.remote.emplace_back(r.substr(0, eq), r.substr(eq + 1));
  }
  const auto wh = Area(area);
  if (!wh) return cli::Fail(*app, "--area takes W,H (1..100000 each), not '" + area + "'");
  o.W = wh->first;
  o.H = wh->second;
  o.aspect = static_cast<float>(aspect);
  o.cloud = cloud == "ok";
  o.ads = ads == "running";
  using Outcome = sdk::cloud::RemoteConfig::Outcome;
  o.fetch = fetch == "success" ? Outcome::Success : fetch == "pending" ? Outcome::Pending : Outcome::Error;
  o.now = *ClockTime(kStartTime, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc);
  // Open ignores ApplySet's result, so malformed entries have to be stopped here.
  if (auto bad = MalformedSet(o.sets)) return Bad("--set takes int|float|string:KEY=VALUE, not '" + *bad + "'");
  std::vector<std::string> tokens;
  std::vector<Action> actions;
  if (auto bad = ReadTokens(o.script, [&](const std::string& t) { return Parse(t, o.tiles.size()); }, tokens, actions)) return Bad("bad token '" + *bad + "'");
  std::vector<fs::path> tried;
  std::error_code ec;
  const auto self = fs::read_symlink("/proc/self/exe", ec);
  const auto resources = game::FindResourcesRoot(std::nullopt, std::getenv("PIPEPUZZLE_RESOURCES"), self, tried);
  if (!resources) return Bad("resources not found");
  // This and the folder below are declared before promo, so they are destroyed after it.
  StoreFile storeFile;
  if (!storeFile.Make(storeText.empty() ? std::nullopt : std::optional<std::string>(storeText), "promo"))
    return Bad("no temporary folder");
  o.store = storeFile.path;
  StoreFile folder;
  if (!folder.Make(std::nullopt, "promo-resources")) return Bad("no temporary folder");
  const fs::path strip = folder.temp;
  if (!StripResources(*resources, strip, o.amazon)) return Bad("the resources in " + resources->string() + " cannot be read");

  // Null until promo exists: the log tap is made first to catch the lines of Open, and its
  // callback needs something to test.
  Promo* running = nullptr;
  // Tiles log their impressions and clicks on the main thread; the ads SDK logs on its own.
  LogTap log(true, [&](const std::string& line, bool mainThread) {
    if (mainThread && running) running->Logged(line);
  });
  Promo promo(o, strip);
  running = &promo;
  // Destroyed before promo and log, so lines written while promo is torn down are not passed to
  // it.
  struct Unset {
    Promo*& running;
    ~Unset() { running = nullptr; }
  } unset{running};
  promo.Open(true);
  // Drops the log lines of Open, so the first token shows its own. Reports queued during Open stay
  // and appear on the first line.
  log.Take();
  for (size_t i = 0; i < tokens.size(); ++i) {
    actions[i](promo);
    std::printf("%s\n", engine::JsonDump(promo.Line(tokens[i], log)).c_str());
  }
  return promo.Close() ? 0 : 1;
}

}  // namespace tools
