#pragma once
// The hub's bottom tab bar: one TapElements per page; the selected one is on.
#include <vector>

#include "engine/core/component.h"

namespace engine {
class SpriteRenderer;
}

class TapElements : public engine::Component {
 public:
  // onOffObjs[0] shows when on, [1] when off.
  std::vector<engine::GameObject*> onOffObjs;
  engine::GameObject* tapOnObj = nullptr;
  engine::SpriteRenderer* btnSpr = nullptr;
  int Index = 0;

  void Init(int index) {
    Index = index;
    Active(false);
  }
  // Background "btn_on" or "btn_off" (the director's sprites).
  void Active(bool on);
  bool IsOn() const { return on_; }

 private:
  bool on_ = false;
};

class TapAreaControl : public engine::Component {
 public:
  engine::GameObject* warningObj = nullptr;
  std::vector<TapElements*> tabElements;
  float tick = 0;
  int prevTick = 0;

  // Numbers the tabs 0..n-1, switches them all off, then selects initial.
  void Init(int initial);
  int Index() const { return idx_; }
  void SetIndex(int value);
  // A tab was pressed (the pressed item's parent carries its TapElements): select it and turn
  // the hub to that page.
  void OnClickTap(engine::GameObject* pressed);

 protected:
  void Update() override;

 private:
  int idx_ = 0;
};
