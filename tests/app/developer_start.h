#pragma once
// The game's developer start on the starter level set: a test folder with the starter assets
// staged in it, and a world in the play scene of pack 1, level 0 on them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/composition/play_screens.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "puzzle/logic/logic_script.h"
#include "puzzle/logic/touch_script.h"
#include "tests/fixtures/starter_assets.h"

namespace apptest {

// A fresh folder for one test with the starter assets staged in stage/, removed after it.
class TestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("pp_game_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    resources_ = fixtures::StageStarterAssets(dir_ / "stage");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_, resources_;
};

// A world in the play scene of pack 1, level 0, as the game's developer start makes it.
inline std::unique_ptr<engine::World> EnterStarterLevel(const std::filesystem::path& resources) {
  engine::World::Options options;
  options.resourcesRoot = resources;
  auto world = std::make_unique<engine::World>(options);
  std::string error;
  game::UseShippedLevelData();
  EXPECT_TRUE(game::LoadPlayScreens(*world, error)) << error;
  game::EnterPlayScene(1, 0);
  return world;
}

// The solution lines `flows` of a level `width` cells wide as input-replay lines of mouse drags
// at its cells' screen pixels in the current world's play scene, from `t` seconds on, one event
// every 50 ms; `t` ends after the last event.
inline std::string SolutionReplay(const std::vector<std::vector<std::uint8_t>>& flows, int width, double& t) {
  const std::string solve = LogicScript::SolutionScript(flows, width);
  TouchPlayer finger(game::PlaySceneCamera());
  std::ostringstream script;
  std::string error;
  engine::Vector2 at;
  for (const auto& text : TouchScript::Tokenize(solve)) {
    const auto token = TouchScript::Parse(text, error);
    EXPECT_TRUE(token) << text;
    if (!token) continue;
    if (token->kind == TouchToken::Kind::Wait) {
      t += token->seconds;
      continue;
    }
    const char* what = token->kind == TouchToken::Kind::Down ? "down" : token->kind == TouchToken::Kind::Drag ? "move" : "up";
    if (token->kind != TouchToken::Kind::Up) at = finger.Pixel(token->value);
    script << t << " " << what << " " << at.x << " " << at.y << "\n";
    t += 0.05;
  }
  return script.str();
}

}  // namespace apptest
