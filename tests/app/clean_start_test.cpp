// A fresh start of the game on its own resources, headless, through the first-run consent window
// (agreed by input on its check box and Start) to the hub: the log holds no error and no
// assertion but the documented ones of the settings that ship unset.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/composition/game_scenes.h"
#include "app/composition/load_hooks.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "presentation/director/scene.h"
#include "tests/fixtures/consent_press.h"
#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace {


// The error lines the README documents: the service settings that no build ships (each names
// itself until it is set), the start-up director's two error-level markers, and the store update
// check that finds no remote suggestion list (no remote configuration is published here).
constexpr const char* kDocumented[] = {"ombrix_request_key", "datasync_gateway_key", "controlcenter_url",
                                       "support_site_url",   "ecpm_cap_host",        "|on run awake",
                                       "|kick off!!!",       "StoreUpdateChecker Exception: the version suggestion list is null"};

bool Documented(const std::string& line) {
  for (const char* text : kDocumented)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(CleanStart, AFreshStartToTheHubLogsNoErrorAndNoAssertion) {
  const auto dir = fixtures::FreshTestDir("clean_start");
  testutil::LogCapture log;
  std::vector<std::string> faults;
  {
    engine::World::Options options;
    options.resourcesRoot = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";
    options.prefsPath = dir / "prefs.db";
    engine::World world(options);
    game::RegisterLoadHooks(world);
    std::string error;
    ASSERT_TRUE(game::RegisterScenes(world, error)) << error;
    world.loadPhases().RunAll([&] { game::LoadFirstScene(world); });
    bool hub = false;
    const char* answers[] = {"tosToggle", "startBtn"};
    size_t answered = 0;
    for (int i = 0; i < 20 * 60 && !hub; ++i) {
      world.Tick(1.0f / 60);
      if (answered < 2 && engine::Input::FramesPending() == 0 && fixtures::PressConsent(answers[answered])) ++answered;
      hub = Scene::CurrentScene() && Scene::CurrentScene()->name() == "MainScene" && !Scene::IsSceneChanging();
    }
    ASSERT_EQ(answered, 2u) << "the consent window was not shown";
    ASSERT_TRUE(hub) << "the hub is not reached in 20 s";
    for (int i = 0; i < 120; ++i) world.Tick(1.0f / 60);  // what the hub's entry starts
    const auto lines = log.lines();
    const auto types = log.types();
    for (size_t i = 0; i < lines.size(); ++i) {
      const bool fault = types[i] == engine::LogType::Error || types[i] == engine::LogType::Assert ||
                         types[i] == engine::LogType::Exception || lines[i].find("[ASSERT]_") != std::string::npos;
      if (fault && !Documented(lines[i])) faults.push_back(lines[i]);
    }
    world.SendApplicationQuit();
  }
  std::string all;
  for (const auto& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " lines:" << all;
  std::filesystem::remove_all(dir);
}

}  // namespace
