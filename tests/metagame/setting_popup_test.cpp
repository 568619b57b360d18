// The settings pop-up on the booted hub: switches with their icons, stores and sounds; the
// consent and developer buttons; the tutorial; data sync; account deletion on every path, the
// wipe at the next start, and the back-key recovery.
#include <gtest/gtest.h>

#include "analytics/consent/account_deletion_helper.h"
#include "analytics/consent/account_deletion_popups.h"
#include "analytics/help/help.h"
#include "app/tools/settings_backends.h"
#include "engine/input/input.h"
#include "engine/net/web_request.h"
#include "engine/render/renderers.h"
#include "engine/ui/rect_transform.h"
#include "foundation/startup/profile.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/settings/setting_popup_handler.h"
#include "playerdata/login/facebook_login_bridge.h"
#include "playerdata/login/google_login_bridge.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/login/login_manager.h"
#include "playerdata/sync/data_sync_helper.h"
#include "presentation/widgets/screen_lock.h"
#include "puzzle/play/play_scene_handler.h"
#include "startup_fixture.h"
#include "tests/fixtures/played_clips.h"

namespace startuptest {
namespace {

using engine::PlayerPrefs;
using tools::ScriptedAnswer;
using Window = AccountDeletionHelper::Window;

// Each test gets its own booted hub plus scripted login and sync doubles, so call counters and
// answers never leak between tests. Open fills popup, and Click and the direct field checks read
// it, so a test must open the pop-up before it clicks.
class SettingPopupTest : public StartupTest {
 protected:
  void SetUp() override { BootWith({}); }
  // The copies go first because the world reads its resources from dir_ once it boots. They don't
  // overwrite, so a second BootWith in one test would throw on the existing files.
  void BootWith(startuptest::Start s) {
    const auto assets = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";
    std::filesystem::copy(assets / "Localization", dir_ / "Localization", std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(assets / "OmbSoundSettings.json", dir_ / "OmbSoundSettings.json");
    std::filesystem::copy(assets / "AccountDeletion", dir_ / "AccountDeletion", std::filesystem::copy_options::recursive);
    // This replaces whatever prefs hook the caller put in s, so a derived fixture can vary the
    // country or version but not the stored preferences. The lastPlayed value makes the player a
    // returning one, which keeps first-run steps out of these tests.
    s.prefs = [](engine::PrefsStore& p) {
      p.SetString("lastPlayed", "2026-03-09 10:00:00");
      p.SetInt("TutoDone", 1);
    };
    BootToHub(s);
    Run(360);  // past the hub's own waits
    // The doubles are installed after the hub is up, so start-up itself never goes through them.
    LoginHelper::SetInstance(login);
    DataSyncHelper::SetInstance(sync);
  }
  // Runs 60 frames, one second at the default step, so the pop-up has time to appear before its
  // handler is fetched. The result is null when nothing is on top or the top pop-up has no such
  // handler, which is why callers assert on it.
  SettingPopupHandler* Open() {
    EXPECT_TRUE(Scene::ShowPopup("SettingPopup"));
    Run(60);
    auto* top = Scene::CurrentPopup();
    return popup = top ? top->GetComponent<SettingPopupHandler>() : nullptr;
  }
  // Calls the handler directly with a bare object that carries nothing but the button's name, so
  // neither input nor the real button is involved. The frames afterwards let pop-ups, closes and
  // scene changes that the click started play out.
  void Click(const std::string& name, int frames = 60) {
    popup->OnClick(engine::World::Current().CreateGameObject(name, nullptr));
    Run(frames);
  }
  // Puts the player in a signed-in state without running a login flow. An empty syncId stands for
  // a player who signed in but never synced. Login information is filled in for the Google and
  // Facebook bridges; with another bridge both casts give null and nothing more is set.
  void SignIn(LoginBridge::TYPE type, const std::string& syncId = "") {
    login->signedIn = true;
    LoginHelper::SetLoggedInType(type);
    DataSyncHelper::ChangeLocalSyncId(syncId);
    // The bridge's saved login information names the player at the social service.
    if (auto* google = dynamic_cast<GoogleLoginBridge*>(LoginHelper::GetLoginBridge(type)))
      google->SetInfo(GoogleLoginBridge::LoginInfo{"", login->uid, "", "", ""});
    if (auto* facebook = dynamic_cast<FacebookLoginBridge*>(LoginHelper::GetLoginBridge(type)))
      facebook->SetInfo(FacebookLoginBridge::LoginInfo{"", login->uid, std::nullopt});
  }
  std::string TopName() {
    auto top = Scene::CurrentPopup();
    return top ? top->name() : "";
  }
  std::string TopParam() {
    auto& opened = ScreenLog::Get().opened;
    auto* s = opened.empty() ? nullptr : std::any_cast<std::string>(&opened.back().value);
    return s ? *s : "<none>";
  }
  // A missing object counts as hidden, so checks on optional buttons need no null test of their
  // own.
  static bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }
  std::shared_ptr<tools::ScriptedLogin> login = std::make_shared<tools::ScriptedLogin>();
  std::shared_ptr<tools::ScriptedSync> sync = std::make_shared<tools::ScriptedSync>();
  SettingPopupHandler* popup = nullptr;
};

TEST_F(SettingPopupTest, SwitchesFlipTheirSettingAndIcon) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(popup->SFXSpr->spriteName, "icn_sfx");
  EXPECT_EQ(popup->BGMSpr->spriteName, "icn_sound");
  EXPECT_EQ(popup->NotiSpr->spriteName, "icn_noti");
  // The rows depend on their order: each button is pressed twice, first turning its setting off
  // and then on again, starting from the enabled state checked above.
  const struct {
    const char* button;
    const char* key;
    int stored;
    const char* icon;
  } cases[] = {
      {"SFXBtn", "Sound.enableSFX", 0, "icn_sfx_off"},   {"SFXBtn", "Sound.enableSFX", 1, "icn_sfx"},
      {"BGMBtn", "Sound.enableBGM", 0, "icn_sound_off"}, {"BGMBtn", "Sound.enableBGM", 1, "icn_sound"},
      {"NotiBtn", "enableNoti", 0, "icon_noti_off"},     {"NotiBtn", "enableNoti", 1, "icn_noti"},
  };
  for (const auto& c : cases) {
    // A new recorder for each row, so the count below covers this click alone.
    PlayedClips clips;
    Click(c.button);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.stored) << c.button;
    auto* icon = std::string(c.button) == "SFXBtn" ? popup->SFXSpr : std::string(c.button) == "BGMBtn" ? popup->BGMSpr : popup->NotiSpr;
    EXPECT_EQ(icon->spriteName, c.icon) << c.button;
    // The click sounds before the switch: silent only when effects were off.
    const bool silent = std::string(c.button) == "SFXBtn" && c.stored == 1;
    // For SFXBtn the first press stores 0 and is still heard, while the second stores 1 and is
    // silent. By the BGM and notification rows effects are on again, so those four expect one
    // click each.
    EXPECT_EQ(std::count(clips.started.begin(), clips.started.end(), "button_click"), silent ? 0 : 1)
        << c.button << c.stored;
  }
}

