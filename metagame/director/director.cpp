/*
 * Awake launches the StartUp coroutine, which waits for the platform, restores old player data and
 * then hands over to StartExternal on the director that holds the singleton. StartExternal
 * subscribes to gift messages and wallet changes, sets up notifications, music and ads, and asks
 * for "MainScene". From then on Update counts play time, while the subscribed handlers react to
 * events until OnApplicationQuit removes them. What must outlast a run goes through PlayerPrefs,
 * the wallet and the saved data root; flags shared within a run sit in the world's Statics.
 */
#include "metagame/director/director.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analytics/analytics_helper.h"
#include "economy/ads/ad_manager.h"
#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "engine/core/application.h"
#include "engine/core/url.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/screen.h"
#include "foundation/data/data_container.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"
#include "devtools/cheat/cheat_pad_handler.h"
#include "live/daily/daily_reward.h"
#include "live/events/event_controller.h"
#include "live/notifications/daily_reward_push.h"
#include "live/notifications/push_manager.h"
#include "live/notifications/wake_up_push.h"
#include "live/season/season_event_manager.h"
#include "metagame/director/app_types.h"
#include "metagame/helpers/banner_anchor2.h"
#include "metagame/packs/package_manager.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/records/data_restoration.h"
#include "foundation/config/configuration.h"
#include "playerdata/sync/data_sync_controller.h"
#include "playerdata/sync/data_sync_helper.h"
#include "presentation/director/scene.h"
#include "presentation/services/localization_helper.h"
#include "presentation/services/omb_pool.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/board/data_util.h"
#include "puzzle/board/tile_template.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"
#include "sdk/cloud/cloud_sdk.h"
#include "sdk/cloud/cloud_services.h"
#include "sdk/social/social_sdk.h"

using Ombrix::Diagnostics::Debugger;
using PlayerPrefs = engine::PlayerPrefs;
using ZarnPlatform::Store::Wallet;

namespace {

// The cloud database the sync client talks to; a setting of the build, none ships.
constexpr const char* kDatabaseUrlSetting = "datasync_database_url";

bool IsSet(const char* key) { return PlayerPrefs::GetInt(key) == 1; }

// The saved flag is what makes the event go out once: the first true call finds 0, logs and stores
// 1, and later calls return at the top. The flag is written after the event, so a stop between the
// two repeats the event at the next call instead of losing it.
void SetMilestone(bool value, const char* key, const char* event) {
  if (!value || IsSet(key)) return;
  AnalyticsHelper::LogEvent(event, {std::string("success")});
  PlayerPrefs::SetInt(key, 1);
  PlayerPrefs::Save();
}

void Step(const char* name) { Director::StartupLog().emplace_back(name); }

// Counts calendar days, not spans of 24 hours, because both times are cut to their date first.
// From 23:50 to 00:10 the next day gives 1; two times on the same day give 0. The result is
// negative when "to" lies on an earlier date.
int DaysBetween(foundation::DateTime from, foundation::DateTime to) {
  return static_cast<int>((to.Date().ticks - from.Date().ticks) / foundation::DateTime::kTicksPerDay);
}

}  // namespace

