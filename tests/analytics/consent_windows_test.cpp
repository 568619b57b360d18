// The consent module on the shipped templates: region choice, the windows' rules, the opt-out
// window, the awaitable forms, the module's texts, fonts and links, and the tracking prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../foundation/log_capture.h"
#include "analytics/analytics_helper.h"
#include "analytics/consent/consent_text.h"
#include "analytics/consent/consent_windows.h"
#include "analytics/consent/omb_consent.h"
#include "engine/core/application.h"
#include "engine/core/system_info.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_links.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform.h"
#include "presentation/widgets/screen_lock.h"
#include "recording_sender.h"
#include "sdk/android/android_device.h"
#include "sdk/att/att_plugin.h"

namespace {

using namespace ZarnModule::OmbConsent;
using engine::PlayerPrefs;
using Ombrix::Platform;
using ZarnModule::Core::ScreenLock;

// Rooted in the source directory, so the tests run on the shipped templates wherever they are
// started.
engine::World::Options Resources() {
  engine::World::Options o;
  o.resourcesRoot = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";
  return o;
}

// Presses go in through engine input, and results are read back from the shown windows, the stored
// preferences and the recorded consent changes.
class ConsentWindowsTest : public ::testing::Test {
 protected:
  // Built before the world and destroyed after it, so the world's own start and end are captured
  // too.
  testutil::LogCapture log;
  engine::World world{Resources()};
  std::vector<testutil::SentEvent> sent;
  // One entry for each consent change, in order, such as "TOS_Agreed=yes". A test that sets a flag
  // as preparation clears the list afterwards.
  std::vector<std::string> changes;
  int callbacks = 0;

  ConsentWindowsTest() {
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    // US is the default for each test, which leads to the world window unless the test names
    // another country.
    Country("US");
    AnalyticsHelper::AddSender(std::make_shared<testutil::RecordingSender>(ANALYTICS_TYPE::FIREBASE, &sent));
    Platform::OnChangeConsentAgree().Add({{this, "test"}, "Test", [this](Platform::CONSENT t, bool agreed) {
                                            changes.push_back(std::string(Platform::ToString(t)) + (agreed ? "=yes" : "=no"));
                                          }});
  }

  // Must be called before Begin, which chooses the window by country. Tests that make a fresh
  // world and depend on the country set it again there.
  static void Country(const std::string& cc) { sdk::android::AndroidDevice::Current().localeCountry = cc; }
  // Frames of the current world (a test may make a fresh one inside the fixture's).
  static void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine::World::Current().Tick(1.0f / 60);
  }
  std::function<void()> Counter() {
    return [this] { ++callbacks; };
  }
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto& e : ConsentWindows::Shown()) out.push_back(e.templateName);
    return out;
  }
  // Searches depth first and skips inactive branches, so a hidden element of the same name is not
  // found. A null start is allowed, which lets callers pass Top() when no window is shown.
  static engine::GameObject* Find(engine::GameObject* go, const std::string& name) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    if (go->name() == name) return go;
    for (auto* c : go->transform().children())
      if (auto* f = Find(c->gameObject(), name)) return f;
    return nullptr;
  }
  // The last entry of the shown list is taken as the top window; null when none is shown.
  static engine::GameObject* Top() {
    const auto s = ConsentWindows::Shown();
    return s.empty() ? nullptr : s.back().root.Get();
  }
  // A press and release through engine input at the element's centre.
  void Press(const std::string& name) {
    auto* go = Find(Top(), name);
    // A failed assertion leaves only this helper, and the calling test goes on, so its later
    // checks may fail as a result.
    ASSERT_NE(go, nullptr) << name;
    // Corners 0 and 2 lie on a diagonal, so their mean is the centre: (100, 200) and (300, 260)
    // give (200, 230).
    const auto c = go->GetComponent<engine::RectTransform>()->GetWorldCorners();
    Tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  }
  static void Tap(engine::Vector2 at) {
    // The outer list is a sequence of frames: the press arrives in the first and the release in
    // the second.
    engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Began, at)},
                         {engine::InputEvent::MouseAt(engine::TouchPhase::Ended, at)}});
    // Two frames use up the press and the release; the third gives the update step time to react.
    Frames(3);
  }
  // Without a report the result is a null value, so a comparison with an expected number fails
  // instead of crashing.
  static nlohmann::ordered_json Report() {
    const auto* r = ConsentWindows::TopReport();
    return r ? r->Report() : nlohmann::ordered_json();
  }
  // Null when the element is absent, inactive or has no text component.
  static engine::UIText* Text(const std::string& name) {
    auto* go = Find(Top(), name);
    return go ? go->GetComponent<engine::UIText>() : nullptr;
  }
};