TEST_F(SettingPopupTest, TheHubsGearOpensTheSettingsAndTheirCloseRefreshesTheHub) {
  auto* gear = selection::Child(Hub().gameObject(), "btn_Setting");
  ASSERT_TRUE(gear);
  PlayedClips clips;
  Hub().OnClick(gear);
  Run(60);
  EXPECT_EQ(TopName(), "SettingPopup");
  // The whole list is compared, so an extra sound or a swapped order fails too.
  EXPECT_EQ(clips.started, (std::vector<std::string>{"button_click", "popup"}));
  PlayerPrefs::SetString("DataSet", "B");  // what the hub shows after a refresh
  // The hub opened this pop-up, not Open, so the pointer that Click uses has to be set by hand.
  popup = Scene::CurrentPopup()->GetComponent<SettingPopupHandler>();
  Click("btn_x", 60);
  EXPECT_EQ(TopName(), "");
  ASSERT_TRUE(Hub().ABTestLabel);
  EXPECT_EQ(Hub().ABTestLabel->text, "B");
}

// The gear is made in code, yet presses like the described buttons: it shrinks under the finger
// and springs back after the release, which opens the settings.
TEST_F(SettingPopupTest, TheGearShrinksUnderTheFingerAndSpringsBackOnRelease) {
  auto* gear = selection::Child(Hub().gameObject(), "btn_Setting");
  ASSERT_TRUE(gear);
  const engine::Camera* cam = Scene::GetCamera(Hub().gameObject());
  ASSERT_TRUE(cam);
  // The gear's world position goes through the hub's own camera, so the touch lands on it whatever
  // the layout or resolution.
  const engine::Vector3 p = cam->WorldToScreenPoint(gear->transform().position());
  const engine::Vector2 at{p.x, p.y};
  engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, at)}});
  Run(20);
  EXPECT_LT(gear->transform().localScale.x, 0.95f) << "pressed";
  // The release uses the same finger and point as the press, so it counts as a tap on the gear and
  // not as a drag away from it.
  engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, at)}});
  // Two seconds of frames cover both the spring back to full size and the opening of the pop-up.
  Run(120);
  EXPECT_NEAR(gear->transform().localScale.x, 1, 1e-3) << "released";
  EXPECT_EQ(TopName(), "SettingPopup");
}

