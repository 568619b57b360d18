#pragma once
// The game started as the executable starts it, in a fresh world over a temporary resources
// folder: the shipped scene descriptions and configuration, level data made from pack specs, a
// manual clock at a chosen local time, preferences set before start-up, recorded analytics and
// native alerts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "app/composition/game_scenes.h"
#include "app/composition/load_hooks.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/util/date_time.h"
#include "metagame/director/director.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/hub/stand_ins.h"
#include "presentation/director/scene.h"
#include "puzzle/data/level_data.pb.h"
#include "tests/puzzle/play_fixture.h"

namespace startuptest {

// Records native alerts; tests answer them by calling `answer`.
class AlertRecorder : public NativeInterfaceBase {
 public:
  struct Alert {
    std::string title, message;
    std::function<void(bool)> answer;
  };
  std::vector<Alert> alerts;
  std::string country = "KR";  // the device's
  std::string GetCurrentLocaleID() override { return country; }
  void ShowAlert(const std::string& title, const std::string& message, const std::string&,
                 std::function<void(bool)> callback) override {
    alerts.push_back({title, message, std::move(callback)});
  }
};

struct Start {
  std::string now = "2026-03-10 12:00:00";  // local time (UTC here)
  std::string version = "1.3.0";
  std::string culture = "en-US";
  // 0 tutorial, 1 "regular" of 30 levels (open), 2 locked by 1 star, 3 on sale.
  std::vector<playtest::PackSpec> packs = {
      {"tutorial", 1}, {"regular", 30}, {"locked", 1, false, false, 1}, {"sale", 1, false, true, 0}};
  std::function<void(engine::PrefsStore&)> prefs;  // before start-up
  std::function<void(pb::Data::Root&)> editRoot;
  std::string catalogue;  // TollivanScriptable.json text; empty: the shipped one
  std::string country = "KR";  // the device's country
  bool termsAgreed = true;      // false: start-up stops at the first-run consent window
};

// The game registers its own cloud, attribution and log senders; this one takes the free kind.
class FacebookRecorder : public playtest::PlaySender {
 public:
  using PlaySender::PlaySender;
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FACEBOOK; }
};

inline Start Prefs(std::function<void(engine::PrefsStore&)> prefs) {
  Start s;
  s.prefs = std::move(prefs);
  return s;
}

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "startup-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~StartupTest() override {
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Builds the world and runs the load phases; the loading scene starts on the first frame.
  void Boot(const Start& s = {}) {
    const auto assets = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";
    for (const char* f : {"zarnplatform.configuration", "play.json", "Loading.json", "TollivanScriptable.json",
                          "levelButton.json", "PackageButton.json", "shopCoinButton.json", "AppsFlyerObject.json",
                          "dailyPuzzleDay.json", "dailyRewardIcon.json", "OmbConsent.json", "EventSystem.json",
                          "Ombrix.json", "OmbConsentLocalization.json", "ConsentKR_Portrait.json", "ConsentWorld.json",
                          "ConsentEU_Portrait.json", "ConsentTargetingAds.json"})
      std::filesystem::copy_file(assets / f, dir_ / f, std::filesystem::copy_options::overwrite_existing);
    for (const char* folder : {"prefab", "SeasonEvent"})
      std::filesystem::copy(assets / folder, dir_ / folder,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    if (!s.catalogue.empty()) std::ofstream(dir_ / "TollivanScriptable.json") << s.catalogue;
    WriteRoot(s);
    engine::World::Options o;
    o.resourcesRoot = dir_;
    o.prefsPath = dir_ / "prefs.db";
    world_ = std::make_unique<engine::World>(o);
    const auto at = foundation::ParseExactInvariant(s.now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc);
    world_->clock().SetUtcNow(at->ToWallTime());
    engine::Application::Settings().version = s.version;
    engine::Application::Settings().cultureName = s.culture;
    if (s.termsAgreed) world_->prefs().SetString("TOS_Agreed", "yes");
    if (s.prefs) s.prefs(world_->prefs());
    alerts_ = std::make_shared<AlertRecorder>();
    alerts_->country = s.country;
    NativeInterface::SetImpl(alerts_);
    game::RegisterLoadHooks(*world_);
    std::string error;
    ASSERT_TRUE(game::RegisterScenes(*world_, error)) << error;
    world_->loadPhases().RunAll([&] { game::LoadFirstScene(*world_); });
    ASSERT_TRUE(AnalyticsHelper::AddSender(std::make_shared<FacebookRecorder>(&sent)));
  }

  // Boots and runs until the hub is shown (at most 20 s of frames).
  void BootToHub(const Start& s = {}) {
    Boot(s);
    ASSERT_TRUE(RunUntilHub()) << "MainScene not reached";
  }
  bool RunUntilHub() {
    for (int i = 0; i < 1200; ++i) {
      Run(1);
      if (Scene::CurrentScene() && Scene::CurrentScene()->name() == "MainScene" && !Scene::IsSceneChanging()) {
        Run(2);
        return true;
      }
    }
    return false;
  }
  void Run(int frames, float dt = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) world_->Tick(dt);
  }

  void WriteRoot(const Start& s) {
    pb::Data::Root root = playtest::BuildRoot(s.packs);
    for (auto& pack : *root.mutable_packs()) pack.set_onlive(true);
    if (s.editRoot) s.editRoot(root);
    std::ofstream(dir_ / "Data.Root.MASTER.bin", std::ios::binary) << root.SerializeAsString();
  }

  std::vector<std::vector<std::string>> Events(const std::string& name) const {
    std::vector<std::vector<std::string>> out;
    for (auto& e : sent)
      if (e.name == name) {
        std::vector<std::string> values;
        for (auto& [k, v] : e.params) values.push_back(v);
        out.push_back(values);
      }
    return out;
  }
  std::vector<std::string> Opened() const {
    std::vector<std::string> out;
    for (auto& e : ScreenLog::Get().opened) out.push_back(e.name);
    return out;
  }
  MainSceneHandler& Hub() { return *MainSceneHandler::Instance(); }

  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
  std::shared_ptr<AlertRecorder> alerts_;
  std::vector<playtest::SentEvent> sent;
};

}  // namespace startuptest