// clang-format off
const std::array<std::string_view, 133> Director::LEVEL_KEYS = {
    "tutorial", "regular", "art", "regular2", "wall", "5x5", "6x6", "7x7", "8x8", "9x9", "10x10", "11x11",
    "12x12", "13x13", "Pro", "wall2", "extreme", "christmas", "extreme2", "maze", "regularpro1", "regularpro2",
    "14x14", "bonus", "rectangle", "rectangle2", "Pro2", "tower", "tower2", "kids1", "kids2", "variety1",
    "variety2", "maze2", "bonus2", "bonus3", "master1", "master2", "hyper1", "hyper2", "regularpro3", "pro3",
    "variety3", "maze3", "master3", "hyper3", "rainbow1", "rainbow2", "rainbow3", "blended1", "blended2",
    "blended3", "dynamic1", "dynamic2", "splendid1", "splendid2", "dynamic3", "dynamic4", "regular_package_time",
    "5x5_package_time", "6x6_package_time", "7x7_package_time", "8x8_package_time", "9x9_package_time",
    "bonus_package_time", "art_package_time", "bonus2_package_time", "regular2_package_time",
    "bonus3_package_time", "wall_package_time", "10x10_package_time", "11x11_package_time",
    "wall2_package_time", "12x12_package_time", "maze_package_time", "Pro_package_time", "13x13_package_time",
    "regularpro1_package_time", "regularpro2_package_time", "14x14_package_time", "rectangle_package_time",
    "regularpro3_package_time", "pro2_package_time", "tower_package_time", "pro3_package_time",
    "variety1_package_time", "variety2_package_time", "variety3_package_time", "maze2_package_time",
    "master1_package_time", "maze3_package_time", "master2_package_time", "hyper1_package_time",
    "master3_package_time", "hyper2_package_time", "rainbow1_package_time", "hyper3_package_time",
    "rainbow2_package_time", "blended1_package_time", "rainbow3_package_time", "blended2_package_time",
    "dynamic1_package_time", "blended3_package_time", "dynamic2_package_time", "splendid1_package_time",
    "dynamic3_package_time", "splendid2_package_time", "dynamic4_package_time", "santa", "excellent1",
    "EXCELLENT 2", "super1", "super2", "light1", "light2", "destiny1", "destiny2", "memory1", "memory2", "wave1",
    "wave2", "cloud1", "cloud2", "fruit1", "fruit2", "storm", "snow1", "snow2", "cake", "cold1", "cold2", "flex1",
    "flex2"};
// clang-format on

bool Director::IsPlayerOver19() { return IsSet("IsPlayerOver19"); }
void Director::SetIsPlayerOver19(bool value) { SetMilestone(value, "IsPlayerOver19", "level_19_clear"); }
bool Director::IsPlayerOver44() { return IsSet("IsPlayerOver44"); }
void Director::SetIsPlayerOver44(bool value) { SetMilestone(value, "IsPlayerOver44", "level_44_clear"); }
bool Director::IsPlayerOver83() { return IsSet("IsPlayerOver83"); }
void Director::SetIsPlayerOver83(bool value) { SetMilestone(value, "IsPlayerOver83", "level_83_clear"); }

bool Director::IsDeveloperCondition() { return Ombrix::Profile::IsEnableCheat(); }

bool Director::IsConnectApple() { return LoginHelper::LoggedInType() == LoginBridge::TYPE::APPLE; }

void Director::OnTurnBGM(bool active) {
  // Records what was asked for, not whether music is heard: with active true and the music setting
  // off, the flag is true although nothing is started.
  turnBGM() = active;
  if (!active) {
    CustomOmbSoundHelper::StopBGM(0, false);
    return;
  }
  if (OmbSoundHelper::EnableBGM()) CustomOmbSoundHelper::PlayBGM("main_BGM", 0, true, false);
}

std::optional<std::string> Director::GetSpriteAsName(const std::vector<std::string>* sprites, const std::string& name) {
  const std::vector<std::string>* list = sprites;
  // Without a list and without a director instance, list stays null; both loops are then skipped
  // and the call ends in the error line.
  if (!list && HasInstance()) list = &Instance()->imgResources;
  if (list)
    for (const auto& s : *list)
      if (s == name) return s;
  // The error line lists every name that was searched. For the sprites a and b and the request c
  // it reads "a,b,ask sprite but none: c".
  std::string text;
  if (list)
    for (const auto& s : *list) text += s + ",";
  Debugger::Error(text + "ask sprite but none: " + name);
  return std::nullopt;
}

std::string Director::GetSyncTime(const std::string& dataRootJson) {
  if (dataRootJson.empty()) return "unknown";
  // With the last argument false, the parser returns a discarded value on malformed text instead
  // of throwing. That value is not an object, so broken text ends up as "unknown", like a missing
  // or empty time.
  const auto j = nlohmann::json::parse(dataRootJson, nullptr, false);
  const std::string t = j.is_object() && j.contains("lastSyncTime") && j["lastSyncTime"].is_string()
                            ? j["lastSyncTime"].get<std::string>()
                            : "";
  return t.empty() ? "unknown" : t;
}

