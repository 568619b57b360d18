#pragma once
// The pop-ups of locked packs: "PackageLockPopup" opens an on-sale pack for 300 coins or lets
// the player try it after a rewarded video, answering its opener with "", "x", "buy" or
// "trial2"; "PackageOpenPopup" announces a pack that became open and offers its first level.
#include <any>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "foundation/core/handler_interfaces.h"
#include "metagame/packs/package_scene_handler.h"

namespace Data {
class Package;
}
namespace engine {
class TextMesh;
}

class PackageLockPopupHandler : public selection::ClickScreen, public IPopupWnd {
 public:
  static constexpr int kUnlockPrice = 300;

  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void OnEscape() override { Close(""); }
  void OnClick(engine::GameObject* item) override;

  engine::TextMesh* titleLabel = nullptr;
  engine::TextMesh* packNameLabel = nullptr;
  engine::GameObject* trialBtn = nullptr;
  engine::GameObject* CoinBtn = nullptr;
  engine::Transform* title = nullptr;
  engine::Transform* content = nullptr;
  engine::GameObject* fromPackSceneContent = nullptr;
  engine::GameObject* afterTrialContent = nullptr;
  std::shared_ptr<Data::Package> pack;
  PACKLOCKPOPUP_FROM popupFrom = PACKLOCKPOPUP_FROM::PACKAGESCENE;

 protected:
  void Awake() override;

 private:
  void OnClickTrial();
  void OnTrialSuccess();
  void OnClickCoin();
  void Close(const std::string& result);
  void ToLevels(engine::GameObject* from);
};

class PackageOpenPopupHandler : public selection::ClickScreen, public IPopupWnd {
 public:  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void OnEscape() override;
  void OnClick(engine::GameObject* item) override;

  engine::TextMesh* contents = nullptr;
  std::shared_ptr<Data::Package> pack;

 protected:
  void Awake() override;
};