TEST_F(SettingPopupTest, NotificationsOffAndOnRegisterTheWakeUpPushAgain) {
  ASSERT_TRUE(Open());
  // Seeded as registered, so the 0 after the first click can come only from switching
  // notifications off.
  PlayerPrefs::SetInt("wakeUpRegistered", 1);
  Click("NotiBtn");
  EXPECT_EQ(PlayerPrefs::GetInt("wakeUpRegistered"), 0);
  Click("NotiBtn");
  EXPECT_EQ(PlayerPrefs::GetInt("wakeUpRegistered"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("enableNoti"), 1);
}

// The device's country is read once a run, so each country boots its own game.
class SettingPopupCountryTest : public SettingPopupTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Doesn't call the base SetUp, which would already boot a world with the default country and
  // copy the same files.
  void SetUp() override {
    startuptest::Start s;
    s.country = GetParam();
    BootWith(s);
  }
};

TEST_P(SettingPopupCountryTest, ConsentOnlyInTheConsentRegionAndDeveloperButtonsOnlyWithCheats) {
  const std::string country = GetParam();
  const bool eu = country == "DE" || country == "FR";
  for (bool cheat : {false, true}) {
    // The level changes while no settings pop-up is open, and each pass opens a new one, so the
    // buttons reflect that pass's level. The consent button is checked in both passes because it
    // must follow the country alone.
    Ombrix::Profile::SetUserLv(cheat ? (1 << 27) : 0);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Shown(popup->consentBtn), eu) << country;
    EXPECT_EQ(Shown(popup->seasonCheat), cheat) << country;
    EXPECT_EQ(Shown(popup->langCheat), cheat) << country;
    Click("btn_x");
    EXPECT_EQ(TopName(), "");
  }
}

// Two countries inside the consent region and two outside it, each run with and without cheats.
INSTANTIATE_TEST_SUITE_P(Countries, SettingPopupCountryTest, ::testing::Values("KR", "DE", "FR", "US"));

TEST_F(SettingPopupTest, LinksOpenTheReviewPageAndTheConsentWindowUnlocks) {
  ASSERT_TRUE(Open());
  auto& urls = engine::Application::Settings().openedURLs;
  // Emptied first, so the size check proves that one click opens exactly one page.
  urls.clear();
  Click("RateBtn");
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0], "market://details?id=" + engine::Application::identifier());
  Click("PrivatePolicy");
  // The consent window locks the screen while it works, so a lock still held after these frames
  // would leave the hub dead to input.
  EXPECT_FALSE(Scene::IsLocked());
  bool helped = false;
  Help::Bind([&] { helped = true; });
  Click("ContactBtn");
  EXPECT_TRUE(helped);
  // Comes last because it leaves another pop-up on top of the settings.
  Click("ThemeBtn");
  EXPECT_EQ(TopName(), "ThemePopup");
}

TEST_F(SettingPopupTest, TheTutorialStartsFromTheHubAndFromAPlayedLevel) {
  ASSERT_TRUE(Open());
  // Two seconds instead of one, because the click changes the scene as well as closing the pop-up.
  Click("TutoBtn", 120);
  ASSERT_TRUE(Scene::CurrentScene());
  EXPECT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  EXPECT_EQ(PlaySceneHandler::lastSceneName(), "MainScene");
  // Coming from the hub there is no level in play, so nothing is saved to return to.
  EXPECT_FALSE(PlaySceneHandler::isLastLevelSaved());
  // The settings are now opened over the running play scene, so the second click takes the path
  // that has to remember a level.
  ASSERT_TRUE(Open());
  sent.clear();
  Click("TutoBtn", 120);
  EXPECT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  EXPECT_EQ(PlaySceneHandler::lastSceneName(), "PlayScene");
  EXPECT_TRUE(PlaySceneHandler::isLastLevelSaved()) << "the play scene can come back to the level";
  // Pack 0 is the fixture's tutorial pack, which has a single level, so both indices are 0.
  EXPECT_EQ(PlaySceneHandler::packIdx(), 0);
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 0);
}