// The sync pop-ups can tell two cases apart by the result: -1 means there is no copy or it is not
// a JSON object, while 0 means a readable copy without cleared levels.
int Director::GetLevel(const std::optional<std::string>& dataRootJson) {
  if (!dataRootJson) return -1;
  const auto j = nlohmann::json::parse(*dataRootJson, nullptr, false);
  if (!j.is_object()) return -1;
  int count = 0;
  // "records" is a string that itself holds JSON, hence the second parse. It is read as an array
  // of rows of objects: [[{"isClear":true},{}],[{"isClear":true}]] counts 2, as an entry without
  // isClear is taken as not cleared.
  if (j.contains("records") && j["records"].is_string()) {
    const auto rows = nlohmann::json::parse(j["records"].get<std::string>(), nullptr, false);
    if (rows.is_array())
      for (auto& row : rows)
        if (row.is_array())
          for (auto& r : row)
            if (r.is_object() && r.value("isClear", false)) ++count;
  }
  return count;
}

// Uses the same convention as GetLevel: -1 for an absent or unreadable wallet, 0 for a readable
// one that has no whole-number coin entry.
int Director::GetCoin(const std::optional<std::string>& walletJson) {
  if (!walletJson) return -1;
  const auto j = nlohmann::json::parse(*walletJson, nullptr, false);
  if (!j.is_object()) return -1;
  if (!j.contains("itemStatus") || !j["itemStatus"].is_object()) return 0;
  const auto& items = j["itemStatus"];
  return items.contains("coin") && items["coin"].is_number_integer() ? items["coin"].get<int>() : 0;
}

// Brings the local wallet to the server's counts by booking differences through Gain and Use, so
// each adjustment carries a "firebase_sync" reason. An empty or unreadable copy returns false
// before any item is touched.
bool Director::SyncWallet(const std::string&, bool) {
  const std::string stored = PlayerPrefs::GetString("Wallet");
  if (stored.empty()) return false;
  const auto j = nlohmann::ordered_json::parse(stored, nullptr, false);
  if (!j.is_object()) {
    Debugger::Error("Director.SyncWallet: the stored wallet is not readable");
    return false;
  }
  const WalletStruct server = j.get<WalletStruct>();
  for (const auto& [id, count] : server.itemStatus) {
    // With 100 coins held, a server count of 120 gains 20 and one of 80 uses 20. Equal counts
    // reach Use with 0. Items the server copy does not list are not adjusted here.
    const int held = Wallet::GetItemCount(id);
    Debugger::Log("coinCount: " + std::to_string(count) + ", currentCount: " + std::to_string(held));
    if (count > held) Wallet::Gain(id, count - held, "firebase_sync");
    else Wallet::Use(id, held - count, "firebase_sync");
  }
  // Hints become coins once the whole copy is in: converted inside the loop, a "hint" entry
  // listed before "coin" would have its coins overwritten by the server's coin count.
  if (const int hints = Wallet::GetItemCount("hint"); hints > 0) {
    // Each hint is worth 20 coins: 3 hints left after the copy are used up and add 60 coins on top
    // of the server's count.
    Wallet::Use("hint", hints, "sync_hint_conv_consume");
    Wallet::Gain("coin", hints * 20, "sync_hint_conv_tocoin");
  }
  Wallet::Save();
  return true;
}

std::string Director::GetTodayStr() {
  return foundation::DateTime::Now().ToString(foundation::kSlashDateFormat);
}

// The date is part of the key, so a flag set today is not found tomorrow and the daily milestones
// open again without any reset. For 15 minutes the key is today's date followed by "/15".
std::string Director::GetPlayerPrefsThatMin(int min) const {
  const std::string key = GetTodayStr() + "/" + std::to_string(min);
  Debugger::Error(key);
  return key;
}

void Director::SetPlayerOverMin(int min) const {
  PlayerPrefs::SetInt(GetPlayerPrefsThatMin(min), 1);
  PlayerPrefs::Save();
}

bool Director::IsPlayOverMin(int min) const { return PlayerPrefs::GetInt(GetPlayerPrefsThatMin(min)) == 1; }

