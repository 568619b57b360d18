#pragma once
// The pop-up "EventPopup" of one collection event: its title, description, time left, gauge and
// five reward slots (SlotControl); an available slot opens the coin gift and is marked taken
// when that closes. Also the pop-up "UnlockEventPopup" telling when a locked event opens.
#include <any>
#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "foundation/core/handler_interfaces.h"
#include "metagame/helpers/selection_helpers.h"

namespace engine {
class SpriteRenderer;
class TextMesh;
}  // namespace engine

class SlotControl : public engine::Component, public IWidget {
 public:
  static constexpr float kIconScale = 1.6f;
  static constexpr engine::Color kDim{0.5f, 0.5f, 0.5f, 1};
  // Called with the slot's index on a click; the event pop-up listens while it is open.
  static std::function<void(int)>& onClickEvent() { return engine::World::Current().Service<Statics>().onClickEvent; }

  SlotControl();
  engine::SpriteRenderer* self = nullptr;
  engine::GameObject* achieveObj = nullptr;
  engine::SpriteRenderer* sprIcon = nullptr;
  int index = 0;
  bool isAvailableGet = false;
  bool gain = false;
  bool runScale = false;
  float tick = 1;

  void Init(int slotIndex, bool taken);
  void SetIsAvailableGet();
  void SetNow();
  void SetAlpha(bool bright);
  void SetImgStatus(int n);
  void OnClick(engine::GameObject* item);
  void SetGain(bool taken);
  void DoDataExchange() override {}

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Statics {
    std::function<void(int)> onClickEvent;
  };
  void Find();
};

class EventPopupHandler : public selection::ClickScreen, public IPopupWnd {
 public:
  static constexpr const char* kName = "EventPopup";
  static constexpr const char* titles[3] = {"Collect Yellow pipe!", "Collect Stars!", "Clear Time Attack!"};
  static constexpr const char* descs[3] = {"Clear Lv and collect Yellow pipe to get Coins!",
                                           "Clear Lv and collect stars to get more Coins!", "Challenge Time Attack Mode!"};
  static constexpr const char* sprites[3] = {"img_pipe_yellow", "img_star_event", "img_sandclock_event"};

  EventPopupHandler();
  std::vector<SlotControl*> slotControls;
  engine::TextMesh* txtProgress = nullptr;
  engine::SpriteRenderer* gageSpr = nullptr;
  std::vector<engine::SpriteRenderer*> symbols;
  engine::TextMesh* txtTitle = nullptr;
  engine::TextMesh* txtDesc = nullptr;
  engine::TextMesh* txtLeftTime = nullptr;
  float percent = 0;
  std::string type;
  float forbiddenTick = 0;
  float tick = 0;

  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override;
  void DoDataExchange() override {}
  void OnClick(engine::GameObject* item) override;
  void OnEscape() override { OnClickClose(nullptr); }
  void InvalidateSlots();
  void OnClickSlot(int index);
  void OnClickClose(engine::GameObject* item);
  void OnClickPlay(engine::GameObject* item);
  void SetType(const std::string& value);
  void SetPercent(float value);
  static int GetSpriteIdx(const std::string& eventType);

  // What is shown, for tools: {"type", "title", "desc", "leftTime", "progress", "gauge",
  // "symbols", "slots"}.
  nlohmann::json Report() const;

 protected:
  void Awake() override;
  void Update() override;
};

class UnlockEventPopupHandler : public selection::ClickScreen, public IPopupWnd {
 public:
  UnlockEventPopupHandler();
  engine::TextMesh* title = nullptr;
  engine::TextMesh* shadow = nullptr;
  engine::TextMesh* contents = nullptr;
  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void OnEscape() override;
  void OnClick(engine::GameObject*) override { OnEscape(); }

 protected:
  void Awake() override;
};