TEST_F(ConsentWindowsTest, AgreedTermsFinishInsideTheCallWithoutAWindow) {
  Platform::SetIsTOSAgreed(true);
  // Setting the flag above was itself recorded as a change; clearing leaves only what Begin might
  // add.
  changes.clear();
  // The second round shows that a finished Begin leaves nothing behind that would stop the next
  // one.
  for (int round = 0; round < 2; ++round) {
    OmbConsentHelper::Begin(Counter());
    EXPECT_EQ(callbacks, round + 1) << "called back within Begin";
    EXPECT_FALSE(ScreenLock::IsLock()) << "locked and unlocked";
    EXPECT_TRUE(ConsentWindows::All().empty()) << "no window object";
  }
  EXPECT_TRUE(changes.empty());
  EXPECT_NE(world.FindObjectOfType<engine::EventSystemObject>(), nullptr) << "the input dispatcher is made";
}

TEST_F(ConsentWindowsTest, TheCountryChoosesTheWindow) {
  // "XKRX" shows that a longer code with KR inside it also gets the Korean window, so the test is
  // not for equality.
  struct Case {
    const char* country;
    const char* window;
  } cases[] = {{"KR", "ConsentKR_Portrait"}, {"XKRX", "ConsentKR_Portrait"}, {"DE", "ConsentEU_Portrait"},
               {"FR", "ConsentEU_Portrait"}, {"US", "ConsentWorld"},       {"JP", "ConsentWorld"}};
  for (const auto& c : cases) {
    // Each case leaves its window open, so it gets its own world; otherwise the previous window
    // could still be in the list.
    engine::World w(Resources());
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    Country(c.country);
    OmbConsentHelper::Begin({});
    EXPECT_EQ(Shown(), std::vector<std::string>{c.window}) << c.country;
    EXPECT_TRUE(ScreenLock::IsLock()) << c.country;
  }
}

TEST_F(ConsentWindowsTest, LandscapeAndUpsideDownTakeTheirForms) {
  struct Case {
    engine::ScreenOrientation o;
    const char* window;
    float refW, refH;
  } cases[] = {{engine::ScreenOrientation::LandscapeLeft, "ConsentKR_Landscape", 1136, 640},
               {engine::ScreenOrientation::LandscapeRight, "ConsentKR_Landscape", 1136, 640},
               {engine::ScreenOrientation::PortraitUpsideDown, "ConsentKR_Portrait", 640, 1136}};
  for (const auto& c : cases) {
    engine::World w(Resources());
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    // Set before Begin, since the form is chosen when the window is made.
    engine::Screen::SetOrientation(c.o);
    Country("KR");
    OmbConsentHelper::Begin({});
    EXPECT_EQ(Shown(), std::vector<std::string>{c.window});
    auto* scaler = OmbConsentBehaviour::Instance()->gameObject()->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    // The reference size turns with the form: 1136 by 640 for both landscape directions, 640 by
    // 1136 for portrait held upside down.
    EXPECT_EQ(scaler->referenceResolution.x, c.refW);
    EXPECT_EQ(scaler->referenceResolution.y, c.refH);
  }
}

TEST_F(ConsentWindowsTest, EuStartNeedsOnlyTheTermsThoughTheReadySpriteNeedsBoth) {
  Country("DE");
  OmbConsentHelper::Begin(Counter());
  // Sprite 0 is the not-ready look of the start button and 1 the ready one.
  EXPECT_EQ(Report()["sprite"], 0);
  Press("tosToggle");
  EXPECT_EQ(Report()["sprite"], 0) << "terms alone is not ready";
  Press("adsToggle");
  EXPECT_EQ(Report()["sprite"], 1);
  // Takes the ads consent back, so Start is pressed with the terms alone. It is still accepted and
  // stores "yes" for the terms and "no" for the ads.
  Press("adsToggle");
  EXPECT_EQ(Report()["toggles"], (nlohmann::ordered_json{{"tos", true}, {"ads", false}}));
  Press("startBtn");
  Frames(2);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(PlayerPrefs::GetString("TOS_Agreed"), "yes");
  EXPECT_EQ(PlayerPrefs::GetString("Targeting_Ads_Agreed"), "no");
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(ScreenLock::IsLock());
  EXPECT_NE(OmbConsentBehaviour::InstanceOrNull(), nullptr) << "the root stays";
}