// The base class's Awake is not called here. StartUp calls it itself after the migrations, so code
// that overrides or reorders this must keep that later call.
void Director::Awake() { StartUp().Forget(); }

engine::Task<> Director::StartUp() {
  // 1-2
  Debugger::Error("on run awake");
  // Added before the coroutine below asks for a token, so the listener is already in place when
  // that request brings one. Only the presence of "first_token_received" counts; its value is not
  // read here.
  ZarnPlatform::FirebaseInitializer::OnTokenReceived().Add({this, "Director.OnTokenReceived"}, [](const void*, const std::string&) {
    if (PlayerPrefs::HasKey("first_token_received")) return;
    Debugger::Log("AEO_EventS.AGREED_PUSH");
    PlayerPrefs::SetString("first_token_received", "1");
  });
  // 3
  DataContainer<Data::Root>::SetPostfix("MASTER");
  Step("postfix");
  // 4
  CoWaitUntilFRCInit("reward_cap").Forget();
  // 5
  DataSyncHelper::SetDatabaseUrl(ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(kDatabaseUrlSetting, ""));
  // 6
  co_await Ombrix::Platform::InitAsync();
  Step("InitAsync");
  // 7
  if (sdk::social::FB::IsInitialized()) sdk::social::FB::ActivateApp();
  else sdk::social::FB::Init([] { sdk::social::FB::ActivateApp(); });
  // 8
  const int sinceInstall = DaysBetween(Ombrix::Profile::InstallTime().ToLocalTime(), foundation::DateTime::Now());
  // Matches exactly one or three calendar days after installation. A player who installs on Monday
  // and opens the game on Tuesday gets af_d1; one who first returns on Wednesday gets neither flag
  // that day.
  if (sinceInstall == 1 && PlayerPrefs::GetInt("af_d1") == 0) PlayerPrefs::SetInt("af_d1", 1);
  else if (sinceInstall == 3 && PlayerPrefs::GetInt("af_d3") == 0) PlayerPrefs::SetInt("af_d3", 1);
  // 9-11 (touch input is single-touch already: only touch 0 drives the game)
  engine::Application::Settings().targetFrameRate = 60;
  // These scene settings are made before StartExternal requests "MainScene", the first scene
  // change this start-up makes.
  Scene::SetEnableAndroidEscapeEvent(true);
  Scene::SetTransitionName("Spotlight");
  Scene::SetSceneChangeTime(1);
  // 12
  if (TileTemplate::EnsureRegistered()) OmbPool::WarmUpItem("tile", 169);
  // 13
  const bool localBefore = PlayerPrefs::GetInt(LocalDataRestoration::DoneKey) != 0;
  const bool restBefore = PlayerPrefs::GetInt(RestDataRestoration::DoneKey) != 0;
  game::RestoreOldPlayerData();
  Step("migrations");
  // The done keys were read before the restoration and are read again now, so the log names just
  // the migrations that finished in this run and not those done earlier.
  if (!localBefore && PlayerPrefs::GetInt(LocalDataRestoration::DoneKey) != 0) Step("LocalDataRestoration");
  if (!restBefore && PlayerPrefs::GetInt(RestDataRestoration::DoneKey) != 0) Step("RestDataRestoration");
  // 14
  if (auto root = DataContainer<Data::Root>::Data(); root && root->savedata) {
    // Every start that finds save data puts the theme back to BASIC and saves it, whatever was
    // stored. It comes after the restoration so that it works on the restored data.
    root->savedata->record().theme = Data::THEME::BASIC;
    root->savedata->SaveContext();
  }
  Step("theme");
  // 15-16
  CheatPadHandler::Init();
  EventController::InitEvents();
  PackageManager::SetClearedLevelCount(true);
  Step("clearedCount");
  // 17-18
  LocaleInit();
  // Registers this director late, after the platform and data are ready. The steps above therefore
  // do not rely on Instance() being this object.
  SingletonComponent<Director>::Awake();
  // A second director has run all the steps above as well. The check keeps it from subscribing a
  // second time, starting ads again and changing the scene.
  if (!IsValid()) co_return;  // a second director: the first one goes on
  // 19
  StartExternal();
}

