#pragma once
// The account and sync pop-ups: the account pop-up (connect with Facebook or Apple, disconnect),
// the notice (failed sign-in, no network, unsupported system), the result (signed in, signed
// out, not ready, the sign-out question), the choice between server and device data and its
// confirmation. Each is opened by name with a text parameter and answers a text result.
#include <any>
#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/core/math.h"
#include "foundation/core/handler_interfaces.h"

namespace engine {
class TextMesh;
}

// Buttons of one pop-up by name: a click on anything else does nothing.
class SyncPopupBase : public engine::Component, public IPopupWnd {
 public:
  SyncPopupBase();
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  virtual void OnClick(engine::GameObject* item) = 0;

 protected:
  void Close(const std::string& popup, std::any result);
};

class DataSyncPopupHandler : public SyncPopupBase {
 public:
  // The first handler made while none exists; absent once that object is destroyed.
  static DataSyncPopupHandler* Instance() { return S().instance.Get(); }

  std::array<engine::GameObject*, 3> buttons{};  // Facebook, Apple, Disconnect
  std::array<engine::Vector3, 3> initPoses{};
  bool initPoseSet = false;

  DataSyncPopupHandler();
  void OnEnterPopup(std::any param) override;
  void OnClick(engine::GameObject* item) override;
  void OnEscape();
  // Only Disconnect while logged in; else Facebook, and Apple beside it except on Android,
  // where Facebook takes Disconnect's place.
  void RefreshMenus();
  // {"Facebook", "Apple", "Disconnect": [active, x, y]}.
  nlohmann::json Report() const;

 protected:
  void Awake() override;

 private:
  struct Statics {
    engine::Ref<DataSyncPopupHandler> instance;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};

class DataSyncNotiPopupHandler : public SyncPopupBase {
 public:
  engine::TextMesh *txtTitle = nullptr, *txtContent = nullptr;
  std::array<engine::GameObject*, 3> imgs{};     // Apple, Facebook, network
  std::array<engine::GameObject*, 3> buttons{};  // "btnApple", "btnFacebook", "btnOK"

  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override;
  void OnClick(engine::GameObject* item) override;
  // {"title", "content", "picture": "Apple"|"Facebook"|"network"|null, "buttons": [shown names]}.
  nlohmann::json Report() const;

 protected:
  void Awake() override;
};

class DataSyncResultPopupHandler : public SyncPopupBase {
 public:
  std::array<engine::TextMesh*, 2> txtBtn{};
  engine::TextMesh *txtTitle = nullptr, *txtContent = nullptr;
  std::array<engine::GameObject*, 2> btnObjs{};  // "btnPossitive", "btnNegative"
  const std::array<engine::Vector3, 3> poses{{{0, -3.07f, 0}, {0, -4.93f, 0}, {0, -4.19f, 0}}};

  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override;
  void OnClick(engine::GameObject* item) override;
  // {"title", "content", "buttons": [[name, label, x, y] of the shown ones]}.
  nlohmann::json Report() const;

 protected:
  void Awake() override;
};

class DataResolvePopupHandler : public SyncPopupBase {
 public:
  engine::TextMesh *txtLocalStar = nullptr, *txtLocalCoin = nullptr, *txtServerStar = nullptr,
                   *txtServerCoin = nullptr, *txtSyncTime = nullptr;

  void OnEnterPopup(std::any param) override;
  void OnClick(engine::GameObject* item) override;
  // {"syncTime", "localStar", "localCoin", "serverStar", "serverCoin"} as shown.
  nlohmann::json Report() const;

 protected:
  void Awake() override;
};

class DataSyncConfirmPopupHandler : public SyncPopupBase {
 public:
  std::array<engine::GameObject*, 2> slots{};  // server, device
  engine::TextMesh *txtLastSyncTime = nullptr, *txtLocalCoin = nullptr, *txtLocalLevel = nullptr,
                   *txtServerCoin = nullptr, *txtServerLevel = nullptr;

  void OnEnterPopup(std::any param) override;
  void OnClick(engine::GameObject* item) override;
  // {"slot": "server"|"local", "syncTime", "star", "coin"} as shown.
  nlohmann::json Report() const;

 protected:
  void Awake() override;
};

// The texts both choice pop-ups show: "Last Sync : <date>" of the staged game data, the
// cleared levels and coins of the device and of the staged server documents (0 when absent).
struct SyncComparison {
  std::string syncTime;
  int localStar = 0, localCoin = 0, serverStar = 0, serverCoin = 0;
  static SyncComparison Read();
};
