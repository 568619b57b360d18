// The cloud-sync screens on the booted hub: the connect flow (the network check, the login under
// its curtain with the not-ready and failure notices and their retries, the pulls once signed
// in, the settings pop-up following a cancel) and the pages, answers and sounds of the five
// sync pop-ups.
#include <gtest/gtest.h>

#include "app/tools/settings_backends.h"
#include "economy/store/wallet.h"
#include "metagame/packs/package_manager.h"
#include "metagame/helpers/selection_helpers.h"
#include "engine/net/web_request.h"
#include "metagame/settings/setting_popup_handler.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/login/login_manager.h"
#include "playerdata/sync/data_sync_controller.h"
#include "playerdata/sync/data_sync_helper.h"
#include "playerdata/sync/data_sync_popups.h"
#include "presentation/widgets/screen_lock.h"
#include "startup_fixture.h"
#include "tests/fixtures/played_clips.h"

namespace startuptest {
namespace {

using engine::PlayerPrefs;
using Opening = std::pair<std::string, std::string>;
using Openings = std::vector<Opening>;

// The hub boots first, then SetUp puts a scripted login and a scripted sync in place of the real
// ones. Tests set the answers on these objects, drive the flow by Connect or by clicks, and read
// the result from the log of opened pop-ups, the lock and the handlers' reports.
class DataSyncFlowTest : public StartupTest {
 protected:
  // The fixture shares ownership with the helper, so a test can change the answers and read
  // signedIn while the flow uses the same object.
  std::shared_ptr<tools::ScriptedLogin> login = std::make_shared<tools::ScriptedLogin>();
  std::shared_ptr<tools::ScriptedSync> sync = std::make_shared<tools::ScriptedSync>();

  void SetUp() override {
    const auto assets = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";
    std::filesystem::copy(assets / "Localization", dir_ / "Localization", std::filesystem::copy_options::recursive);
    // Texts, sounds and the indicator's data go into the test directory before BootToHub, so they
    // are in place when the game starts.
    for (const char* f : {"OmbSoundSettings.json", "IndicatorWithMessage.json"})
      std::filesystem::copy_file(assets / f, dir_ / f);
    Start s;
    s.prefs = [](engine::PrefsStore& p) {
      p.SetString("lastPlayed", "2026-03-09 10:00:00");
      p.SetInt("TutoDone", 1);
    };
    BootToHub(s);
    Run(360);  // past the hub's own waits
    // The fakes are installed after the boot and its 6 s of frames, so the startup does not run
    // against them and each test begins with their default state.
    LoginHelper::SetInstance(login);
    DataSyncHelper::SetInstance(sync);
  }
  // Openings of pop-ups since the last call: [name, parameter].
  Openings Taken() {
    Openings out;
    auto& opened = ScreenLog::Get().opened;
    for (size_t i = seen_; i < opened.size(); ++i) {
      const auto* p = std::any_cast<std::string>(&opened[i].value);
      out.emplace_back(opened[i].name, p ? *p : "<none>");
    }
    // Moving the mark makes a second call return an empty list unless something opened in between.
    // Tests rely on this to show that a step asks nothing.
    seen_ = opened.size();
    return out;
  }
  std::string TopName() {
    auto top = Scene::CurrentPopup();
    return top ? top->name() : "";
  }
  // Closes the pop-up with a result directly, without a click, then runs 1.5 s so that its
  // callback and any pop-up that follows can finish opening.
  void Answer(const std::string& popup, const std::string& result) {
    Scene::ClosePopup(popup, result);
    Run(90);
  }
  void OpenAccount() {
    Scene::ShowPopup("DataSyncPopup", std::string());
    Run(60);
    // The account pop-up's own opening is taken off the list, so the next Taken holds just what
    // the flow under test opens.
    Taken();
  }
  // Opens the pop-up and gives its handler.
  template <class H>
  H* Open(const std::string& name, std::any param = {}) {
    Scene::ShowPopup(name, std::move(param));
    Run(60);
    auto* top = Scene::CurrentPopup();
    // Null comes back when another pop-up is on top or none is open, so callers assert the handler
    // before they use it.
    return top && top->name() == name ? top->GetComponent<H>() : nullptr;
  }
  // A click on the named object of the top pop-up, as its button sends it.
  void Click(const std::string& name, int frames = 60) {
    auto* top = Scene::CurrentPopup();
    // An ASSERT that fails leaves Click but not the test that called it; the caller goes on and
    // fails on its own later checks.
    ASSERT_TRUE(top);
    auto* item = selection::Child(top, name);
    ASSERT_TRUE(item) << name;
    top->SendMessage("OnClick", item);
    Run(frames);
  }
  // The result the top pop-up answers with a click on the named object.
  std::string AnswerOf(const std::string& popup, const std::string& button, std::any param = {}) {
    std::string got = "<none>";
    Scene::ShowPopup(popup, std::move(param), [&got](std::any r) {
      const auto* t = std::any_cast<std::string>(&r);
      got = t ? *t : "<empty>";
    });
    Run(60);
    Click(button, 90);
    return got;
  }
  void Connect(bool isFb) {
    // Forget starts the process without waiting for it, and the 2 s that follow let login, curtain
    // and notices settle. A test that needs the state right after the start has to call
    // ConnectProcess itself.
    DataSyncController::ConnectProcess(isFb).Forget();
    Run(120);
  }