TEST_F(SettingPopupTest, DataSyncSignsInOrOut) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(popup->txtSyncButton->text, "Data Sync");
  Click("DataSyncBtn");
  EXPECT_EQ(TopName(), "DataSyncPopup");
  // Signed out, the button passes an empty string, which TopParam keeps apart from passing
  // nothing.
  EXPECT_EQ(TopParam(), "");
  Scene::ClosePopup("DataSyncPopup", std::string("x"));
  Run(30);

  // The answer "no" is the one that signs out, and "yes" keeps the player signed in. Each row
  // signs in again, so it doesn't depend on how the row before it ended.
  const struct {
    LoginBridge::TYPE type;
    bool ready;
    const char* answer;
    const char* then;  // the second sync pop-up's parameter; empty: none
    bool signedIn;
  } cases[] = {
      {LoginBridge::TYPE::APPLE, true, "no", "success_logout", false},
      {LoginBridge::TYPE::GOOGLE, false, "no", "not_initialized", true},
      {LoginBridge::TYPE::GOOGLE, true, "yes", "", true},
  };
  for (const auto& c : cases) {
    SignIn(c.type);
    // With the bridge not ready, signing out is refused: the second pop-up says "not_initialized"
    // and the player stays signed in.
    login->finished = c.ready;
    // SignIn changes the login state behind the open pop-up's back, so its label and icons have to
    // be refreshed by hand.
    popup->InvalidateDataSyncButton();
    EXPECT_EQ(popup->txtSyncButton->text, "Sign Out");
    EXPECT_EQ(Shown(popup->connectObjs[0]), c.type == LoginBridge::TYPE::APPLE);
    EXPECT_EQ(Shown(popup->connectObjs[1]), c.type != LoginBridge::TYPE::APPLE);
    Click("DataSyncBtn");
    EXPECT_EQ(TopName(), "DataSyncResultPopup");
    EXPECT_EQ(TopParam(), "signout");
    Scene::ClosePopup("DataSyncResultPopup", std::string(c.answer));
    Run(90);  // the close, then the next pop-up sliding in
    // An empty string starts with the terminator, so this is false for the "yes" row, and the
    // settings must already be on top again.
    if (*c.then) {
      EXPECT_EQ(TopName(), "DataSyncResultPopup");
      EXPECT_EQ(TopParam(), c.then);
      Scene::ClosePopup("DataSyncResultPopup", std::string("x"));
      Run(90);
    }
    EXPECT_EQ(TopName(), "SettingPopup");
    EXPECT_EQ(LoginManager::IsLoggedIn(), c.signedIn);
    EXPECT_EQ(popup->txtSyncButton->text, c.signedIn ? "Sign Out" : "Data Sync");
  }
}

// The two answers script the sync removal and the account deletion; the two counts say how often
// each service must be called. For a player who isn't signed in both counts are 0 and the window
// is still Complete, as there is nothing to remove remotely.
struct DeletionCase {
  const char* name;
  bool signedIn;
  std::string syncId;
  ScriptedAnswer remove;
  ScriptedAnswer del;
  int removes, deletes;
  Window window;  // after the confirmation
};

