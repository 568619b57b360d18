#pragma once
// The pack selection, a sub-scene of the hub: the live packs on paged category pages (basic,
// bonus, premium, time attack) as pooled buttons with title, description, progress and lock.
// An open pack goes to its level list; a locked one explains how it opens or offers the lock
// pop-up. Without a "BONUS" pack the pager has three pages: BASIC, PREMIUM, TIME.
#include <any>
#include <functional>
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
class Package;
}
namespace engine {
class Camera;
class SpriteKitScrollableArea;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

enum class PAGE_MODE : int { BASIC = 0, BONUS = 1, PREMIUM = 2, TIME = 3 };
const char* PageModeName(PAGE_MODE mode);

// Where the lock pop-up was opened from.
enum class PACKLOCKPOPUP_FROM : int { EVENT = 0, PACKAGESCENE = 1, TRIAL1 = 2, TRIAL2 = 3 };

class PackageProgress : public engine::Cloneable<PackageProgress> {
 public:
  engine::SpriteRenderer* bar_center = nullptr;  // the fill, grown from the left end of bar_bg
  engine::GameObject* bar_right = nullptr;       // the knob at the fill's right end
  engine::SpriteRenderer* bar_bg = nullptr;      // the gauge's track
  engine::TextMesh* progressLabel = nullptr;
  float barWidth = 0;  // bar_center's width in pixels of the 170-pixel bar
  void Set(Data::Package& pack);
};

class PackageButton : public engine::Cloneable<PackageButton, OmbRecycler> {
 public:
  static constexpr const char* kTemplate = "PackageButton";
  engine::SpriteRenderer* background = nullptr;
  engine::SpriteRenderer* desc_bg = nullptr;
  engine::SpriteRenderer* progress_bg = nullptr;
  engine::GameObject* lockWithLabel = nullptr;
  engine::GameObject* lockWithKey = nullptr;
  engine::GameObject* progress = nullptr;
  engine::GameObject* crown = nullptr;
  engine::GameObject* lockBubble = nullptr;
  engine::GameObject* artIcon = nullptr;
  engine::GameObject* newBadge = nullptr;
  engine::TextMesh* titleLabel = nullptr;
  engine::TextMesh* descLabel = nullptr;
  engine::TextMesh* locklabel = nullptr;
  PackageProgress* packProgress = nullptr;
  int packageIdx = 0;
  float titleFontSize = 7;
  std::shared_ptr<Data::Package> pack;
  std::function<void(int)> OnClickEvent;

  void Init(int packageIndex, std::function<void(int)> onClick, PAGE_MODE mode);
  bool IsLocked() const;
  void OnClickPackageButton();
  // Title font size: 7 up to 10 characters, else 5.133333; x 0.6 in Japanese.
  static float TitleFontSize(const std::string& title, bool japanese);
  // The unlock notice of a description: its digits put into the localised text of the
  // description with the number replaced by "{0}".
  static std::string UnlockNotice(const std::string& unlockDescription);
  // The notice entry "PackLock" shown last (title key, content).
  struct Notice {
    std::string title, content;
  };
  static Notice& lastNotice() { return engine::World::Current().Service<Notice>(); }

 private:
  void Bind();
  const engine::GameObject* boundTo_ = nullptr;
};

class Page : public engine::Component {
 public:
  engine::SpriteKitScrollableArea* scrollArea_y = nullptr;  // the page's vertical list
  engine::GameObject* content = nullptr;                    // its content
  float btnX = 0, btnStartY = -2.8f, btnGapY = 1.7f;
  float bannerPadding = 1;
  PAGE_MODE mode = PAGE_MODE::BASIC;
  std::vector<PackageButton*> packList;
  float visibleLength = 0, contentLength = 0;

  void Init(PAGE_MODE pageMode, engine::Camera* cam);
  void OnClickPackageButton(int idx);
  // Shows only the buttons inside the view band.
  void Clip();

 protected:
  void Awake() override;
  void LateUpdate() override { Clip(); }
};

class PackageSceneHandler : public selection::SelectionScreen, public IGameScene, public IScrollLevel {
 public:
  static PackageSceneHandler* Instance() { return Shared().Instance; }
  // The live packs of a category, in data order.
  static std::vector<std::shared_ptr<Data::Package>> LivePacks(PAGE_MODE mode);
  // The page index of a pack's category (BONUS 1, PREMIUM 2, TIME 3, else 0) in four-page terms,
  // mapped to the pages there are.
  int TargetPage(const std::string& category) const;

  void OnEnterScene(std::any param) override;
  void OnLeaveScene() override { heyRunning = false; }
  void DoDataExchange() override {}
  void OnUpdateLevel(PagedScroller*, engine::GameObject*, int, int, bool& enable) override { enable = false; }
  void OnChangedPage(PagedScroller* scroller, engine::GameObject* page, int pageIndex) override;
  void OnUpdatePage(PagedScroller*, engine::GameObject*, int) override {}

  void OnClickBackButton() override;
  void CheckPosition();
  void RefreshUI() override;
  void OnClick(engine::GameObject* item) override;
  void SetTimeAttackTheme(bool active);
  // The mode shown on a pager page.
  PAGE_MODE ModeOfPage(int page) const;
  std::string TitleKey() const;

  engine::GameObject* timeAttackObj = nullptr;
  engine::Camera* cam = nullptr;
  engine::GameObject* scrollArea_x = nullptr;
  engine::GameObject* hey = nullptr;
  std::vector<engine::GameObject*> pageObjects;

  int pageMode = 0;  // the page index shown
  std::vector<Page*> pageList;
  bool isThereBonusPack = true;
  bool isWatchTimeAttack = false;
  bool isRunAnimation = false;
  bool heyRunning = false;
  float heyTick = 0;
  float titleScale = 1;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Statics {
    PackageSceneHandler* Instance = nullptr;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};
