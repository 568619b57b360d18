#pragma once
// The loading scene "Loading": reports how long the engine took to start, runs the consent
// flow and waits for it, then loads the engine scene "play", whose director starts the game.
#include "engine/core/component.h"
#include "engine/task/task.h"
#include "foundation/core/handler_interfaces.h"

class LoadingHandler : public engine::Component {
 public:
  engine::Task<> Run();
  bool consentFinished = false;

 protected:
  void Start() override;
};

class SplashSceneHandler : public engine::Component, public IGameScene {
 public:
  SplashSceneHandler() {
    OnMessage("OnEscape", [](const std::any&) {});
  }
  void OnEnterScene(std::any) override {}
  void OnLeaveScene() override {}
  void DoDataExchange() override {}
};
