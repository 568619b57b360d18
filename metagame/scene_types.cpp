/*
 * Fills the engine's component registry with the types a scene description can name, each under a
 * string and, where needed, with a reader that copies JSON fields into the new component.
 * RegisterSceneTypes is the entry point and runs the whole registration once; it also calls the
 * registration functions of the other modules, so one call covers them too. Types without a reader
 * take no fields from the description here. The strings are the link to the scene data, so
 * renaming one means changing the descriptions that use it.
 */
#include "metagame/scene_types.h"

#include "analytics/consent/account_deletion_popups.h"
#include "devtools/cheat/cheat_types.h"
#include "engine/core/scene_description.h"
#include "engine/render/renderers.h"
#include "live/daily/daily_reward_icon.h"
#include "live/daily/daily_reward_popup_handler.h"
#include "live/daily/daily_puzzle_button.h"
#include "live/daily/daily_puzzle_scene.h"
#include "live/events/event_banner.h"
#include "live/events/event_buttons.h"
#include "live/events/event_popup_handler.h"
#include "live/events/xmas_gift.h"
#include "live/notifications/notification_types.h"
#include "live/promotion/promotion_types.h"
#include "live/season/season_event_manager.h"
#include "metagame/director/director.h"
#include "metagame/helpers/banner_anchor2.h"
#include "metagame/helpers/screen_helpers.h"
#include "metagame/helpers/top_overlay_handler.h"
#include "metagame/helpers/screenshot_helper.h"
#include "metagame/helpers/tap_area_control.h"
#include "metagame/hub/hub_button.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/levels/level_scene_handler.h"
#include "metagame/coins/coin_popups.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/packs/package_popups.h"
#include "metagame/packs/package_scene_handler.h"
#include "metagame/rewards/reward_limit.h"
#include "metagame/loading/loading_handler.h"
#include "metagame/settings/notice_popup_handler.h"
#include "playerdata/sync/data_sync_popups.h"
#include "metagame/settings/setting_popup_handler.h"
#include "metagame/settings/store_update_popup_handler.h"
#include "metagame/store/store_screens.h"
#include "metagame/settings/season_cheat_popup_handler.h"
#include "metagame/settings/theme_popup_handler.h"
#include "metagame/versions/ab_test.h"
#include "presentation/component_types.h"
#include "presentation/services/localization_components.h"
#include "presentation/services/omb_pool.h"
#include "presentation/widgets/paged_scroller.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/play/art_clear.h"
#include "puzzle/play/clear_info_log_helper.h"
#include "puzzle/effects/band.h"
#include "puzzle/effects/circle.h"
#include "puzzle/effects/effects.h"
#include "puzzle/play/clear_popup_handler.h"
#include "puzzle/play/counter.h"
#include "puzzle/play/special_level_clear.h"
#include "puzzle/effects/jump.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/play_scene_ui.h"
#include "puzzle/play/setting_in_game_ui.h"
#include "puzzle/play/stop_watch.h"
#include "puzzle/play/timer_controller.h"
#include "puzzle/popups/fail_popup_handler.h"
#include "puzzle/tutorial/tutorial.h"

