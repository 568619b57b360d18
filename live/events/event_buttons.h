#pragma once
// The hub's events page (EventSceneHandler) and its rows (EventButtons, pooled copies of the
// template "slotEventButtons"): "puzzle", "pipe", "star", "time" and, while the daily reward
// cycle runs, "bonus". A row blinks its warning mark while a reward waits; the blink count says
// how many do (the events tab shows its own mark while it is above 0). Also the hub's seasonal
// pack icon (EventPackageIcon).
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "foundation/core/handler_interfaces.h"
#include "presentation/services/omb_pool.h"

namespace engine {
class Camera;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

// A click on a row's "btn" reaches the page, which hands it to the row.
class EventButtons : public engine::Cloneable<EventButtons, OmbRecycler> {
 public:
  static constexpr const char* kTemplate = "slotEventButtons";
  static constexpr float kGaugeMin = 10, kGaugeMax = 134, kGaugeHeight = 18.24f;
  static int& activeBlinkCount() { return engine::World::Current().Service<Blink>().count; }
  static int& ActiveBlinkCount() { return activeBlinkCount(); }

  EventButtons();

  engine::GameObject* restStarsObj = nullptr;
  engine::TextMesh* txtRestStarCount = nullptr;
  engine::GameObject* coinObj = nullptr;
  engine::GameObject* warningObj = nullptr;
  engine::SpriteRenderer* sprIcon = nullptr;
  std::string eventType;
  engine::TextMesh* txtTitle = nullptr;
  engine::TextMesh* txtContent = nullptr;
  engine::TextMesh* txtProgress = nullptr;
  engine::SpriteRenderer* bgOpenSpr = nullptr;
  engine::SpriteRenderer* gageSpr = nullptr;
  float percent = 0;
  float tick = 0;

  void Init(const std::string& type);
  void OnClick(engine::GameObject* item);
  // Some reached step's slot is not taken yet.
  bool IsAvailableGet() const;
  void SetPercent(float value);
  bool activate() const { return activate_; }
  void SetActivate(bool value);
  bool activeBlink() const { return activeBlink_; }
  // A change adds or removes one from the blink count.
  void SetActiveBlink(bool value);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Blink {
    int count = 0;
  };
  void Find();
  bool activate_ = false;
  bool activeBlink_ = false;
};

class EventSceneHandler : public engine::Component, public IWidget {
 public:
  EventSceneHandler();
  static EventSceneHandler*& Instance() { return engine::World::Current().Service<Statics>().instance; }
  static constexpr const char* kNames[5] = {"puzzle", "pipe", "star", "time", "bonus"};

  engine::Camera* cam = nullptr;
  float padding = 5;
  float btnStartY = 1.12f;
  float btnGapY = 3.1f;
  engine::GameObject* shopItemRoot = nullptr;
  // Held by reference: a scene switch clears the pool and destroys its copies.
  std::vector<engine::Ref<EventButtons>> btnList;
  engine::GameObject* scroll = nullptr;
  float visibleLength = 0, contentLength = 0;

  // The hub calls it each time the events page becomes active.
  void ActiveEventTap();
  void RefreshScroll();
  void RefreshShopItems();
  // RefreshShopItems after tick seconds.
  void InvokeRefresh(float tick);
  // The row of that type, or null.
  EventButtons* Row(const std::string& type) const;
  void DoDataExchange() override {}

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Statics {
    EventSceneHandler* instance = nullptr;
  };
  void Clip();
  void Drag();
  float refreshIn_ = -1;
  float lastY_ = 0;
  bool dragging_ = false;
};

class EventPackageIcon : public engine::Component, public IWidget {
 public:
  EventPackageIcon();
  int eventYear = 0;
  int packageIndex = 0;
  void OnClickEventPackageIcon(engine::GameObject* item);
  void DoDataExchange() override {}

 protected:
  void OnEnable() override;
};
