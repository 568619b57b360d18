#pragma once
// The level selection, a sub-scene of the hub: the levels of one pack as pages of 30 numbered
// buttons (5 columns, 6 rows), page arrows, a title and the hub overlays. A tap on an open level
// starts the play scene with [pack, level, "LevelScene"].
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "foundation/core/handler_interfaces.h"
#include "presentation/services/omb_pool.h"
#include "metagame/helpers/selection_helpers.h"
#include "presentation/widgets/paged_scroller.h"

namespace Data {
class Level;
class Package;
}  // namespace Data
namespace engine {
class SpriteRenderer;
class TextMesh;
}  // namespace engine

// One level's button, pooled under the template name "levelButton".
class LevelButton : public engine::Cloneable<LevelButton, OmbRecycler> {
 public:
  static constexpr const char* kTemplate = "levelButton";
  engine::SpriteRenderer* bgSprite = nullptr;
  engine::GameObject* lockSprite = nullptr;
  engine::GameObject* star = nullptr;
  engine::GameObject* check = nullptr;
  engine::GameObject* palette = nullptr;
  engine::GameObject* timerObj = nullptr;
  engine::TextMesh* levelLabel = nullptr;
  std::shared_ptr<Data::Level> level;
  std::shared_ptr<Data::Package> pack;

  void Init(std::shared_ptr<Data::Level> lv) { level = std::move(lv); }
  void Refresh(std::shared_ptr<Data::Package> p);
  bool IsLocked() const { return locked_; }
  void OnClickBtn();

 private:
  void Bind();
  const engine::GameObject* boundTo_ = nullptr;
  bool locked_ = false;
};

// One page of level buttons.
class LevelPage : public engine::Cloneable<LevelPage, OmbRecycler> {
 public:
  static constexpr int kPerPage = 30;
  engine::GameObject* levelRoot = nullptr;
  engine::TextMesh* pageTitleLabel = nullptr;
  float xGap = 1.7f;
  float yGap = 2;
  float yStart = 4.75f;
  float scale = 1;
  std::vector<LevelButton*> levelList;
  std::shared_ptr<Data::Package> pack;

  void Init(int page, std::shared_ptr<Data::Package> p);
  void Refresh();
  void Clean();
  // Local position of slot k (0..29) of a page.
  static engine::Vector3 SlotPosition(int k, float xGap, float yGap, float yStart);
  // A copy holds no buttons of its own yet.
  void OnCloned(const engine::CloneMap& map) override {
    levelRoot = map.Map(levelRoot);
    pageTitleLabel = map.MapComponent(pageTitleLabel);
    levelList.clear();
    pack.reset();
  }

 protected:
  void Awake() override;
};

class LevelSceneHandler : public selection::SelectionScreen, public IGameScene, public IScrollLevel {
 public:
  static LevelSceneHandler* Instance() { return Shared().Instance; }
  // The page that shows the level after index i (at most the fifth).
  static int PageOfIndex(int i);
  static int PageCountOf(int levelCount);

  void OnEnterScene(std::any param) override;
  void OnLeaveScene() override {}
  void DoDataExchange() override {}
  void OnUpdateLevel(PagedScroller*, engine::GameObject*, int, int, bool& enable) override { enable = false; }
  void OnChangedPage(PagedScroller*, engine::GameObject*, int) override { RefreshUI(); }
  void OnUpdatePage(PagedScroller*, engine::GameObject*, int) override {}

  void OnClickBackButton() override;
  void CheckPosition();
  void RefreshUI() override;
  void SetTitle(const std::string& key);
  void OnClick(engine::GameObject* item) override;

  engine::GameObject* scrollArea = nullptr;
  std::vector<engine::GameObject*> allPages;

  std::shared_ptr<Data::Package> pack;
  std::vector<LevelPage*> pageList;
  std::string trySetStr;
  float checkTick = 0;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Statics {
    LevelSceneHandler* Instance = nullptr;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};