TEST_F(ConsentWindowsTest, KoreanStartNeedsTermsAndPrivacy) {
  Country("KR");
  OmbConsentHelper::Begin(Counter());
  Press("tosToggle");
  // With only the terms ticked the press must do nothing: no callback, no sprite change and no
  // stored flag.
  Press("startBtn");
  EXPECT_EQ(callbacks, 0) << "privacy is off";
  EXPECT_EQ(Report()["sprite"], 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("TOS_Agreed"));
  Press("privacyToggle");
  EXPECT_EQ(Report()["sprite"], 1);
  Press("startBtn");
  Frames(1);
  EXPECT_EQ(callbacks, 1);
  // Finishing writes the terms first and then the ads flag as "no", although no ads toggle was
  // pressed.
  EXPECT_EQ(changes, (std::vector<std::string>{"TOS_Agreed=yes", "Targeting_Ads_Agreed=no"}));
}

TEST_F(ConsentWindowsTest, WorldStartKeepsTheAdsFlag) {
  // An earlier agreement that the world window must leave untouched, unlike the Korean window,
  // which writes the ads flag itself.
  Platform::SetIsTargetingAdsAgreed(true);
  changes.clear();
  OmbConsentHelper::Begin(Counter());
  Press("startBtn");
  EXPECT_EQ(callbacks, 0) << "terms off";
  Press("tosToggle");
  EXPECT_EQ(Report()["sprite"], 1);
  Press("startBtn");
  Frames(1);
  EXPECT_EQ(callbacks, 1);
  // A single entry proves that the ads flag was not even written again with the same value.
  EXPECT_EQ(changes, std::vector<std::string>{"TOS_Agreed=yes"});
  EXPECT_EQ(PlayerPrefs::GetString("Targeting_Ads_Agreed"), "yes");
}

TEST_F(ConsentWindowsTest, OptOutClicksAreStoredAtOnceAndSaveOnlyCloses) {
  Platform::SetIsTargetingAdsAgreed(true);
  changes.clear();
  OmbConsentHelper::ShowOptOutAdsSetting(Counter());
  EXPECT_EQ(Shown(), std::vector<std::string>{"ConsentTargetingAds"});
  EXPECT_EQ(Report()["toggles"]["ads"], true) << "shows the stored flag";
  // The press stores "no" at once, before Save is used.
  Press("adsToggle");
  EXPECT_EQ(PlayerPrefs::GetString("Targeting_Ads_Agreed"), "no");
  Press("adsToggle");
  Press("saveBtn");
  Frames(1);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(PlayerPrefs::GetString("Targeting_Ads_Agreed"), "yes");
  // Two toggle presses make two changes; a third entry would mean that Save writes the flag as
  // well.
  EXPECT_EQ(changes, (std::vector<std::string>{"Targeting_Ads_Agreed=no", "Targeting_Ads_Agreed=yes"}));
  EXPECT_FALSE(ScreenLock::IsLock());
}

TEST_F(ConsentWindowsTest, BeginAsyncCompletesInTheFirstUpdateAfterTheCallback) {
  Platform::SetIsTOSAgreed(true);
  auto agreed = OmbConsentHelper::BeginAsync();
  EXPECT_FALSE(agreed.IsDone()) << "the callback ran inside the call; the task waits a frame";
  Frames(1);
  EXPECT_TRUE(agreed.IsDone());

  // A fresh world has no agreed terms, so this half has to go through the window.
  engine::World w(Resources());
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  Country("US");
  auto task = OmbConsentHelper::BeginAsync();
  Press("tosToggle");
  EXPECT_FALSE(task.IsDone());
  // The button is not pressed through Press, because its three frames would run past the very
  // frame in which the task completes.
  auto* go = Find(Top(), "startBtn");
  const auto c = go->GetComponent<engine::RectTransform>()->GetWorldCorners();
  const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Began, at)},
                       {engine::InputEvent::MouseAt(engine::TouchPhase::Ended, at)}});
  // This frame takes only the press, so nothing is stored and the task is still open.
  w.Tick(1.0f / 60);
  EXPECT_FALSE(PlayerPrefs::HasKey("TOS_Agreed"));
  EXPECT_FALSE(task.IsDone());
  // The release calls back in the frame's input step; the update step that follows completes.
  w.Tick(1.0f / 60);
  EXPECT_TRUE(PlayerPrefs::HasKey("TOS_Agreed"));
  EXPECT_TRUE(task.IsDone());
}