 private:
  // Number of log entries already handed out by Taken, used as the index of the next new one.
  size_t seen_ = 0;
};

TEST_F(DataSyncFlowTest, OfflineShowsTheNetworkNoticeAndAConnectedAccountAsksNothing) {
  OpenAccount();
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
  Connect(true);
  EXPECT_EQ(Taken(), (Openings{{"DataSyncNotiPopup", "network"}}));
  EXPECT_FALSE(login->signedIn);
  // The notice is closed and the account pop-up stays open below it, which the second half needs:
  // it must still be on top after a connect with nothing to do.
  Answer("DataSyncNotiPopup", "ok");

  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  // Both the login's own state and the stored type are set, so that the account counts as
  // connected before the flow starts.
  login->signedIn = true;
  LoginHelper::SetLoggedInType(LoginBridge::TYPE::FACEBOOK);
  Connect(true);
  EXPECT_TRUE(Taken().empty());
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_EQ(TopName(), "DataSyncPopup");
}

TEST_F(DataSyncFlowTest, ALoginThatFailsOrIsNotReadyShowsItsNoticeWhoseRetryConnects) {
  const struct {
    const char* name;
    bool isFb;
    // Whether the scripted login has finished its preparation; false leads to the not_initialized
    // page before any login notice.
    bool ready;
    bool answer;        // the login's answer
    Openings shown;     // before the notice is answered
    const char* retry;  // the notice's answer
    bool signedIn;      // after the retry
  } cases[] = {
      {"facebook fails", true, true, false, {{"DataSyncNotiPopup", "facebook"}}, "facebook", true},
      {"not ready", true, false, true, {{"DataSyncResultPopup", "not_initialized"}}, "", false},
      {"apple has no bridge", false, true, true, {{"DataSyncNotiPopup", "apple"}}, "close", false},
  };
  for (const auto& c : cases) {
    // Rows share one boot, so each starts by reopening the account pop-up and going back to signed
    // out. Without this, a login made by the first row would carry over into the next.
    OpenAccount();
    login->signedIn = false;
    LoginHelper::SetLoggedInType(LoginBridge::TYPE::NONE);
    login->finished = c.ready;
    login->loginAnswer = c.answer;
    Connect(c.isFb);
    EXPECT_EQ(Taken(), c.shown) << c.name;
    EXPECT_FALSE(Scene::IsLocked()) << c.name;
    EXPECT_FALSE(login->signedIn) << c.name;
    if (!c.ready) {
      // Closing the not-ready page is a failed login: the notice with its retry follows.
      Answer("DataSyncResultPopup", "close");
      EXPECT_EQ(Taken(), (Openings{{"DataSyncNotiPopup", "facebook"}})) << c.name;
    }
    // From here a login would succeed. A row that still ends signed out therefore shows that its
    // answer started no retry, and not that a retry failed.
    login->loginAnswer = true;
    const std::string notice = TopName();
    ASSERT_EQ(notice, "DataSyncNotiPopup") << c.name;
    // An empty retry stands for "ok", which just dismisses the notice. In the first row the answer
    // "facebook" repeats the login, and it signs in.
    Answer(notice, *c.retry ? c.retry : "ok");
    Run(120);
    EXPECT_EQ(login->signedIn, c.signedIn) << c.name;
    EXPECT_FALSE(Scene::IsPopupOpen("DataSyncPopup")) << c.name << ": closed by the sign-in or the notice";
    EXPECT_FALSE(Scene::IsLocked()) << c.name;
    while (Scene::IsPopupOpen()) Answer(TopName(), "close");
    // Openings caused by the answers are thrown away, so the next row compares its own list from
    // the start.
    Taken();
  }
}

TEST_F(DataSyncFlowTest, ASignInUnderItsCurtainClosesTheAccountPopupAndStartsThePulls) {
  OpenAccount();
  // The process is started directly because Connect would run 120 frames, and the curtain would be
  // gone before it could be seen.
  DataSyncController::ConnectProcess(true).Forget();
  // The scripted login answers at once: the first pull already holds its curtain.
  EXPECT_TRUE(Scene::IsLocked());
  EXPECT_EQ(ZarnModule::Core::ScreenLock::Text(), "sync wallet..");
  Run(120);
  EXPECT_TRUE(login->signedIn);
  EXPECT_FALSE(Scene::IsPopupOpen("DataSyncPopup"));
  // A sign-in leaves two traces in the preferences: the connect type, 1 for this Facebook login,
  // and the login's uid as the sync id.
  EXPECT_EQ(PlayerPrefs::GetInt(LoginManager::ConnectTypeKey, 0), 1);
  EXPECT_EQ(PlayerPrefs::GetString(LoginManager::SyncIdKey, ""), login->uid);
  // The mock back end refuses the pulls: nothing is asked and nothing stays locked.
  EXPECT_FALSE(DataSyncController::successSyncProcess());
  // No choice or failure page may follow the refused pulls, and the curtain must be lifted, or the
  // player would be stuck behind it.
  EXPECT_TRUE(Taken().empty());
  EXPECT_FALSE(Scene::IsLocked());
}

TEST_F(DataSyncFlowTest, ACancelledChoiceLogsOutAndTheSettingsButtonFollows) {
  ASSERT_TRUE(Scene::ShowPopup("SettingPopup"));
  Run(60);
  auto* settings = SettingPopupHandler::Instance();
  ASSERT_TRUE(settings);
  login->signedIn = true;
  LoginHelper::SetLoggedInType(LoginBridge::TYPE::FACEBOOK);
  // The sign-in was set without the flow, so the open settings pop-up has to be told to refresh.
  // After the cancel below no such call is made: the flow itself must update the button.
  settings->InvalidateDataSyncButton();
  EXPECT_EQ(settings->txtSyncButton->text, "Sign Out");
  // The accessor returns a reference, so the test raises the cancel flag by hand. The next step
  // must then log out, lower the flag again and rename the button, all within the call, as no
  // frames run before the checks.
  DataSyncController::onCancelSync() = true;
  DataSyncController::OnConnectNextStep(DataSyncController::CONNECT_RESULT::TRY_FAIL);
  EXPECT_FALSE(LoginManager::IsLoggedIn());
  EXPECT_FALSE(DataSyncController::onCancelSync());
  EXPECT_EQ(settings->txtSyncButton->text, "Data Sync");
}

using json = nlohmann::json;

TEST_F(DataSyncFlowTest, TheAccountPopupShowsDisconnectWhileSignedInElseFacebookInItsPlace) {
  login->signedIn = true;
  LoginHelper::SetLoggedInType(LoginBridge::TYPE::FACEBOOK);
  PlayerPrefs::SetString(LoginManager::SyncIdKey, "cloud-user");
  auto* account = Open<DataSyncPopupHandler>("DataSyncPopup", std::string());
  ASSERT_TRUE(account);
  EXPECT_EQ(DataSyncPopupHandler::Instance(), account);
  // In these entries the first element tells whether the button is shown; the other two give its
  // place.
  const json before = account->Report();
  EXPECT_EQ(before["Disconnect"][0], true);
  EXPECT_EQ(before["Facebook"][0], false);
  EXPECT_EQ(before["Apple"][0], false);

  Click("btnDisconnect");
  EXPECT_FALSE(LoginManager::IsLoggedIn());
  const json after = account->Report();
  EXPECT_EQ(after["Disconnect"][0], false);
  EXPECT_EQ(after["Apple"][0], false) << "no Apple sign-in on Android";
  // Facebook is expected at the coordinates that Disconnect had before the click, so the expected
  // value is built from the earlier report and not from fixed numbers.
  EXPECT_EQ(after["Facebook"], (json{true, before["Disconnect"][1], before["Disconnect"][2]}));

  // The recorder starts after the earlier click, so its first sound belongs to the close button.
  PlayedClips clips;
  Click("btn_x", 90);
  EXPECT_FALSE(Scene::IsPopupOpen("DataSyncPopup"));
  EXPECT_EQ(clips.started.front(), "button_back");
}

TEST_F(DataSyncFlowTest, TheNoticeShowsOnePictureAndOneButtonByItsParameter) {
  const struct {
    const char* param;
    const char* title;
    const char* content;
    const char* picture;
    const char* button;
  } cases[] = {
      {"facebook", "Try Again", "Fail to Sign in.\nPlease try again.", "Facebook", "btnFacebook"},
      {"apple", "Try Again", "Fail to Sign in.\nPlease try again.", "Apple", "btnApple"},
      {"network", "Try Again", "Please check your internet\nconnect and try again.", "network", "btnOK"},
      {"os", "Wait!", "Your current OS version\ndoes not support Sign in with Apple", "Apple", "btnOK"},
  };
  for (const auto& c : cases) {
    PlayedClips clips;
    auto* notice = Open<DataSyncNotiPopupHandler>("DataSyncNotiPopup", std::string(c.param));
    ASSERT_TRUE(notice) << c.param;
    // The whole report is compared, so a second visible button or a picture left over from the
    // previous row would fail too.
    EXPECT_EQ(notice->Report(), (json{{"title", c.title}, {"content", c.content}, {"picture", c.picture},
                                      {"buttons", {c.button}}}))
        << c.param;
    EXPECT_EQ(clips.started, std::vector<std::string>{"popup"});
    // "x" is none of the answers the buttons give; it just closes the notice so that its closing
    // sound can be checked and the next row can open.
    Answer("DataSyncNotiPopup", "x");
    EXPECT_EQ(clips.started.back(), "popup_out");
  }
  const struct {
    const char* button;
    const char* result;
  } answers[] = {{"CloseBtn", "close"}, {"btnFacebook", "facebook"}, {"btnApple", "apple"}, {"btnOK", "ok"}};
  // The network notice shows btnOK alone, yet the other buttons are clicked on it as well. Click
  // finds objects by name, so this checks the answer tied to each button whatever the page shows.
  for (const auto& a : answers) EXPECT_EQ(AnswerOf("DataSyncNotiPopup", a.button, std::string("network")), a.result);
}

TEST_F(DataSyncFlowTest, TheResultPagesPlaceTheirButtonsAndAnswerYesForTheFirst) {
  // A list with one button, given as name, caption, x and y, shared by the three pages that just
  // need confirming.
  const json ok = {{"btnPossitive", "OK", 0.0, -4.19}};
  const struct {
    const char* param;
    const char* title;
    const char* content;
    json buttons;
  } cases[] = {
      {"signout", "Wait!", "Are you sure you want to Sign out?",
       {{"btnPossitive", "Cancel", 0.0, -3.07}, {"btnNegative", "Sign out", 0.0, -4.93}}},
      {"success", "Success!", "You've Successfully Signed in!", ok},
      {"success_logout", "Success!", "You've Successfully Signed out!", ok},
      {"not_initialized", "Notice!", "Not Initialized, Try Later!", ok},
  };
  for (const auto& c : cases) {
    auto* result = Open<DataSyncResultPopupHandler>("DataSyncResultPopup", std::string(c.param));
    ASSERT_TRUE(result) << c.param;
    json shown = result->Report();
    // Coordinates come from floats: -4.19 is read back as about -4.1900001 and would not equal the
    // number in the table. Rounding x and y to hundredths gives -4.19 again.
    for (auto& b : shown["buttons"])
      for (int i : {2, 3}) b[i] = std::round(b[i].get<double>() * 100) / 100;
    EXPECT_EQ(shown, (json{{"title", c.title}, {"content", c.content}, {"buttons", c.buttons}})) << c.param;
    Answer("DataSyncResultPopup", "x");
  }
  // Mind the meaning of the answers on this page: the first button is labelled Cancel and answers
  // "yes", so "yes" means staying signed in, and "no" is what signs out.
  EXPECT_EQ(AnswerOf("DataSyncResultPopup", "btnPossitive", std::string("signout")), "yes") << "Cancel";
  EXPECT_EQ(AnswerOf("DataSyncResultPopup", "btnNegative", std::string("signout")), "no") << "Sign out";
  EXPECT_EQ(AnswerOf("DataSyncResultPopup", "CloseBtn", std::string("success")), "close");
}

TEST_F(DataSyncFlowTest, TheChoiceComparesTheDeviceWithTheStagedServerDocuments) {
  ZarnPlatform::Store::Wallet::Gain("coin", 120, std::nullopt);
  // The expected local values are read from the wallet and the package manager, so the table does
  // not depend on what the boot grants.
  const std::string coins = std::to_string(ZarnPlatform::Store::Wallet::GetItemCount("coin"));
  const std::string stars = std::to_string(PackageManager::ClearedLevelCount());
  // The records field is itself a JSON text inside the document. It holds two lists, [cleared, not
  // cleared] and [cleared], so the server side must show 2 stars.
  const std::string twoCleared =
      json{{"records", R"([[{"isClear":true},{"isClear":false}],[{"isClear":true}]])"}, {"lastSyncTime", "2026-03-01"}}.dump();
  const struct {
    const char* name;
    std::string dataRoot, wallet;
    json shown;
  } cases[] = {
      {"nothing staged", "", "",
       {{"syncTime", "Last Sync : unknown"}, {"localStar", stars}, {"localCoin", coins}, {"serverStar", "0"}, {"serverCoin", "0"}}},
      {"a wallet without coins", twoCleared, R"({"itemStatus":{"hint":3}})",
       {{"syncTime", "Last Sync : 2026-03-01"}, {"localStar", stars}, {"localCoin", coins}, {"serverStar", "2"},
        {"serverCoin", "0"}}},
      {"coins", twoCleared, R"({"itemStatus":{"coin":75}})",
       {{"syncTime", "Last Sync : 2026-03-01"}, {"localStar", stars}, {"localCoin", coins}, {"serverStar", "2"},
        {"serverCoin", "75"}}},
  };
  for (const auto& c : cases) {
    // Each row overwrites both staged documents before the pop-ups open, so nothing from the
    // previous row remains.
    PlayerPrefs::SetString("DataRoot", c.dataRoot);
    PlayerPrefs::SetString("Wallet", c.wallet);
    auto* resolve = Open<DataResolvePopupHandler>("DataResolvePopup");
    ASSERT_TRUE(resolve) << c.name;
    EXPECT_EQ(resolve->Report(), c.shown) << c.name;
    Answer("DataResolvePopup", "x");
    // The confirm page for the server slot must repeat the same time, stars and coins as the
    // choice, so its expected report is built from the same row.
    auto* server = Open<DataSyncConfirmPopupHandler>("DataSyncConfirmPopup", std::string("server"));
    ASSERT_TRUE(server);
    EXPECT_EQ(server->Report(), (json{{"slot", "server"}, {"syncTime", c.shown["syncTime"]}, {"star", c.shown["serverStar"]},
                                      {"coin", c.shown["serverCoin"]}}))
        << c.name;
    Answer("DataSyncConfirmPopup", "x");
  }
  auto* local = Open<DataSyncConfirmPopupHandler>("DataSyncConfirmPopup", std::string("local"));
  ASSERT_TRUE(local);
  // The local slot takes its numbers from the device and reports no sync time, even though the
  // last row's server documents are still staged.
  EXPECT_EQ(local->Report(), (json{{"slot", "local"}, {"syncTime", nullptr}, {"star", stars}, {"coin", coins}}));
  Answer("DataSyncConfirmPopup", "x");

  const struct {
    const char* popup;
    const char* button;
    const char* result;
  } answers[] = {
      {"DataResolvePopup", "btnLocal", "local"},         {"DataResolvePopup", "btnServer", "server"},
      {"DataResolvePopup", "btnCancel", "cancel"},       {"DataSyncConfirmPopup", "CloseBtn", "close"},
      {"DataSyncConfirmPopup", "btnConfirm", "confirm"}, {"DataSyncConfirmPopup", "btnCancel", "cancel"},
  };
  // The same "server" parameter goes to both pop-ups; the confirm page needs it to pick its slot,
  // while the choice was opened without one above.
  for (const auto& a : answers) EXPECT_EQ(AnswerOf(a.popup, a.button, std::string("server")), a.result) << a.button;
}

}  // namespace
}  // namespace startuptest