// Polls once a frame until the SDK check has finished, and gives up quietly when the check failed.
// StartUp does not wait for it, so a slow or missing network does not hold up the start.
engine::Task<> Director::CoWaitUntilFRCInit(std::string key) {
  while (!ZarnPlatform::FirebaseInitializer::FinishedCheckFirebase()) co_await engine::NextFrame();
  if (!ZarnPlatform::FirebaseInitializer::CheckAndFixedFirebase()) co_return;
  // The token request completes on the frame loop, which is the main thread.
  try {
    (void)co_await sdk::cloud::CloudSdk::Current().GetTokenAsync();
  } catch (const std::exception& e) {
    // Nothing is stored and nothing fetched without a token.
    Debugger::Warning(std::string("push token request failed: ") + e.what());
    co_return;
  }
  Debugger::Log("push token arrived");
  // The value active before this run's fetch; what is fetched below counts from the next run.
  const auto value = static_cast<int32_t>(sdk::cloud::RemoteConfig::GetLong(key));
  Debugger::Log(foundation::Format("FBRemoteConfig<{0}> :  {1}", key, value));
  // Saved under the prefix plus the key; for "reward_cap" that is "FIRB_REMOTE_CONFIG_reward_cap".
  // It is flushed before the fetch, so a failing fetch leaves this value in place.
  PlayerPrefs::SetInt("FIRB_REMOTE_CONFIG_" + key, value);
  PlayerPrefs::Save();
  try {
    co_await sdk::cloud::RemoteConfig::FetchAsync(0);
  } catch (const std::exception& e) {
    Debugger::Warning(std::string("remote config fetch failed: ") + e.what());
    // Leaves before ActivateAsync, so a failed fetch activates nothing.
    co_return;
  }
  (void)co_await sdk::cloud::RemoteConfig::ActivateAsync();
  Debugger::Log("Fetched...");
}

void Director::StartExternal() {
  // 1
  PlaySceneHandler::packIdx() = PlayerPrefs::GetInt("LAST_PACKAGE_PLAYED", 0);
  PlaySceneHandler::levelIdx() = PlayerPrefs::GetInt("LAST_LEVEL_PLAYED", 0);
  // 2
  const std::string today = foundation::FormatInvariant(foundation::DateTime::Now(), "yyyyMMdd");
  // Resets the daily ad count whenever the stored date differs from today. That covers the first
  // run, where the stored date is empty, and also a device clock that was set back.
  if (today != PlayerPrefs::GetString("LATEST_DATE", "")) {
    PlayerPrefs::SetInt("FIRB_REWARD_AD_COUNT", 0);
    PlayerPrefs::SetString("LATEST_DATE", today);
    PlayerPrefs::Save();
  }
  Step("latestDate");
  // 3
  Ombrix::ControlCenter::OnMessageArrived().Add(this, &Director::OnMessageArrived);
  Wallet::itemChangedCallback().Add(this, &Director::OnMsgItemChange);
  // Tells Unsubscribe that both handlers were added; without it they would stay registered after
  // quitting.
  subscribed_ = true;
  // 4-5
  StartNotifications();
  if (ZarnPlatform::FirebaseInitializer::CheckAndFixedFirebase()) {
    // The property is phrased the other way round from the setting: notifications on sends "0",
    // off sends "1".
    AnalyticsHelper::SetUserProperty("push_off", Player::EnableNoti() ? "0" : "1");
    AnalyticsHelper::SetUserProperty("contryCode", NativeInterface::GetCurrentLocaleID());
  }
  // 6-9
  FirebaseEvent::OnLogEvent() = [this](const std::string& name) { OnLogEventToFirebase(name); };
  AdjustPopupSize();
  SeasonEventManager::Init();
  if (SeasonEventManager::IsEventSeason())
    SeasonEventManager::ApplyEvent(nullptr, SeasonEventManager::IsToggleOn(), false);
  // Passes the player's setting on, so the shared turnBGM flag starts out equal to it.
  OnTurnBGM(OmbSoundHelper::EnableBGM());
  // 10: an ad-free wallet shows no banner and runs no ads; else the ads run.
  if (Wallet::GetItemCount("adfree") > 0) {
    BannerAnchor2::SetBannerActive(false);
    Step("ads adfree");
  } else if (auto* ads = AdManager::Instance()) {
    ads->Run(273);
    Step("ads run");
  }
  // 11
  if (auto* context = PlatformContext::Instance(); context && context->isFirstRun) {
    if (auto* ads = AdManager::Instance()) ads->SkipInterstitial(180);
    Step("firstRunSkip");
  }
  // 12
  Scene::ChangeTo("MainScene");
  Step("MainScene");
}

