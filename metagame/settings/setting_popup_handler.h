#pragma once
// "SettingPopup": music, effects and notification switches, theme, tutorial, data sync, account
// deletion, rating, the advertising-consent setting and the help desk. Result "close".
#include <any>
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/task/task.h"
#include "foundation/core/handler_interfaces.h"
#include "foundation/runtime/debugger.h"

namespace engine {
class TextMesh;
class SpriteRenderer;
}  // namespace engine

class SettingPopupHandler : public engine::Component, public IPopupWnd {
 public:
  using ErrorReason = ZarnPlatform::Diagnostics::ErrorReason;
  static constexpr const char* AccountDeletedKey = "ACCOUNT_DELETED";

  static SettingPopupHandler*& Instance() { return S().Instance; }
  // Seconds since the last handled back key.
  static float& passTime() { return S().passTime; }

  SettingPopupHandler();
  engine::TextMesh* txtSyncButton = nullptr;
  std::array<engine::GameObject*, 2> connectObjs{};  // [0] Apple account, [1] the other account
  engine::SpriteRenderer *SFXSpr = nullptr, *BGMSpr = nullptr, *NotiSpr = nullptr;
  engine::GameObject* consentBtn = nullptr;
  engine::GameObject* connectBtn = nullptr;
  engine::GameObject *seasonCheat = nullptr, *langCheat = nullptr;

  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override;
  void DoDataExchange() override {}
  void OnEscape();
  void OnClick(engine::GameObject* item);
  void RefreshUI();
  void InvalidateDataSyncButton();

  // The notification switch: flips the setting; on refreshes (or registers) the wake-up
  // reminders and registers every schedule, off cancels them and the daily-reward reminders.
  static void SwitchNotifications();
  // Load-time hook: a completed account deletion wipes every stored setting at the next start.
  static void CheckAccountDeletion();
  // The account-deletion flow (network check, confirmation, deletion, completion or failure);
  // it holds the scene lock from the confirmation to its end and frees both locks on every path.
  static engine::Task<> DeleteAccountFlow();
  // Cloud removal, account deletion, then the stored mark; a thrown failure is a failure.
  static engine::Task<ErrorReason> DeleteAccount();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Statics {
    SettingPopupHandler* Instance = nullptr;
    float passTime = 0;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
  void Close();
  void DataSyncFlow();
  static engine::Task<> Recover();
};
