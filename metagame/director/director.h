#pragma once
// The start-up director of the engine scene "play": on waking it runs the game's start-up (level
// data set, platform initialisation, scene director settings, migrations, modules, last played
// level, gift messages, notifications, theme, music, advertising) and changes to "MainScene";
// then it lives for the whole run, counting play time for the daily play-time milestones.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/task/task.h"
#include "foundation/core/singleton.h"
#include "foundation/network/control_center.h"

namespace ZarnPlatform::Store {
class InventoryItem;
}

class Director : public SingletonComponent<Director> {
 public:
  static const std::array<std::string_view, 133> LEVEL_KEYS;

  static bool& isTimeAttackRedirection() { return Shared().isTimeAttackRedirection; }
  static bool& isDailyPuzzleRedirection() { return Shared().isDailyPuzzleRedirection; }
  static bool& turnBGM() { return Shared().turnBGM; }
  // The start-up steps reached so far in this world, in order ("postfix", "InitAsync", ...).
  static std::vector<std::string>& StartupLog() { return Shared().startupLog; }

  // Each reads its saved int (1 = sent). Setting true sends "level_<n>_clear" with "success"
  // once, saves 1 and flushes the store; setting false does nothing.
  static bool IsPlayerOver19();
  static void SetIsPlayerOver19(bool value);
  static bool IsPlayerOver44();
  static void SetIsPlayerOver44(bool value);
  static bool IsPlayerOver83();
  static void SetIsPlayerOver83(bool value);

  // Language and sound at start-up and on the settings screens.
  // Initialises the texts once, then switches to Japanese on a Japanese device.
  static void LocaleInit();
  // Turn effects or music the other way (saved); music off fades out what plays.
  static void ToggleSFX();
  static void ToggleBGM();

  static bool IsDeveloperCondition();
  static bool IsConnectApple();
  static bool IsNotchDevice() { return false; }
  // Music on channel 0: "main_BGM" looping when active and music is switched on, else stopped.
  static void OnTurnBGM(bool active);
  // The first sprite name of the list (the director's own when none) equal to name; none with
  // an error line.
  static std::optional<std::string> GetSpriteAsName(const std::vector<std::string>* sprites, const std::string& name);
  // Readers of the cloud copies shown by the sync pop-ups.
  static std::string GetSyncTime(const std::string& dataRootJson);
  static int GetLevel(const std::optional<std::string>& dataRootJson);
  static int GetCoin(const std::optional<std::string>& walletJson);
  // Adopts the stored server wallet "Wallet"; false when none is stored.
  static bool SyncWallet(const std::string& syncId, bool ignored);

  // Set in the scene.
  std::vector<std::string> imgResources;
  engine::GameObject* PopupWndParent = nullptr;

  float elapsePlayTime = 0;
  int prevMin = -1;
  bool waitIsFirstRun = false;

  engine::Task<> StartUp();
  void StartExternal();
  // By the notification setting: the wake-up reminders and every schedule registered, else
  // those and the daily-reward reminders cancelled.
  static void StartNotifications();
  void AdjustPopupSize();
  // Server gifts: granted once, saved, marked used, then shown.
  void OnMessageArrived(const Ombrix::ControlCenter::Msg& msg) { ProcessMessage(msg); }
  void ProcessMessage(const Ombrix::ControlCenter::Msg& msg);
  void OnMsgItemChange(const ZarnPlatform::Store::InventoryItem& item, int32_t delta);
  void OnLogEventToFirebase(const std::string& eventName);
  static std::string GetTodayStr();
  std::string GetPlayerPrefsThatMin(int min) const;
  void SetPlayerOverMin(int min) const;
  bool IsPlayOverMin(int min) const;

 protected:
  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  struct Statics {
    bool isTimeAttackRedirection = false;
    bool isDailyPuzzleRedirection = false;
    bool turnBGM = false;
    std::vector<std::string> startupLog;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
  engine::Task<> CoWaitUntilFRCInit(std::string key);
  void Unsubscribe();
  bool subscribed_ = false;
};