TEST_F(SettingPopupTest, AccountDeletionOnEveryPath) {
  const DeletionCase cases[] = {
      {"not signed in", false, "", ScriptedAnswer::Ok, ScriptedAnswer::Ok, 0, 0, Window::Complete},
      {"no sync id", true, "", ScriptedAnswer::Ok, ScriptedAnswer::Ok, 0, 1, Window::Complete},
      {"signed in and synced", true, "sync-1", ScriptedAnswer::Ok, ScriptedAnswer::Ok, 1, 1,
       Window::Complete},
      {"removal fails", true, "sync-1", ScriptedAnswer::Fail, ScriptedAnswer::Ok, 1, 0, Window::Fail},
      {"removal throws", true, "sync-1", ScriptedAnswer::Throw, ScriptedAnswer::Ok, 1, 0, Window::Fail},
      {"deletion fails", true, "sync-1", ScriptedAnswer::Ok, ScriptedAnswer::Fail, 1, 1, Window::Fail},
      {"deletion throws", true, "", ScriptedAnswer::Ok, ScriptedAnswer::Throw, 0, 1, Window::Fail},
  };
  for (const auto& c : cases) {
    // The counters belong to the doubles, so they are cleared to count this row's calls alone.
    login->deletes = sync->removes = 0;
    login->signedIn = false;
    LoginHelper::SetLoggedInType(LoginBridge::TYPE::NONE);
    if (c.signedIn) SignIn(LoginBridge::TYPE::GOOGLE, c.syncId);
    sync->removeAnswer = c.remove;
    login->deleteAnswer = c.del;
    ASSERT_TRUE(Open()) << c.name;
    Click("DeleteAccount");
    EXPECT_EQ(AccountDeletionHelper::CurrentWindow(), Window::Confirm) << c.name;
    EXPECT_TRUE(Scene::IsLocked()) << c.name;
    // Answers the confirmation directly instead of pressing its buttons, then a few frames let the
    // scripted calls finish.
    ASSERT_TRUE(AccountDeletionHelper::Confirm(true));
    Run(5);
    EXPECT_EQ(AccountDeletionHelper::CurrentWindow(), c.window) << c.name;
    EXPECT_EQ(sync->removes, c.removes) << c.name;
    EXPECT_EQ(login->deletes, c.deletes) << c.name;
    const bool ok = c.window == Window::Complete;
    // GetInt gives 0 for a missing key, so this accepts both an unset flag and a stored 0 when the
    // deletion didn't complete.
    EXPECT_EQ(PlayerPrefs::GetInt("ACCOUNT_DELETED"), ok ? 1 : 0) << c.name;
    EXPECT_FALSE(world_->IsQuitRequested()) << "the window is awaited: " << c.name;
    ASSERT_TRUE(AccountDeletionHelper::Ok());
    Run(5);
    EXPECT_EQ(AccountDeletionHelper::CurrentWindow(), Window::None);
    EXPECT_FALSE(Scene::IsLocked()) << c.name;
    EXPECT_FALSE(ZarnModule::Core::ScreenLock::IsLock()) << c.name;
    // The quit request comes after OK on the result window, not after the deletion itself, so the
    // player gets to read the outcome.
    EXPECT_EQ(world_->IsQuitRequested(), ok) << c.name;
    if (ok) return;  // the world quits: later cases would run in a quitting game
    Scene::ClosePopup("SettingPopup", std::string("close"));
    Run(30);
  }
}

TEST_F(SettingPopupTest, TheDeletionWindowsAnswerThroughTheirButtons) {
  // A click at the element's centre through engine input; false when the top pop-up lacks it.
  auto press = [this](const std::string& name) {
    // There is no root when no deletion window is open, and the press then reports false instead
    // of crashing.
    auto* root = AccountDeletionHelper::Root();
    engine::GameObject* found = nullptr;
    // The search doesn't stop at the first match, so of several objects with one name the last in
    // the walk is pressed.
    if (root)
      for (auto* g : root->Descendants(false))
        if (g->name() == name) found = g;
    if (!found) return false;
    const auto c = found->GetComponent<engine::RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 lie on a diagonal, so their average is the centre: (100, 200) and (300, 260)
    // give (200, 230).
    const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    // Press and release are fed in separate frames, so the UI sees the button go down before it
    // comes up.
    engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Began, at)}});
    Run(1);
    engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Ended, at)}});
    Run(1);
    return true;
  };
  ASSERT_TRUE(Open());
  Click("DeleteAccount");
  EXPECT_FALSE(press("okBtn")) << "the notice has no OK";
  ASSERT_TRUE(press("closeBtn"));
  Run(5);
  EXPECT_EQ(AccountDeletionHelper::CurrentWindow(), Window::None);
  EXPECT_FALSE(Scene::IsLocked());
  // A failing deletion leads to the notice window without the game quitting, so the locks can be
  // checked afterwards.
  login->deleteAnswer = ScriptedAnswer::Fail;
  // No sync id is given, so the sync removal is skipped and the failure comes from the account
  // deletion.
  SignIn(LoginBridge::TYPE::FACEBOOK);
  Click("DeleteAccount");
  // Both notices are ticked before agreeing, which brings up the second window, where a word has
  // to be typed.
  ASSERT_TRUE(press("dataNoticeToggle"));
  ASSERT_TRUE(press("subscribeNoticeToggle"));
  ASSERT_TRUE(press("agreeBtn"));
  auto* confirm = AccountDeletionHelper::RootPopup()->confirmPopup.Get();
  ASSERT_NE(confirm, nullptr);
  // The field needs the focus before typed text can reach it.
  ASSERT_TRUE(press("inputField"));
  // One character per frame, as a keyboard would deliver them. The word comes from the window
  // itself, so the test holds whatever the language.
  for (char ch : confirm->word()) {
    engine::Input::Feed({{engine::InputEvent::TextTyped(std::string(1, ch))}});
    Run(1);
  }
  ASSERT_TRUE(press("agreeBtn"));
  Run(5);
  EXPECT_EQ(AccountDeletionHelper::CurrentWindow(), Window::Fail);
  EXPECT_FALSE(press("agreeBtn")) << "a notice has only OK";
  ASSERT_TRUE(press("okBtn"));
  Run(5);
  EXPECT_EQ(AccountDeletionHelper::CurrentWindow(), Window::None);
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_FALSE(ZarnModule::Core::ScreenLock::IsLock());
}