TEST_F(ConsentWindowsTest, KoreanDeviceTakesTheKoreanFontsOnEveryElement) {
  engine::Application::Settings().systemLanguage = engine::SystemLanguage::Korean;
  // The saved language differs from the device's on purpose, so the last check can tell which of
  // the two wins.
  PlayerPrefs::SetInt("ZARNMODULE_LOCALIZATION_LANGUAGE", static_cast<int>(engine::SystemLanguage::English));
  Country("KR");
  OmbConsentHelper::Begin({});
  auto* title = Text("kr_title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "환영합니다!");
  EXPECT_EQ(title->material, "NotoSans-Bold SDF Material") << "a bold element";
  // The bold title uses the same font asset as the other elements; only its material, checked
  // above, is the bold one.
  for (const char* name : {"kr_title", "kr_desc", "kr_tos", "kr_start"})
    EXPECT_EQ(Text(name)->font, "FontAssets/OmbConsent_NotoSansKR-Regular SDF") << name;
  EXPECT_NE(Text("kr_desc")->text.find('\n'), std::string::npos) << "backslash-n is a line break";
  EXPECT_EQ(Text("kr_desc")->text.find("\\n"), std::string::npos);
  // The default of -1 keeps a missing key from passing as a language.
  EXPECT_EQ(PlayerPrefs::GetInt("ZARNMODULE_LOCALIZATION_LANGUAGE", -1), static_cast<int>(engine::SystemLanguage::Korean))
      << "the system language replaces a differing saved one";
}

TEST_F(ConsentWindowsTest, AKeyWithoutTheDeviceLanguageFallsBackToEnglishWithLatinFonts) {
  engine::Application::Settings().systemLanguage = engine::SystemLanguage::German;
  OmbConsentHelper::Begin({});
  auto* tos = Text("world_tos");
  ASSERT_NE(tos, nullptr);
  EXPECT_EQ(tos->font, "FontAssets/NotoSans-Regular SDF");
  // With the Latin fonts the bold title has a font asset of its own, unlike in the Korean case.
  EXPECT_EQ(Text("world_title")->font, "FontAssets/NotoSans-Bold SDF");
  EXPECT_NE(tos->text.find("I agree to Ombrix's"), std::string::npos) << "{0} is the company name: " << tos->text;
}

TEST_F(ConsentWindowsTest, LinksOpenTheirPagesAndAClickBesideThemOpensNothing) {
  OmbConsentHelper::Begin({});
  auto* tos = Text("world_tos");
  ASSERT_NE(tos, nullptr);
  // A reference to the live list, so it also shows the pages opened by later taps.
  auto& opened = engine::Application::Settings().openedURLs;
  // Dereferencing needs the link to be present in the text, and the null check on the element
  // above has to come first.
  Tap(*engine::TextLinks::LinkCenter(*tos, "TOS", nullptr));
  EXPECT_EQ(opened, std::vector<std::string>{"https://ombrix.example/terms"});
  Tap(*engine::TextLinks::LinkCenter(*tos, "PrivacyPolicy", nullptr));
  EXPECT_EQ(opened.back(), "https://ombrix.example/privacy");
  Tap(*engine::TextLinks::CharacterCenter(*tos, 0, nullptr));
  EXPECT_EQ(opened.size(), 2u) << "the first character is no link";
  EXPECT_EQ(Report()["toggles"]["tos"], false) << "a click on the label is not one on the box";
}

TEST_F(ConsentWindowsTest, UnknownLinkIdIsAnErrorThatOpensNothing) {
  OmbConsentHelper::Begin({});
  auto* tos = Text("world_tos");
  // The text is replaced by one whose link id the module does not know, so the tap lands on a real
  // link with no page behind it.
  tos->text = "see <link=Elsewhere>here</link>";
  Tap(*engine::TextLinks::LinkCenter(*tos, "Elsewhere", nullptr));
  EXPECT_TRUE(engine::Application::Settings().openedURLs.empty());
  EXPECT_FALSE(log.From("\"Elsewhere\"").empty());
}

// --- the tracking prompt ---------------------------------------------------

class TrackingPromptTest : public ConsentWindowsTest {
 protected:
  // Joins the version to the system name, as in "iOS 14.5". Tests that make a fresh world call it
  // after the world is built.
  void IOS(const std::string& version) {
    engine::Application::Settings().platform = engine::RuntimePlatform::IPhonePlayer;
    engine::SystemInfo::Current().operatingSystem = "iOS " + version;
  }
  // Returns the first value of each event with this name, in sending order; an empty list means
  // that none was sent.
  std::vector<std::string> Events(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& e : sent)
      if (e.name == name) out.push_back(e.Get("v1"));
    return out;
  }
};