void Director::StartNotifications() {
  if (Player::EnableNoti()) {
    WakeUpPush::Instance()->Register();
    PushManager::RegisterAll();
  } else {
    WakeUpPush::Instance()->UnRegisterAll();
    PushManager::UnRegisterAll();
    DailyRewardPush::UnRegisterAll();
  }
}

// Language and sound at start-up and on the settings screens.

void Director::LocaleInit() {
  using ZarnModule::Localization::DeviceLanguage;
  LocalizationHelper::Initialize();
  if (engine::Application::systemLanguage() == DeviceLanguage::Japanese)
    LocalizationHelper::ChangeLanguage(DeviceLanguage::Japanese);
}

void Director::ToggleSFX() { OmbSoundHelper::SetEnableSFX(!OmbSoundHelper::EnableSFX()); }
void Director::ToggleBGM() { OmbSoundHelper::SetEnableBGM(!OmbSoundHelper::EnableBGM()); }

void Director::AdjustPopupSize() {
  // The scene's pop-up root, when the scene did not name it.
  if (!PopupWndParent) PopupWndParent = world().Find(Scene::kPopupWndName);
  if (!PopupWndParent) return;
  const float aspect = static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
  // Taller screens get smaller pop-ups. The factor t rises from 0 at a height-to-width ratio of
  // 1.8 to 1 at 2.0, and the scale falls from 1 to 0.8 with it. A 1080 x 2052 screen has ratio
  // 1.9, so t is 0.5 and the scale 0.9.
  const float t = std::clamp((aspect - 1.8f) * 5, 0.0f, 1.0f);
  const float scale = 1 + t * (0.8f - 1);
  // The scale is assigned, not multiplied, so calling this again does not shrink the pop-ups
  // further. The root itself keeps its scale.
  for (auto* child : PopupWndParent->transform().children()) child->localScale = {scale, scale, scale};
}

// Grants the shop item a message names, in the order check, grant, save, mark, show. A message
// without idx skips both the check and the mark.
void Director::ProcessMessage(const Ombrix::ControlCenter::Msg& msg) {
  using Ombrix::ControlCenter;
  auto* shop = ZarnPlatform::Store::TollivanInstance::Instance();
  const std::string itemId = msg.item.value_or(""), idx = msg.idx.value_or("");
  const ZarnPlatform::Store::ShopItem* item = shop ? shop->GetShopItemByID(itemId) : nullptr;
  // A message that names no known shop item is a plain notice: it is shown and nothing is granted
  // or marked.
  if (!item) {
    ControlCenter::ShowAlert(msg);
    return;
  }
  // Granted once: a message already used grants nothing again.
  if (!idx.empty() && ControlCenter::IsUsed(idx)) return;
  std::string text = "\n[" + itemId + "]\n";
  for (const auto& reward : item->rewards) {
    Wallet::Gain(reward.itemId, reward.count, "ControlCenter_0");
    if (reward.itemId.find("pack") != std::string::npos) {
      std::string name = reward.itemId;
      // The pack's name is the reward id with each "pack" cut out: "artpack" becomes "art", and
      // the first live pack of that name is opened. If none matches, the wallet entry from Gain is
      // all that remains.
      for (size_t at; (at = name.find("pack")) != std::string::npos;) name.erase(at, 4);
      if (auto root = DataContainer<Data::Root>::Data())
        for (auto& pack : root->packs)
          if (pack && pack->onLive && pack->name.value_or("") == name) {
            DataUtil::Open(*pack);
            break;
          }
    } else if (reward.itemId.find("bundle") == std::string::npos && reward.itemId.find("coins") == std::string::npos) {
      // Only plain items are listed in the alert. Packs, bundles and coins are granted as well but
      // get no line of their own.
      text += reward.itemId + " x " + std::to_string(reward.count) + "\n";
    }
  }
  Wallet::Save();
  // Marked after the wallet is saved. If the game stops in between, the gift can be granted again,
  // whereas the opposite order could lose it.
  if (!idx.empty()) ControlCenter::MarkUsed(idx);
  // Closing only dismisses: UseMessage would grant the rewards a second time.
  NativeInterface::ShowAlert(engine::UnEscapeURL(msg.title.value_or("")), msg.desc.value_or("") + text, "OK",
                             [](bool) {});
}

