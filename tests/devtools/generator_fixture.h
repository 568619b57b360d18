/*
 * Runs the level generator outside the editor, on a plain object in a bare world. The generator
 * and its helper point at each other, and finished levels and messages go to a list kept in
 * memory, where tests read them.
 */
#pragma once
// A world holding the generator and its helper, wired and seeded, and a working list of levels
// that records the message line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devtools/generator/level_generator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "puzzle/data/level_data.h"

struct TestLevelList : IGeneratorLevelList {
  std::vector<std::shared_ptr<Data::Level>> levels;
  int levelIdx = 0;
  std::vector<std::string> messages;
  std::vector<std::shared_ptr<Data::Level>>& Levels() override { return levels; }
  int& LevelIdx() override { return levelIdx; }
  void RefreshLevel() override {
    // A level is added only when the index is one past the end: with two levels, index 2 appends
    // "generated.2". At an existing index nothing changes.
    if (levelIdx == static_cast<int>(levels.size())) {
      auto l = std::make_shared<Data::Level>();
      l->num = levelIdx;
      l->key = "generated." + std::to_string(levelIdx);
      levels.push_back(l);
    }
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

class GeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* go = world_.CreateGameObject("EditorScene");
    gen_ = go->AddComponent<LevelGenerator>();
    util_ = go->AddComponent<LevelGeneratorUtil>();
    gen_->util = util_;
    util_->gen = gen_;
    gen_->handler = &list_;
    // Bounds the search, so a fill that finds no solution still ends.
    gen_->maxTrialCount = 100000;
    // A fixed seed makes each run repeat the same draws.
    util_->rand.Seed(7);
  }
  void Board(int w, int h) {
    gen_->width = w;
    gen_->height = h;
  }

  engine::World world_;
  TestLevelList list_;
  LevelGenerator* gen_ = nullptr;
  LevelGeneratorUtil* util_ = nullptr;
};
