#pragma once
// Stand-ins of screens that later work completes: pop-ups that show their name and parameter
// and close with "x" (their button or the back key), and sub-scenes and scenes that show their
// name and keep the parameter they were entered with. Every opening and closing is logged per
// world, so that tools and tests can read what the game opened.
#include <any>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "foundation/core/handler_interfaces.h"

struct ScreenLog {
  struct Entry {
    std::string name;
    std::any value;  // the parameter of an opening, the result of a closing
  };
  std::vector<Entry> opened, closed, entered;
  static ScreenLog& Get() { return engine::World::Current().Service<ScreenLog>(); }
};

class StandInPopup : public engine::Component, public IPopupWnd {
 public:
  StandInPopup();
  std::any enterParam;
  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void Close(const std::string& result);

 protected:
  void Awake() override;
};

// A sub-scene of the hub or a scene of the director.
class StandInScene : public engine::Component, public IGameScene {
 public:
  StandInScene();
  std::any enterParam;
  void OnEnterScene(std::any param) override;
  void Back();
  void OnLeaveScene() override {}
  void DoDataExchange() override {}

 protected:
  void Awake() override;
};