TEST_F(TrackingPromptTest, AndroidAndOldIosFinishAtOnceAndSendNothing) {
  // 14.4 lies just below 14.5, the version at which the next test sees the system prompt
  // requested.
  for (const char* version : {"", "14.4", "13.7.1"}) {
    engine::World w(Resources());
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    int calls = 0;
    if (*version) IOS(version);
    OmbConsentHelper::BeginATT([&calls] { ++calls; });
    EXPECT_EQ(calls, 1) << version;
    EXPECT_EQ(sdk::att::ATTPlugin::Current().requests(), 0) << version;
    EXPECT_FALSE(ScreenLock::IsLock());
  }
  EXPECT_TRUE(Events("att_agree").empty());
}

TEST_F(TrackingPromptTest, AFreshInstallAsksAtOnceAndTheAnswerIsSent) {
  // Pairs each system answer with the name sent to analytics and the flag told to listeners; only
  // AUTHORIZED counts as agreed.
  struct Case {
    sdk::att::AuthorizationStatus status;
    const char* name;
    bool agreed;
  } cases[] = {{sdk::att::AuthorizationStatus::AUTHORIZED, "authorized", true},
               {sdk::att::AuthorizationStatus::DENIED, "denied", false},
               {sdk::att::AuthorizationStatus::RESTRICTED, "restricted", false},
               {sdk::att::AuthorizationStatus::NOT_DETERMINED, "not_determined", false}};
  for (const auto& c : cases) {
    engine::World w(Resources());
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    // The list is emptied and the sender added again for each new world, so every case sees just
    // its own answer.
    sent.clear();
    AnalyticsHelper::AddSender(std::make_shared<testutil::RecordingSender>(ANALYTICS_TYPE::FIREBASE, &sent));
    IOS("14.5");
    std::vector<bool> told;
    Platform::ATTAgree().Add({nullptr, "t"}, [&told](bool v) { told.push_back(v); });
    int calls = 0;
    OmbConsentHelper::BeginATT([&calls] { ++calls; });
    EXPECT_EQ(sdk::att::ATTPlugin::Current().requests(), 1) << "no pre-prompt on a fresh install";
    EXPECT_EQ(OmbConsentBehaviour::Instance()->attHelper->ShownPrePrompt(), std::nullopt);
    // The answer is given from outside the frame loop, so the callback, the event and the listener
    // are checked only after the next tick.
    sdk::att::ATTPlugin::Current().Answer(c.status);
    EXPECT_EQ(calls, 0) << "the answer waits for the main thread";
    w.Tick(1.0f / 60);
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(Events("att_agree"), std::vector<std::string>{c.name});
    EXPECT_EQ(told, std::vector<bool>{c.agreed});
    EXPECT_FALSE(ScreenLock::IsLock());
    EXPECT_EQ(OmbConsentBehaviour::Instance()->attHelper.Get(), nullptr) << "destroyed by the finish";
  }
}

TEST_F(TrackingPromptTest, AnUpdatedInstallExplainsFirstInTheOrientationsForm) {
  // Index 0 is the portrait form of the explanation and 1 the landscape form.
  struct Case {
    engine::ScreenOrientation o;
    int index;
  } cases[] = {{engine::ScreenOrientation::Portrait, 0}, {engine::ScreenOrientation::LandscapeLeft, 1}};
  for (const auto& c : cases) {
    engine::World w(Resources());
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    IOS("15.0");
    engine::Screen::SetOrientation(c.o);
    // Landscape also gets a wide resolution, so that the layout Press aims at agrees with the
    // orientation.
    if (c.index == 1) engine::Screen::SetResolution(1920, 1080);
    // A stored older install version makes this count as an update; the test above stores none and
    // is treated as a fresh install.
    PlayerPrefs::SetString("InstallVersion", "0.9.0");
    OmbConsentHelper::BeginATT({});
    EXPECT_EQ(sdk::att::ATTPlugin::Current().requests(), 0);
    EXPECT_EQ(OmbConsentBehaviour::Instance()->attHelper->ShownPrePrompt(), c.index);
    // The system request count stays at 0 until this press, which also takes the explanation away.
    Press("continueBtn");
    EXPECT_EQ(sdk::att::ATTPlugin::Current().requests(), 1) << "Continue asks the system";
    EXPECT_EQ(OmbConsentBehaviour::Instance()->attHelper->ShownPrePrompt(), std::nullopt);
  }
}

}  // namespace