TEST_F(SettingPopupTest, DeclinedOrOfflineDeletionChangesNothing) {
  ASSERT_TRUE(Open());
  Click("DeleteAccount");
  // Declining must release the screen lock and leave the flag unwritten. HasKey is stricter than
  // reading 0, as it also rules out a stored 0.
  ASSERT_TRUE(AccountDeletionHelper::Confirm(false));
  Run(5);
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_FALSE(PlayerPrefs::HasKey("ACCOUNT_DELETED"));
  // Offline, the click must stop before the confirmation: a network notice opens in its place and
  // no lock is left behind.
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
  Click("DeleteAccount");
  EXPECT_EQ(AccountDeletionHelper::CurrentWindow(), Window::None);
  EXPECT_EQ(TopName(), "DataSyncNotiPopup");
  EXPECT_EQ(TopParam(), "network");
  EXPECT_FALSE(Scene::IsLocked());
}

TEST_F(SettingPopupTest, TwoBackReleasesHalfASecondApartRecoverOnce) {
  ASSERT_TRUE(Open());
  Click("DeleteAccount");
  ASSERT_EQ(AccountDeletionHelper::CurrentWindow(), Window::Confirm);
  Run(60);  // more than 1 s since the last back key
  engine::Input::QueueBackKey();
  Run(2);
  EXPECT_EQ(AccountDeletionHelper::Root(), nullptr) << "the window is destroyed at once";
  EXPECT_FALSE(ZarnModule::Core::ScreenLock::IsLock());
  Run(10);
  EXPECT_FALSE(Scene::IsLocked()) << "unlocked 0.1 s later";
  Scene::Lock();  // shows whether a second recovery runs
  // The frames since the first back key add up to 2 + 10 + 18 = 30, which is half a second.
  Run(18);
  engine::Input::QueueBackKey();
  // Twenty frames are about 0.33 s, longer than the 0.1 s unlock delay, so a second recovery would
  // have released the lock by now.
  Run(20);
  EXPECT_TRUE(Scene::IsLocked()) << "0.5 s after the first: no second recovery";
  // Releases the lock that the test itself took.
  Scene::Unlock();
  EXPECT_EQ(TopName(), "SettingPopup");
  EXPECT_FALSE(PlayerPrefs::HasKey("ACCOUNT_DELETED"));
}

TEST_F(SettingPopupTest, AFlaggedStoreIsWipedAtTheNextStart) {
  // The key exists but holds 0, so this shows that the value decides and not the key's presence.
  PlayerPrefs::SetInt("ACCOUNT_DELETED", 0);
  SettingPopupHandler::CheckAccountDeletion();
  EXPECT_TRUE(PlayerPrefs::HasKey("TutoDone")) << "no flag: nothing wiped";
  PlayerPrefs::SetInt("ACCOUNT_DELETED", 1);
  SettingPopupHandler::CheckAccountDeletion();
  // The flag is wiped with everything else, so the start after that doesn't wipe again.
  EXPECT_TRUE(PlayerPrefs::Store().values().empty());
  // The world goes first so that its store lets go of the file; the new store then sees just what
  // reached the disk.
  world_.reset();
  engine::PrefsStore reopened(dir_ / "prefs.db");
  EXPECT_TRUE(reopened.values().empty()) << "the wipe is flushed";
}

}  // namespace
}  // namespace startuptest
