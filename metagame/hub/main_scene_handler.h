#pragma once
// The hub "MainScene": a pager of three pages (0 store, 1 main, 2 events) with a tab bar and
// three top overlays, and sub-scenes switched in place (Scenes[0] the main content, then the
// pack and level selections). ChangeTap is the one road between sub-scenes and out of the hub.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "foundation/core/handler_interfaces.h"
#include "presentation/widgets/paged_scroller.h"

namespace Data {
class Package;
}
namespace engine {
class Camera;
class TextMesh;
}  // namespace engine
namespace ZarnPlatform::Store {
class InventoryItem;
}
class CoinUIControl;
class StarUIControl;
class SettingUIControl;
class TapAreaControl;
class DailyPuzzleButton;
class StoreSceneHandler;
class EventSceneHandler;

class MainSceneHandler : public engine::Component, public IGameScene, public IScrollLevel {
 public:
  static MainSceneHandler*& InstanceRef() { return Shared().Instance; }
  static MainSceneHandler* Instance() { return Shared().Instance; }
  static engine::GameObject*& currentScene() { return Shared().currentScene; }
  static engine::GameObject*& prevScene() { return Shared().prevScene; }
  static engine::Camera*& cams() { return Shared().cams; }
  static int& numFreeCoins() { return Shared().numFreeCoins; }
  static int& currentPackageIndex() { return Shared().currentPackageIndex; }

  // The road out of a sub-scene or the play scene: through the hub when there is one, else
  // back to "MainScene" landing on [name, param...] (an array parameter is spread).
  static void ChangeTap(engine::GameObject* from, const std::string& name, std::any param);
  static void ResetScene();

  MainSceneHandler();

  void OnEnterScene(std::any param) override;
  void OnLeaveScene() override;
  void DoDataExchange() override {}
  void OnUpdateLevel(PagedScroller*, engine::GameObject*, int, int, bool& enable) override { enable = false; }
  void OnChangedPage(PagedScroller* scroller, engine::GameObject* page, int pageIndex) override;
  void OnUpdatePage(PagedScroller*, engine::GameObject*, int) override {}

  void Navigate(engine::GameObject* go, const std::string& name, std::any param);
  void SetChangePage(int idx);
  void ViewCoinUI();
  void HideCoinUI();
  void CheckDailyPopup();
  void RefreshUI();
  void InvalidateDataSyncButton();
  void OnEscape();
  // A button of the hub was pressed: dispatched by the object's name to OnClick<...>.
  void OnClick(engine::GameObject* item);

  void OnClickPlay();
  void OnClickPromotionBtn();
  void OnClickShop();
  void OnClickTutorial();
  void OnClickSkip();
  void OnClickTimeAttackBtn();
  void OnClickDailyPuzzleBtn();
  void OnClickABTest();
  void OnClickOnCheat();
  void OnClickDataSync();
  void MigDailyTest();
  // Runs the hub button handler of that name ("Play" for OnClickPlay); false when none.
  bool Click(const std::string& name);

  // The Christmas gift windows of 2018 (local time).
  static bool IsXmasGiftTime();
  // Phone-to-tablet fitting factor of an aspect (width / height).
  static float LayoutFactor(float aspect);
  std::shared_ptr<Data::Package> ChoosePromotionPack() const;

  // Scene references, found by name at wake-up.
  engine::GameObject* loadingDummyObj = nullptr;
  engine::GameObject* datasyncBtnObj = nullptr;
  std::vector<engine::Transform*> mainTargetTrs;
  std::vector<engine::GameObject*> forIpadObjs;
  std::vector<engine::GameObject*> banners;
  std::vector<engine::Transform*> scrollContents;
  TapAreaControl* tapAreaControl = nullptr;
  PagedScroller* pageX = nullptr;
  std::vector<engine::GameObject*> Scenes;
  engine::GameObject* offsetUL = nullptr;
  engine::GameObject* offsetUR = nullptr;
  engine::GameObject* EditorBtn = nullptr;
  engine::GameObject* tutoBtn = nullptr;
  std::vector<engine::GameObject*> btns;
  engine::TextMesh* ABTestLabel = nullptr;
  engine::GameObject* ABTestGO = nullptr;
  engine::GameObject* promotionBtn = nullptr;
  DailyPuzzleButton* dailyPuzzleBtn = nullptr;
  DailyPuzzleButton* timeAttackBtn = nullptr;
  engine::GameObject* onCheatCheck = nullptr;
  engine::GameObject* onCheatObject = nullptr;
  StoreSceneHandler* storeSceneHandler = nullptr;
  EventSceneHandler* eventSceneHandler = nullptr;

  CoinUIControl* coinUIControl = nullptr;
  StarUIControl* starUIControl = nullptr;
  SettingUIControl* settingUIControl = nullptr;
  bool openDaily = false;
  std::shared_ptr<Data::Package> promotionPack;
  int previsit = 1;
  bool firstSet = false;
  bool firstSession = true;
  float reservTick = -1;
  float repeatTick = 1;
  float tabBarHalfHeight = 0;  // the camera height the tab bar was placed for
  bool tapIsPackOrLevel = false;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Statics {
    MainSceneHandler* Instance = nullptr;
    engine::GameObject* currentScene = nullptr;
    engine::GameObject* prevScene = nullptr;
    engine::Camera* cams = nullptr;
    int numFreeCoins = 0;
    int currentPackageIndex = 1;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
  // A sub-scene asked from the play scene: entered with the hub's next entry, once its objects
  // take messages again.
  std::optional<std::pair<std::string, std::any>> pendingSubScene_;
  void OnWalletChanged(const ZarnPlatform::Store::InventoryItem& item, int32_t delta);
  void PageChecks(int idx);
  void SwipeRule(int idx);
  void RetentionEvents();
  void FitLayout();
  void PlaceTabBar();
  void ShowOverlays(bool on);
  bool IsHub(engine::GameObject* go) const { return go == gameObject(); }
};
