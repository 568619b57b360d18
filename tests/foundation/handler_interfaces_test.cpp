// A handler that only implements its interfaces receives every message they name.
#include "foundation/core/handler_interfaces.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

struct Heard {
  std::vector<std::string> got;
  void Hear(const std::string& message, const std::any& param = {}) {
    // The pointer form of any_cast gives null on another type instead of throwing, so a message
    // without a string parameter is recorded by its name alone.
    const auto* text = std::any_cast<std::string>(&param);
    got.push_back(text ? message + "(" + *text + ")" : message);
  }
};

// Overrides the interface methods and registers nothing by hand, so whatever reaches Hear was
// routed through the interface.
struct SceneOnly : engine::Component, IGameScene, Heard {
  void DoDataExchange() override { Hear("DoDataExchange"); }
  void OnEnterScene(std::any param) override { Hear("OnEnterScene", param); }
  void OnLeaveScene() override { Hear("OnLeaveScene"); }
};

struct PopupOnly : engine::Component, IPopupWnd, Heard {
  void DoDataExchange() override { Hear("DoDataExchange"); }
  void OnEnterPopup(std::any param) override { Hear("OnEnterPopup", param); }
  void OnLeavePopup() override { Hear("OnLeavePopup"); }
};

// Messages are matched by their text, so the spelling OnEnterUIOveray must be the same here, in
// the interface and at the sender.
struct OverlayOnly : engine::Component, IUIOverlay, Heard {
  void DoDataExchange() override { Hear("DoDataExchange"); }
  void OnEnterUIOveray(std::any param) override { Hear("OnEnterUIOveray", param); }
  void OnLeaveUIOveray() override { Hear("OnLeaveUIOveray"); }
};

// Both interfaces share one IHandlerBase, so "DoDataExchange" arrives once.
struct SceneAndOverlay : engine::Component, IGameScene, IUIOverlay, Heard {
  void DoDataExchange() override { Hear("DoDataExchange"); }
  void OnEnterScene(std::any param) override { Hear("OnEnterScene", param); }
  void OnLeaveScene() override { Hear("OnLeaveScene"); }
  void OnEnterUIOveray(std::any param) override { Hear("OnEnterUIOveray", param); }
  void OnLeaveUIOveray() override { Hear("OnLeaveUIOveray"); }
};

// Gives all four handler types one signature, so they fit in the same table. The component pointer
// converts to its Heard base on return.
template <class T>
Heard* Add(engine::GameObject* go) {
  return go->AddComponent<T>();
}

TEST(HandlerInterfaces, ImplementingTheInterfaceIsEnoughToReceiveItsMessages) {
  struct Case {
    const char* what;
    std::function<Heard*(engine::GameObject*)> add;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"game scene", Add<SceneOnly>, {"DoDataExchange", "OnEnterScene", "OnLeaveScene"}},
      {"pop-up", Add<PopupOnly>, {"DoDataExchange", "OnEnterPopup", "OnLeavePopup"}},
      {"overlay", Add<OverlayOnly>, {"DoDataExchange", "OnEnterUIOveray", "OnLeaveUIOveray"}},
      {"scene and overlay",
       Add<SceneAndOverlay>,
       {"DoDataExchange", "OnEnterScene", "OnLeaveScene", "OnEnterUIOveray", "OnLeaveUIOveray"}},
  };
  std::vector<std::string> logs;
  engine::Log::SetSink([&](engine::LogType, const std::string& s) { logs.push_back(s); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case keeps the lookup of member from finding an earlier handler.
    engine::World world;
    Heard* handler = c.add(world.CreateGameObject("member"));
    std::vector<std::string> expected;
    for (const std::string& m : c.messages) {
      world.Find("member")->SendMessage(m, std::string("p"), true);
      // The string p goes out with every message, but only the OnEnter methods take a parameter,
      // so only they are expected to record it.
      expected.push_back(m.rfind("OnEnter", 0) == 0 ? m + "(p)" : m);
    }
    EXPECT_EQ(handler->got, expected);
  }
  // The sink refers to the local logs vector and must be removed before that goes out of scope.
  engine::Log::SetSink(nullptr);
  // Delivery must also be silent: a log line from any case fails the test.
  EXPECT_EQ(logs, std::vector<std::string>{});
}

}  // namespace