void Director::OnMsgItemChange(const ZarnPlatform::Store::InventoryItem& item, int32_t) {
  // The count is read again because this callback also runs on other wallet changes. Using up
  // "adfree" down to 0 does not restart the ads or bring back the banner.
  if (item.id == "adfree" && Wallet::GetItemCount("adfree") > 0) {
    if (auto* ads = AdManager::Instance(); ads && ads->Running()) ads->Stop();
    BannerAnchor2::SetBannerActive(false);
  }
}

// The name is a by-value parameter of the coroutine, so it is kept in the coroutine's frame while
// it waits. A capture would not do: the lambda object is gone at the end of this statement, and
// eventName may be gone soon after.
void Director::OnLogEventToFirebase(const std::string& eventName) {
  // The cloud analytics waits for the SDK check; it tests once a second until then.
  [](std::string name) -> engine::Task<> {
    while (!ZarnPlatform::FirebaseInitializer::FinishedCheckFirebase()) co_await engine::Delay(1);
    sdk::cloud::Analytics::LogEvent(name);
  }(eventName).Forget();
}

void Director::Update() {
  auto* context = PlatformContext::Instance();
  // Polled each frame because the platform context may not exist yet. waitIsFirstRun then limits
  // the kick-off to once for this director.
  if (context && context->isFirstRun && !waitIsFirstRun) {
    waitIsFirstRun = true;
    Debugger::Error("kick off!!!");
    DailyReward::KickOff();
  }
  elapsePlayTime += world().clock().deltaTime();
  const int m = static_cast<int>(elapsePlayTime / 60);
  // The milestone checks, which read PlayerPrefs and build date strings, run once per full minute
  // and not every frame. prevMin starts at -1, so the first frame passes too.
  if (m == prevMin) return;
  prevMin = m;
  // 900 seconds are 15 minutes. A total of exactly 900 does not pass yet and is tested again at
  // the next minute.
  if (elapsePlayTime > 900 && !IsPlayOverMin(15)) {
    SetPlayerOverMin(15);
    AnalyticsHelper::LogEvent("playtime_15min", {std::string("success")});
    // At most one milestone is logged per minute. With 40 minutes counted and neither flag set for
    // today's date, the 15-minute event goes out now and the 34-minute one a minute later.
    return;
  }
  // 2040 seconds are 34 minutes.
  if (elapsePlayTime > 2040 && !IsPlayOverMin(34)) {
    SetPlayerOverMin(34);
    AnalyticsHelper::LogEvent("playtime_34min", {std::string("success")});
  }
}

void Director::Unsubscribe() {
  // A director that never reached StartExternal has nothing to remove, and a repeated call does
  // nothing.
  if (!subscribed_) return;
  Ombrix::ControlCenter::OnMessageArrived().Remove(this, &Director::OnMessageArrived);
  Wallet::itemChangedCallback().Remove(this, &Director::OnMsgItemChange);
  subscribed_ = false;
}

void Director::OnApplicationPause(bool paused) {
  // Refreshes the reminders on leaving the game only; coming back changes nothing here.
  if (paused) WakeUpPush::Instance()->Refresh();
}

void Director::OnApplicationQuit() {
  // The handlers go first, so no message or wallet change reaches this director while the base
  // class shuts down.
  Unsubscribe();
  WakeUpPush::Instance()->Refresh();
  SingletonComponent<Director>::OnApplicationQuit();
}