namespace metagame {

namespace {

using engine::ComponentTypes;
using nlohmann::json;

// Reads a colour from an array of three or four numbers: [1, 0.5, 0] becomes red 1, green 0.5,
// blue 0 and alpha 1. Anything that is not an array, or is shorter than three, gives the fallback.
// An element that is not a number makes the JSON library throw.
engine::Color ColorOf(const json& j, engine::Color fallback) {
  if (!j.is_array() || j.size() < 3) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

// Must be reached through RegisterSceneTypes, whose static guard keeps it from running twice.
void RegisterOnce() {
  presentation::RegisterComponentTypes();
  live::RegisterNotificationTypes();
  live::RegisterPromotionTypes();
  RegisterSeasonTypes();
  ZarnModule::CheatPad::RegisterCheatTypes();
  RegisterAccountDeletionTypes();
  // A centred text line fontSize / 100 world units high, shown in the current language.
  ComponentTypes::Register("Text", [](engine::GameObject& go, const json& f) -> engine::Component* {
    auto* t = go.AddComponent<engine::TextMesh>();
    t->text = f.value("text", std::string());
    t->fontSize = f.value("fontSize", 40);
    t->characterSize = 0.1f;
    t->anchor = engine::TextAnchor::MiddleCenter;
    // A missing "color" arrives in ColorOf as null, which is no array, so the text mesh keeps the
    // colour it was created with.
    t->color = ColorOf(f.value("color", json()), t->color);
    // "box": [w, h] in world units around the centre; "bestFit" shrinks a text that overflows it.
    if (const json box = f.value("box", json()); box.is_array() && box.size() == 2)
      t->box = {box[0].get<float>(), box[1].get<float>()};
    // Read before the button rule below, which may still switch it on.
    t->bestFit = f.value("bestFit", t->bestFit);
    // A button's label fits the button it sits on.
    const engine::GameObject* parent = go.parent();
    // The parent and its sprite, with its size set, must exist before the label is created,
    // because the plate is measured once, here. A plate resized later does not change the box.
    const auto* plate = parent ? parent->GetComponent<engine::SpriteRenderer>() : nullptr;
    // The rule needs a parent with a sprite and a name ending in "_label". A "box" key in the
    // description turns it off even when its value was malformed and ignored above.
    if (plate && !f.contains("box") && go.name().ends_with("_label")) {
      // The margins keep the text off the plate's edges: a plate of 4 by 1 gives a box of 3.44 by
      // 0.8. Best fit is forced on, even over a "bestFit": false in the description.
      t->box = {plate->size.x * 0.86f, plate->size.y * 0.8f};
      t->bestFit = true;
    }
    // The written text serves as its own localisation key. An empty text gets no localisation
    // component, so a label that starts empty is left entirely to the code that fills it.
    if (!t->text.empty()) go.AddComponent<ZarnModule::Localization::LocalizationTextMesh>()->textKey = t->text;
    return t;
  });
  ComponentTypes::Register<HubButton>("HubButton");
  // "pageCamera", "eventListener" and "customPages" name objects: the nearest camera object of
  // that name, the listener and the pages under the scroller.
  ComponentTypes::Register<PagedScroller>("PagedScroller", [](PagedScroller& p, const json& f) {
    // "pageWidth" is accepted as a second name for the gap and is used only when "pageGap" is
    // absent: with 5 for pageGap and 7 for pageWidth the result is 5, with pageWidth alone it is
    // 7, and with neither the component's own default stays.
    p.pageGap = f.value("pageGap", f.value("pageWidth", p.pageGap));
    // Passing the field's current value as the default keeps the class as the single place for
    // defaults, here and in the other readers written this way. A key that is present with an
    // incompatible type throws instead of falling back.
    p.pageLengthIsScreen = f.value("pageLengthIsScreen", p.pageLengthIsScreen);
    p.movementSensitivity = f.value("movementSensitivity", p.movementSensitivity);
    p.accelerationThresholdTime = f.value("accelerationThresholdTime", p.accelerationThresholdTime);
    p.accelerationSensitivity = f.value("accelerationSensitivity", p.accelerationSensitivity);
    p.autoDeactivePage = f.value("autoDeactivePage", p.autoDeactivePage);
    // Only the names are stored at this point and no object is looked up, so the named objects
    // need not exist yet. A missing name becomes an empty string.
    p.pageCameraName = f.value("pageCamera", std::string());
    p.eventListenerName = f.value("eventListener", std::string());
    p.customPageNames = f.value("customPages", std::vector<std::string>{});
  });
  ComponentTypes::Register<TapAreaControl>("TapAreaControl");
  ComponentTypes::Register<TapElements>("TapElements");
  // The literal default replaces whatever the class sets: without the key the button is not a time
  // attack one.
  ComponentTypes::Register<DailyPuzzleButton>("DailyPuzzleButton", [](DailyPuzzleButton& b, const json& f) {
    b.isTimeAttack = f.value("isTimeAttack", false);
  });
  ComponentTypes::Register<DailyPuzzleSceneHandler>("DailyPuzzleSceneHandler");
  ComponentTypes::Register<DailyPuzzleCalendar>("DailyPuzzleCalendar");
  ComponentTypes::Register<DailyPuzzleGauge>("DailyPuzzleGauge");
  ComponentTypes::Register<DailyPuzzlePlayButton>("DailyPuzzlePlayButton");
  ComponentTypes::Register<DailyPuzzleDay>("DailyPuzzleDay");
  ComponentTypes::Register<StandInPopup>("StandInPopup");
  ComponentTypes::Register<EventBanner>("EventBanner");
  ComponentTypes::Register<EventButtons>("EventButtons");
  ComponentTypes::Register<EventSceneHandler>("EventSceneHandler");
  // Both fields keep the class defaults when the description leaves them out, so an icon may set
  // just one of them.
  ComponentTypes::Register<EventPackageIcon>("EventPackageIcon", [](EventPackageIcon& e, const json& f) {
    e.eventYear = f.value("eventYear", e.eventYear);
    e.packageIndex = f.value("packageIndex", e.packageIndex);
  });
  ComponentTypes::Register<EventPopupHandler>("EventPopupHandler");
  ComponentTypes::Register<SlotControl>("SlotControl");
  ComponentTypes::Register<UnlockEventPopupHandler>("UnlockEventPopupHandler");
  ComponentTypes::Register<XmasGiftPopupHandler>("XmasGiftPopupHandler");
  ComponentTypes::Register<XmasGift>("XmasGift");
  ComponentTypes::Register<StoreUpdatePopupHandler>("StoreUpdatePopupHandler");
  ComponentTypes::Register<ThemePopupHandler>("ThemePopupHandler");
  ComponentTypes::Register<SeasonCheatPopupHandler>("SeasonCheatPopupHandler");
  ComponentTypes::Register<SettingPopupHandler>("SettingPopupHandler");
  ComponentTypes::Register<NoticePopupHandler>("NoticePopupHandler");
  ComponentTypes::Register<DataSyncPopupHandler>("DataSyncPopupHandler");
  ComponentTypes::Register<DataSyncNotiPopupHandler>("DataSyncNotiPopupHandler");
  ComponentTypes::Register<DataSyncResultPopupHandler>("DataSyncResultPopupHandler");
  ComponentTypes::Register<DataResolvePopupHandler>("DataResolvePopupHandler");
  ComponentTypes::Register<DataSyncConfirmPopupHandler>("DataSyncConfirmPopupHandler");
  // Missing texts become empty strings, so a description needs to give only the labels its notice
  // uses.
  ComponentTypes::Register<NoticePopupInfo>("NoticePopupInfo", [](NoticePopupInfo& n, const json& f) {
    n.key = f.value("key", std::string());
    n.titleLabel = f.value("titleLabel", std::string());
    n.contentLabel = f.value("contentLabel", std::string());
    // Read as raw JSON because the count may be written as a name or as a number; asking for an
    // int would throw on the name.
    const json count = f.value("buttonCount", json(0));
    // The name must be spelled exactly as here. "TWO_BOTTON" and 1 give two buttons; every other
    // value, including 2, gives one. The number is thus not the count of buttons: 0 stands for one
    // button and 1 for two.
    n.buttonCount = count == "TWO_BOTTON" || count == 1 ? NOTICE_POPUP_BUTTONCOUNT::TWO_BOTTON
                                                        : NOTICE_POPUP_BUTTONCOUNT::ONE_BUTTON;
    n.OkButtonLabel = f.value("OkButtonLabel", std::string());
    n.YesButtonLabel = f.value("YesButtonLabel", std::string());
    n.NoButtonLabel = f.value("NoButtonLabel", std::string());
  });
  ComponentTypes::Register<StandInScene>("StandInScene");
  ComponentTypes::Register<LevelSceneHandler>("LevelSceneHandler");
  ComponentTypes::Register<LevelPage>("LevelPage");
  ComponentTypes::Register<LevelButton>("LevelButton");
  ComponentTypes::Register<PackageSceneHandler>("PackageSceneHandler");
  ComponentTypes::Register<Page>("Page");
  ComponentTypes::Register<PackageButton>("PackageButton");
  ComponentTypes::Register<PackageProgress>("PackageProgress");
  // The target is taken only from an array of exactly three elements. With two or four, or without
  // the key, the component keeps the position it has from its class.
  ComponentTypes::Register<Jump>("Jump", [](Jump& j, const json& f) {
    if (auto t = f.value("targetPos", json()); t.is_array() && t.size() == 3)
      j.targetPos = {t[0].get<float>(), t[1].get<float>(), t[2].get<float>()};
  });
  // Without keys a band has offanimate false and a delay of 0, whatever the class defaults are.
  ComponentTypes::Register<Band>("Band", [](Band& b, const json& f) {
    b.offanimate = f.value("offanimate", false);
    b.delay = f.value("delay", 0.0f);
  });
  ComponentTypes::Register<Circle>("Circle");
  ComponentTypes::Register<Effect>("Effect");
  // Both dimensions default to 0, so a description has to supply them for the gauge to have a
  // range, while max falls back to 1.
  ComponentTypes::Register<Gauge>("Gauge", [](Gauge& g, const json& f) {
    g.minDimension = f.value("minDimension", 0.0f);
    g.maxDimension = f.value("maxDimension", 0.0f);
    g.max = f.value("max", 1);
    g.onChangeTiming = f.value("onChangeTiming", 0.0f);
  });
  ComponentTypes::Register<Highlighting>("Highlighting");
  ComponentTypes::Register<ScaleUpDown>("ScaleUpDown");
  ComponentTypes::Register<Breath>("Breath");
  ComponentTypes::Register<ButtonScaleUp>("ButtonScaleUp");
  ComponentTypes::Register<Blink>("Blink");
  ComponentTypes::Register<Rotate>("Rotate");
  // An axis left out gets speed 0, so a description names only the axes that should turn.
  ComponentTypes::Register<ShineRotate>("ShineRotate", [](ShineRotate& r, const json& f) {
    r.xSpeed = f.value("xSpeed", 0.0f);
    r.ySpeed = f.value("ySpeed", 0.0f);
    r.zSpeed = f.value("zSpeed", 0.0f);
  });
  ComponentTypes::Register<TimerController>("TimerController");
  ComponentTypes::Register<StopWatch>("StopWatch");
  ComponentTypes::Register<FailPopupHandler>("FailPopupHandler");
  ComponentTypes::Register<PausePopupHandler>("PausePopupHandler");
  ComponentTypes::Register<PackageLockPopupHandler>("PackageLockPopupHandler");
  ComponentTypes::Register<PackageOpenPopupHandler>("PackageOpenPopupHandler");
  ComponentTypes::Register<OpenCoinPopupHandler>("OpenCoinPopupHandler");
  ComponentTypes::Register<NoticeCoinSystemPopupHandler>("NoticeCoinSystemPopupHandler");
  ComponentTypes::Register<CoinEarnPopupHandler>("CoinEarnPopupHandler");
  ComponentTypes::Register<CoinUIControl>("CoinUIControl");
  ComponentTypes::Register<CoinShopButton>("CoinShopButton");
  // The delay falls back to the class default, unlike the one of Band, which falls back to 0.
  ComponentTypes::Register<CoinThrowObject>("CoinThrowObject", [](CoinThrowObject& c, const json& f) {
    c.delay = f.value("delay", c.delay);
  });
  // The two values are independent: a description can change the speed and leave the coin action
  // at its class default.
  ComponentTypes::Register<DailyRewardIcon>("DailyRewardIcon", [](DailyRewardIcon& i, const json& f) {
    i.animSpeed = f.value("animSpeed", i.animSpeed);
    i.isCoinRewardAction = f.value("isCoinRewardAction", i.isCoinRewardAction);
  });
  ComponentTypes::Register<DailyRewardPopupHandler>("DailyRewardPopupHandler", [](DailyRewardPopupHandler& h, const json& f) {
    h.closeSpeed = f.value("closeSpeed", h.closeSpeed);
    h.afterSkipDelay = f.value("afterSkipDelay", h.afterSkipDelay);
  });
  ComponentTypes::Register<StoreSceneHandler>("StoreSceneHandler");
  ComponentTypes::Register<StorePopupHandler>("StorePopupHandler");
  ComponentTypes::Register<ShopCoinButton>("ShopCoinButton");
  ComponentTypes::Register<ShopHintButton>("ShopHintButton");
  // The fields have to be set before the component's Start, which registers it with RewardManager
  // under its key; a limit with an empty key is ignored there and can't be found later.
  ComponentTypes::Register<RewardLimit>("RewardLimit", [](RewardLimit& r, const json& f) {
    r.key = f.value("key", std::string());
    r.limitHour = f.value("limitHour", 0);
    r.limitMinute = f.value("limitMinute", 0);
    // With the default of 0 the limit refuses every view, since Check asks for a count below it
    // and 0 < 0 is false. A usable limit must set this.
    r.limitCount = f.value("limitCount", 0);
    // Restoring by day is on unless the description turns it off. With false, only the window
    // counts: limitHour 1 and limitMinute 30 restore the views once more than 90 minutes have
    // passed.
    r.restoreByDay = f.value("restoreByDay", true);
  });
  ComponentTypes::Register<MainSceneHandler>("MainSceneHandler");
  ComponentTypes::Register<PlaySceneHandler>("PlaySceneHandler");
  ComponentTypes::Register<PlaySceneUI>("PlaySceneUI");
  ComponentTypes::Register<SettingInGameUI>("SettingInGameUI");
  ComponentTypes::Register<Tutorial>("Tutorial");
  ComponentTypes::Register<GuideFinger>("GuideFinger");
  ComponentTypes::Register<ClearPopupHandler>("ClearPopupHandler");
  ComponentTypes::Register<ArtPackGauge>("ArtPackGauge");
  ComponentTypes::Register<ArtClear>("ArtClear");
  ComponentTypes::Register<SpecialLevelClear>("SpecialLevelClear");
  ComponentTypes::Register<Counter>("Counter");
  ComponentTypes::Register<LoadingHandler>("LoadingHandler");
  ComponentTypes::Register<SplashSceneHandler>("SplashSceneHandler");
  ComponentTypes::Register<MainThreadKeeper>("MainThreadKeeper");
  // The registered name leaves out the namespaces, so a description says just "PoolManager". It
  // must not collide with a type of the same short name elsewhere.
  ComponentTypes::Register<ZarnModule::OmbPool::PoolManager>("PoolManager");
  ComponentTypes::Register<InputManagerWithStylusPen>("InputManagerWithStylusPen");
  ComponentTypes::Register<ScreenshotHelper>("ScreenshotHelper");
  // The three switches keep their class defaults when absent, but the four numbers are reset to 0,
  // so a default given to them in the class would have no effect here.
  ComponentTypes::Register<ABTest>("ABTest", [](ABTest& a, const json& f) {
    a.isEnabled = f.value("isEnabled", a.isEnabled);
    a.isOverwritingEnabled = f.value("isOverwritingEnabled", a.isOverwritingEnabled);
    a.isLogEnabled = f.value("isLogEnabled", a.isLogEnabled);
    a.A = f.value("A", 0);
    a.B = f.value("B", 0);
    a.C = f.value("C", 0);
    a.D = f.value("D", 0);
  });
  // The offset is 0 unless given, replacing any class default.
  ComponentTypes::Register<BannerAnchor2>("BannerAnchor2", [](BannerAnchor2& b, const json& f) {
    b.offsetMilli = f.value("offsetMilli", 0.0f);
  });
  ComponentTypes::Register<SafeAreaController>("SafeAreaController", [](SafeAreaController& s, const json& f) {
    // Only the exact text "BOTTOM" selects the bottom. A missing key, "TOP", a lower-case "bottom"
    // or a misspelling all give the top, without an error.
    s.poses = f.value("poses", std::string("TOP")) == "BOTTOM" ? SafeAreaController::POSES::BOTTOM
                                                              : SafeAreaController::POSES::TOP;
    s.shouldLower = f.value("shouldLower", false);
  });
  // Each value falls back on its own, so a description that sets only minZV still pairs it with
  // the class's maxZV. Nothing here checks that the minimum is below the maximum.
  ComponentTypes::Register<TopOverlayHandler>("TopOverlayHandler", [](TopOverlayHandler& t, const json& f) {
    t.barWidth = f.value("barWidth", t.barWidth);
    t.minZV = f.value("minZV", t.minZV);
    t.maxZV = f.value("maxZV", t.maxZV);
  });
  ComponentTypes::Register<SceneDeco>("SceneDeco");
  ComponentTypes::Register<SaveBestClear>("SaveBestClear");
  // A missing list gives an empty one. If the key is present, each element must be a string, or
  // the conversion throws.
  ComponentTypes::Register<Director>("Director", [](Director& d, const json& f) {
    d.imgResources = f.value("imgResources", std::vector<std::string>{});
  });
}

}  // namespace

// Can be called from several places and threads: the first call registers, calls arriving
// meanwhile wait for it, and later ones return at once. The comma expression sets the flag only
// after RegisterOnce has returned, so if that throws, the next call runs the registration again
// from the start.
void RegisterSceneTypes() {
  // The type registry is the process's; a thread-safe once keeps every world from re-registering.
  [[maybe_unused]] static const bool done = (RegisterOnce(), true);
}

}  // namespace metagame
